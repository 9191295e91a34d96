// Other programs run by tools that spread work over processes (the balance report plays many
// levels side by side, each in a process of its own with its own data folder).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sr {

struct ProcessJob {
  std::filesystem::path program;
  std::vector<std::string> args;  // argv[1..]; passed as they are, no shell is involved
  std::filesystem::path log;      // standard output and error go here (replaced); empty: inherited
};

// The path of the running program, or empty when the platform cannot tell.
std::filesystem::path CurrentProgram();

// Runs every job, at most `parallel` at a time (at least one), and waits for all of them. Returns
// each job's exit code in job order: 0..255 as the program returned, -N when signal N ended it,
// -1000 when it could not be started (the reason is then in its log, or on stderr). `done`, when
// given, is called on the calling thread as each job ends, with its index and exit code.
std::vector<int> RunProcesses(const std::vector<ProcessJob>& jobs, int parallel,
                              const std::function<void(size_t, int)>& done = {});

// The number of processors to spread work over (at least 1).
int ProcessorCount();

}  // namespace sr
