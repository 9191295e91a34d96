#include "platform/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#define SR_HAS_PROCESSES 1
#endif

namespace sr {

constexpr int kNotStarted = -1000;

std::filesystem::path CurrentProgram() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self;
}

int ProcessorCount() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

#ifdef SR_HAS_PROCESSES
namespace {

// Starts one job; its pid, or -1 after writing the reason to stderr.
pid_t Spawn(const ProcessJob& job) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!job.log.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, job.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  std::vector<std::string> argv = {job.program.string()};
  argv.insert(argv.end(), job.args.begin(), job.args.end());
  std::vector<char*> cargs;
  for (std::string& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, job.program.c_str(), &actions, nullptr, cargs.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", job.program.c_str(), std::strerror(rc));
    return -1;
  }
  return pid;
}

int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return kNotStarted;
}

}  // namespace

std::vector<int> RunProcesses(const std::vector<ProcessJob>& jobs, int parallel,
                              const std::function<void(size_t, int)>& done) {
  std::vector<int> codes(jobs.size(), kNotStarted);
  std::map<pid_t, size_t> running;
  size_t next = 0;
  const size_t most = static_cast<size_t>(std::max(1, parallel));
  auto finished = [&](size_t index, int code) {
    codes[index] = code;
    if (done) done(index, code);
  };
  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && running.size() < most) {
      pid_t pid = Spawn(jobs[next]);
      if (pid > 0) running[pid] = next;
      else finished(next, kNotStarted);
      ++next;
    }
    if (running.empty()) continue;
    int status = 0;
    pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      break;  // no child left to wait for: the remaining ones count as not started
    }
    auto it = running.find(pid);
    if (it == running.end()) continue;  // a child of someone else in this process
    size_t index = it->second;
    running.erase(it);
    finished(index, ExitCode(status));
  }
  return codes;
}

#else

std::vector<int> RunProcesses(const std::vector<ProcessJob>& jobs, int, const std::function<void(size_t, int)>& done) {
  std::fprintf(stderr, "this platform cannot start other programs\n");
  std::vector<int> codes(jobs.size(), kNotStarted);
  for (size_t i = 0; i < jobs.size() && done; ++i) done(i, kNotStarted);
  return codes;
}

#endif

}  // namespace sr
