// SPDX-License-Identifier: MIT
// command_bench: the command-line options measured as a script meets them,
// each a whole run of the real binary (start, lock, read, save, end) on a
// scratch copy of the samples. Not a test: it prints figures beside their
// limit and ends with 0 once it could measure.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr double LimitMs = 10.0;  // "well under": the median should be a fraction of it

struct Command {
  const char* what;
  std::vector<std::string> arguments;  // after "-C FOLDER"
};

const Command Commands[] = {
    {"--version (no files)", {"--version"}},
    {"--list", {"--list"}},
    {"--get two names", {"--get", "config.handle", "config.password"}},
    {"--set --dry-run", {"--set", "config.handle=Bench", "--dry-run"}},
    {"--set (a save)", {"--set", "config.handle=Bench"}},
    {"--check", {"--check"}},
};

// One run with stdout and stderr on /dev/null; its time in ms, or -1 when it
// could not run or did not end with 0.
double TimedRun(const std::string& binary, const std::string& folder, const Command& command) {
  std::vector<std::string> words = {binary, "-C", folder};
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  int failed = posix_spawn(&child, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

std::string FolderOfThisProgram() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? "." : self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  std::string here = FolderOfThisProgram();
  std::string binary = argc > 1 ? argv[1] : here + "/../kytcfg";
  int runs = argc > 2 ? std::atoi(argv[2]) : 200;
  std::string scratch = here + "/scratch/commands";
  std::error_code error;
  fs::remove_all(scratch, error);
  fs::create_directories(scratch, error);
  fs::copy(std::string(KYTCFG_SOURCE_DIR) + "/examples", scratch, error);
  if (error || runs < 1 || access(binary.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "Usage: command_bench [KYTCFG [RUNS]]; %s: %s\n", binary.c_str(),
                 error ? error.message().c_str() : "not runnable, or RUNS below 1");
    return 2;
  }
  std::printf("kytcfg's command-line options on the samples, %d runs each, from spawn to exit:\n\n",
              runs);
  std::printf("| %-22s | %9s | %9s | %9s | %-18s |        |\n", "command", "median", "95 %", "max",
              "limit");
  std::printf("|%s|%s|%s|%s|%s|--------|\n", std::string(24, '-').c_str(),
              std::string(11, '-').c_str(), std::string(11, '-').c_str(),
              std::string(11, '-').c_str(), std::string(20, '-').c_str());
  for (const Command& command : Commands) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
      double ms = TimedRun(binary, scratch, command);
      if (ms < 0) {
        std::printf("| %-22s | a run failed (not exit 0): no figure |\n", command.what);
        times.clear();
        break;
      }
      times.push_back(ms);
    }
    if (times.empty()) continue;
    double median = Percentile(times, 0.5);
    std::printf("| %-22s | %6.2f ms | %6.2f ms | %6.2f ms | median under %2.0f ms | %-6s |\n",
                command.what, median, Percentile(times, 0.95), Percentile(times, 1.0), LimitMs,
                median < LimitMs ? "met" : "MISSED");
  }
  std::printf("\nA save flushes all five files and the folder to disk; its time is the disk's.\n");
  fs::remove_all(scratch, error);
  return 0;
}
