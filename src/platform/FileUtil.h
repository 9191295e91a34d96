// Small file helpers shared by the stores that write the data folder.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sr {

std::optional<std::string> ReadFileText(const std::filesystem::path& file);

// Sees every file ReadFileText is asked for (null: nobody); benchmarks use it to know which files
// a start-up reads. Main thread only.
using FileReadObserver = std::function<void(const std::filesystem::path& file)>;
void SetFileReadObserver(FileReadObserver observer);

// Writes `bytes` to `file` so that a reader only ever sees the old or the new content: the data go
// to a temporary file in the same folder, are flushed to disk, then renamed over the old file.
// Creates the folder when missing. On failure returns false with a reason in `error` and leaves
// the old file as it was.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);

// Removes the temporary files that WriteFileAtomic left in `folder` when its process died between
// creating and renaming them (a crash, a kill). Files of other processes still running are kept:
// they may be writing now. Call it at start, before this process writes to the folder. Returns
// how many were removed.
int RemoveStaleTempFiles(const std::filesystem::path& folder);

}  // namespace sr
