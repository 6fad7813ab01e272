/*
 * Runs vornidax-cli as a child process, waits for it and returns its exit code and output. RunCli
 * turns the caller's allowance into a whole limit by adding the start-up size. StartupAddressSpace
 * finds that size by running the command under trial limits, and keeps it for later calls. Both go
 * through Run, so the measurement meets the same conditions as the tests.
 */
#include "tests/cli/CliRunner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "tests/support/TempDir.h"

namespace {

// `addressSpaceLimit` here is the whole limit.
CliResult Run(const std::vector<std::string>& args, uint64_t addressSpaceLimit,
              const std::function<void(pid_t)>& whileRunning) {
  // The command's output goes to files: a pipe could fill while we wait.
  const TempDir dir;
  const std::string outPath = dir / "out", errPath = dir / "err";
  // O_CLOEXEC closes these descriptors at execv; the copies dup2 makes as 1 and 2 stay open.
  const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  CliResult result;
  if (outFd < 0 || errFd < 0) return result;

  std::vector<std::string> all = {VORNIDAX_CLI};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    dup2(outFd, 1);
    dup2(errFd, 2);
    if (addressSpaceLimit != 0) {
      const rlimit limit{addressSpaceLimit, addressSpaceLimit};
      // 126 means the limit could not be set and 127 below that the program could not be started;
      // both reach the caller as exitCode.
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  // This comes before waitpid, so the process id still belongs to the child even if it has already
  // ended.
  if (pid > 0 && whileRunning) whileRunning(pid);
  int status = 0;
  // A child ended by a signal leaves exitCode at -1.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  close(outFd);
  close(errFd);
  result.out = ReadFileBytes(outPath);
  result.err = ReadFileBytes(errPath);
  return result;
}

}  // namespace

uint64_t StartupAddressSpace() {
  static const uint64_t measured = [] {
    constexpr uint64_t kStep = uint64_t{1} << 20;
    uint64_t fails = 0, works = uint64_t{16} << 20;
    // The limit doubles from 16 MiB until the command works; past 16 GiB the result is 0.
    while (Run({"--version"}, works, {}).exitCode != 0) {
      fails = works;
      works *= 2;
      if (works > (uint64_t{16} << 30)) return uint64_t{0};
    }
    // The command works at `works` and not at `fails`. Halving keeps that true until they are at
    // most 1 MiB apart, and the working side is returned.
    while (works - fails > kStep) {
      const uint64_t middle = fails + (works - fails) / 2;
      (Run({"--version"}, middle, {}).exitCode == 0 ? works : fails) = middle;
    }
    return works;
  }();
  return measured;
}

CliResult RunCli(const std::vector<std::string>& args, uint64_t addressSpaceLimit,
                 const std::function<void(pid_t)>& whileRunning) {
  // 0 must stay 0: adding the start-up size would turn "no limit" into a tight one.
  return Run(args, addressSpaceLimit == 0 ? 0 : StartupAddressSpace() + addressSpaceLimit, whileRunning);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
