// The data folder's file helpers: an atomic write that fails gives back everything it took, and
// the temporary files of writers that died are cleared while those of running writers stay.
#include "support/TestWorld.h"

#include "platform/FileUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace sr {
namespace {

namespace fs = std::filesystem;

size_t OpenDescriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST(FileUtilTest, AFailedFlushClosesItsFileAndLeavesTheOldFile) {
  test::TempDir dir;
  fs::path file = dir.Write("save.dat", "old");
  fs::path temp = file;
  temp += ".tmp" + std::to_string(::getpid());
  size_t before = OpenDescriptors();
  for (int i = 0; i < 100; ++i) {
    // The temporary file is a device that takes the bytes but cannot be flushed (EINVAL).
    fs::create_symlink("/dev/null", temp);
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(file, "new", &error));
    EXPECT_NE(error.find("flush failed"), std::string::npos) << error;
    ASSERT_FALSE(fs::is_symlink(fs::symlink_status(temp))) << "the temporary file is removed";
  }
  EXPECT_EQ(OpenDescriptors(), before) << "every failed write closed its descriptor";
  EXPECT_EQ(ReadFileText(file), "old");
}

// The id of a process that has ended.
long EndedProcess() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(FileUtilTest, StaleTemporaryFilesOfEndedWritersAreRemoved) {
  test::TempDir dir;
  const std::string ended = std::to_string(EndedProcess());
  const std::string running = std::to_string(::getppid());  // our parent outlives this test
  const std::string own = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool removed;
  } cases[] = {
      {"save.dat.tmp" + ended, true},
      {"prefs.json.tmp" + ended, true},
      {"save.dat.tmp" + own, true},       // the clean-up runs before this process writes
      {"save.dat.tmp" + running, false},  // perhaps being written right now
      {"save.dat", false},
      {"save.dat.bad", false},
      {"notes.tmp", false},
      {"notes.tmpx1", false},
      {".tmp" + ended, false},
      {"analytics.jsonl", false},
  };
  for (const Case& c : cases) dir.Write(c.name, "x");
  fs::create_directories(dir.path() / ("folder.tmp" + ended));  // only files are cleared

  EXPECT_EQ(RemoveStaleTempFiles(dir.path()), 3);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir.path() / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(dir.path() / ("folder.tmp" + ended)));
  EXPECT_EQ(RemoveStaleTempFiles(dir.path() / "missing"), 0);
}

}  // namespace
}  // namespace sr
