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
#include <unistd.h>

namespace sr {

namespace {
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
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    return fail("flush failed: " + why);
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

}  // namespace sr
