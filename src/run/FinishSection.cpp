#include "run/FinishSection.h"

#include "platform/GameObject.h"

namespace sr {

MergeBattle* FinishSection::Battle() const { return GetComponentInChildren<MergeBattle>(false); }

}  // namespace sr
