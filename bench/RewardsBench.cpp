// Track rewards under fire: the shooting gallery with 300 coin boxes or 300 gifts (the real
// prefabs, hit points too high to break). The coin box stands on a non-kinematic (frozen) body so
// that shooters colliding with it are reported; this shows what 300 such bodies cost the fixed
// step. Budget on one core: 2 ms for the fixed step with 10,000 bullets and 300 shootable objects.
#include "ShootingGallery.h"

#include "track/GiftController.h"
#include "track/MoneyBox.h"

#include <vector>

namespace sr {
namespace {

constexpr int32_t kUnbreakable = 1000000000;
constexpr float kUnbreakableGift = 1.0e6f;  // float hit points: whole numbers stay exact below 2^24

void RunGallery(benchmark::State& state, const char* prefab, bool fixedPart) {
  bench::ShootingGallery gallery;
  std::vector<MoneyBox*> boxes;
  std::vector<GiftController*> gifts;
  bool built = gallery.Build(prefab, [&](GameObject& go) {
    if (auto* box = go.GetComponent<MoneyBox>()) {
      box->hp = kUnbreakable;
      boxes.push_back(box);
    }
    if (auto* gift = go.GetComponent<GiftController>()) {
      gift->hp = kUnbreakableGift;
      gifts.push_back(gift);
    }
  });
  if (!built) {
    state.SkipWithError("the gallery could not be built");
    return;
  }
  // Damage taken by all rewards so far (every bullet carries 1).
  gallery.Run(state, fixedPart, [&] {
    double lost = 0;
    for (const MoneyBox* b : boxes) lost += kUnbreakable - b->hp;
    for (const GiftController* gift : gifts) lost += static_cast<double>(kUnbreakableGift - gift->hp);
    return lost;
  });
}

// The fixed step: the bullets' flight, the physics step (300 frozen coin-box bodies), the contacts.
void BM_TrackCoinBoxesUnderFireFixedStep(benchmark::State& state) {
  RunGallery(state, "Prefabs/Track/MoneyBox", true);
}
// The fixed step with 300 gifts (triggers without bodies), and the rest of their frame (bounces).
void BM_TrackGiftsUnderFireFixedStep(benchmark::State& state) { RunGallery(state, "Prefabs/Track/Gift", true); }
void BM_TrackGiftsUnderFireLogic(benchmark::State& state) { RunGallery(state, "Prefabs/Track/Gift", false); }

BENCHMARK(BM_TrackCoinBoxesUnderFireFixedStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_TrackGiftsUnderFireFixedStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_TrackGiftsUnderFireLogic)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace sr
