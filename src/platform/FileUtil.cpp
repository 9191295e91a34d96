#include "platform/FileUtil.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserStorage.h"
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace sr {

namespace {

constexpr std::string_view kTempMark = ".tmp";

// The writer's process id when `name` is a temporary file of WriteFileAtomic ("save.dat.tmp4242").
std::optional<long> TempFileOwner(const std::string& name) {
  size_t mark = name.rfind(kTempMark);
  if (mark == std::string::npos || mark == 0) return std::nullopt;
  std::string digits = name.substr(mark + kTempMark.size());
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stol(digits);
}

// Another running process: its file may be a write in progress. Our own id counts as dead, as
// the clean-up runs before this process writes anything (and a browser gives every page the
// same id).
bool OtherProcessIsAlive(long pid) {
  if (pid == ::getpid()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

FileReadObserver& Observer() {
  static FileReadObserver observer;
  return observer;
}
}  // namespace

void SetFileReadObserver(FileReadObserver observer) { Observer() = std::move(observer); }

std::optional<std::string> ReadFileText(const std::filesystem::path& file) {
  if (Observer()) Observer()(file);
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = file;
  temp += ".tmp" + std::to_string(::getpid());

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + temp.filename().string() + ": " + std::strerror(errno));
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return fail("write failed: " + why);
    }
    written += static_cast<size_t>(n);
  }
  // The descriptor is closed whatever the flush says: a failing disk must not also use up the
  // process's descriptors, one per attempt.
  int syncError = ::fsync(fd) == 0 ? 0 : errno;
  int closeError = ::close(fd) == 0 ? 0 : errno;
  if (syncError != 0 || closeError != 0) {
    ::unlink(temp.c_str());
    return fail("flush failed: " + std::string(std::strerror(syncError != 0 ? syncError : closeError)));
  }
  if (std::rename(temp.c_str(), file.c_str()) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    return fail("rename failed: " + why);
  }
#ifdef __EMSCRIPTEN__
  // In a browser the renamed file is still only in memory: it lasts once IndexedDB has it.
  web::FlushStorage();
#endif
  return true;
}

int RemoveStaleTempFiles(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    auto owner = TempFileOwner(name);
    if (!owner || OtherProcessIsAlive(*owner) || !it->is_regular_file(ec)) continue;
    if (std::filesystem::remove(it->path(), ec)) ++removed;
  }
  return removed;
}

}  // namespace sr
