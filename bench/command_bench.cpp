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
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr double LimitMs = 10.0;  // "well under": the median should be a fraction of it

struct Command {
  const char* what;
  std::vector<std::string> arguments;  // after "-C FOLDER"; @LIST@ and @OTHER@ as below
  // Taken instead on every second run, so that a save has something to
  // change each time (a --set that changes nothing writes nothing).
  std::vector<std::string> second = {};
  int exitCode = 0;  // what a run that did its work ends with (--diff: 1, they differ)
};

// @LIST@: a list of the samples in --list format with a new handle, and
// @BACK@ the same with the handle of the samples; @OTHER@: a second copy
// of the samples, with a handle of its own.
const Command Commands[] = {
    {"--version (no files)", {"--version"}},
    {"--list", {"--list"}},
    {"--list --json", {"--list", "--json"}},
    {"--list a prefix", {"--list", "spells.1"}},
    {"--get two names", {"--get", "config.handle", "config.password"}},
    {"--get --json", {"--get", "config.handle", "config.password", "--json"}},
    {"--set --dry-run", {"--set", "config.handle=Bench", "--dry-run"}},
    {"--set (a save)", {"--set", "config.handle=Bench"}, {"--set", "config.handle=Grimwald"}},
    {"--set, no change", {"--set", "config.handle=Grimwald"}},
    {"--set --from (a save)", {"--set", "--from", "@LIST@"}, {"--set", "--from", "@BACK@"}},
    {"--set --from --dry-run", {"--set", "--from", "@LIST@", "--dry-run"}},
    {"--diff a folder", {"--diff", "@OTHER@"}, {}, 1},
    {"--diff --json", {"--diff", "@OTHER@", "--json"}, {}, 1},
    {"--check", {"--check"}},
    {"--check --json", {"--check", "--json"}},
};

struct Scratch {
  std::string folder;  // the samples, where each command runs
  std::string list;    // @LIST@
  std::string back;    // @BACK@
  std::string other;   // @OTHER@
};

std::string Substituted(const std::string& word, const Scratch& scratch) {
  if (word == "@LIST@") return scratch.list;
  if (word == "@BACK@") return scratch.back;
  if (word == "@OTHER@") return scratch.other;
  return word;
}

// Runs the words with stdin and stderr on /dev/null and stdout into
// `output`; the exit status as waitpid gives it, or -1 when it could not run.
int Run(std::vector<std::string> words, const std::string& output) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (failed != 0 || waitpid(child, &status, 0) != child) return -1;
  return status;
}

// One run with stdout on /dev/null; its time in ms, or -1 when it could not
// run or did not end with the command's exit code.
double TimedRun(const std::string& binary, const Scratch& scratch, const Command& command,
                bool second) {
  std::vector<std::string> words = {binary, "-C", scratch.folder};
  const std::vector<std::string>& arguments =
      second && !command.second.empty() ? command.second : command.arguments;
  for (const std::string& word : arguments) words.push_back(Substituted(word, scratch));
  auto start = std::chrono::steady_clock::now();
  int status = Run(words, "/dev/null");
  auto end = std::chrono::steady_clock::now();
  if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != command.exitCode) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

// The lists of @LIST@ and @BACK@, and @OTHER@'s own handle, made by the
// program itself; false when one could not be made.
bool WriteLists(const std::string& binary, const Scratch& scratch) {
  if (Run({binary, "-C", scratch.folder, "--list"}, scratch.back) != 0) return false;
  std::ifstream back(scratch.back);
  std::ofstream list(scratch.list);
  for (std::string line; std::getline(back, line);)
    list << (line.rfind("config.handle\t", 0) == 0 ? "config.handle\tBench" : line) << "\n";
  list.close();
  return list.good() &&
         Run({binary, "-C", scratch.other, "--set", "config.handle=Other"}, "/dev/null") == 0;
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
  std::string root = here + "/scratch/commands";
  Scratch scratch{root + "/samples", root + "/handle.list", root + "/back.list", root + "/other"};
  std::error_code error;
  fs::remove_all(root, error);
  for (const std::string& folder : {scratch.folder, scratch.other}) {
    fs::create_directories(folder, error);
    if (!error) fs::copy(std::string(KYTCFG_SOURCE_DIR) + "/examples", folder, error);
  }
  if (error || runs < 1 || access(binary.c_str(), X_OK) != 0 || !WriteLists(binary, scratch)) {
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
      double ms = TimedRun(binary, scratch, command, run % 2 == 1);
      if (ms < 0) {
        std::printf("| %-22s | a run failed (not exit %d): no figure |\n", command.what,
                    command.exitCode);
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
  fs::remove_all(root, error);
  return 0;
}
