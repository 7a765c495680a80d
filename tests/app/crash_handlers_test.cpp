/*
 * Exercises the crash handlers from two sides. The text for an uncaught exception is built by a
 * plain function, so it is compared directly against a table. The fatal paths end the process they
 * happen in, so each one runs in a spawned probe: runProbe hands it a home folder and a mode,
 * waits for its end, then reads back the ending signal, the log file and the captured standard
 * output. Both texts must then finish with the same expected fragments, in order.
 */
#include "app/crash_handlers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_home.h"

extern char** environ;

namespace brellow {
namespace {

namespace fs = std::filesystem;

TEST(UncaughtExceptionLines, NameReasonAndAtMostTenStackEntries) {
  struct Case {
    std::optional<std::string_view> reason;
    int frames;
    std::vector<std::string> expected;
  };
  // An absent reason reads "unknown", while an empty one stays empty. Fifteen frames are cut to
  // the first ten, f0 to f9, and no frames still give a "Stack: " line.
  const Case cases[] = {
      {std::nullopt,
       3,
       {"Uncaught exception: std::runtime_error", "Reason: unknown", "Stack: f0\nf1\nf2"}},
      {"index out of range",
       15,
       {"Uncaught exception: std::runtime_error", "Reason: index out of range",
        "Stack: f0\nf1\nf2\nf3\nf4\nf5\nf6\nf7\nf8\nf9"}},
      {"", 0, {"Uncaught exception: std::runtime_error", "Reason: ", "Stack: "}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> stack;
    for (int i = 0; i < c.frames; ++i) stack.push_back("f" + std::to_string(i));
    EXPECT_EQ(uncaughtExceptionLines("std::runtime_error", c.reason, stack), c.expected);
  }
}

// A file that cannot be opened reads as an empty string, so a log that was not written shows up
// later as a missing fragment.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ProbeResult {
  int signal = 0;  // the signal that ended the probe, 0 when it exited
  std::string log;
  std::string standardOutput;
};

// Runs the crash probe in a child process with its own home folder.
ProbeResult runProbe(const fs::path& home, const char* mode) {
  // The sanitizers' own fatal-signal handling would take the signals from the probe's.
  std::vector<std::string> environment;
  // Both option variables are left out of the copy because they are added again below; a second
  // entry of the same name would make it unclear which one counts.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (!variable.starts_with("ASAN_OPTIONS=") && !variable.starts_with("TSAN_OPTIONS="))
      environment.emplace_back(variable);
  }
  environment.emplace_back(
      "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_abort=0:detect_leaks=0");
  environment.emplace_back("TSAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_abort=0");
  std::vector<char*> envp;
  // These pointers lead into the strings of the environment vector, so they are taken only after
  // its last emplace_back: a reallocation would leave them dangling.
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  std::string probe = BRELLOW_CRASH_PROBE;
  std::string homeArgument = home.string();
  std::string modeArgument = mode;
  char* argv[] = {probe.data(), homeArgument.data(), modeArgument.data(), nullptr};
  const fs::path outputPath = home / "stdout.txt";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output goes straight to a file, so nothing has to drain a pipe while the
  // test waits. The home folder must already exist.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // posix_spawn returns the error number itself. Only 0 means that pid names a child, hence the
  // early return before waitpid.
  const int spawned = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ProbeResult result;
  if (spawned != 0) {
    ADD_FAILURE() << "could not start " << probe;
    return result;
  }
  int status = 0;
  // A signal to the test process can interrupt the wait. It is repeated then, since the log and
  // output are complete only once the child has ended.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A probe that exits by itself, such as with 3 after surviving its mode, gives 0, which matches
  // no expected signal.
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.log = readFile(home / "Library/Logs/Brellow/brellow.log");
  result.standardOutput = readFile(outputPath);
  return result;
}

// Each fragment must follow the one before it; the last one ends the text.
void expectInOrderAtTheEnd(const std::string& text, const std::vector<std::string>& fragments) {
  // The search resumes behind the previous match, so other text may stand between fragments. For
  // "ab" and "d" in "abcd", from goes 0, 2, 4 and ends at the text's size.
  std::size_t from = 0;
  for (const std::string& fragment : fragments) {
    const std::size_t at = text.find(fragment, from);
    ASSERT_NE(at, std::string::npos) << "missing, in order: " << fragment << "\nin:\n" << text;
    from = at + fragment.size();
  }
  EXPECT_EQ(from, text.size()) << text;
}

TEST(CrashHandlers, AFailingProcessLeavesItsLastRecordInTheLogAndDiesByItsSignal) {
  struct Case {
    const char* mode;
    int signal;
    std::vector<std::string> tail;
  };
  // The numbers in the texts are Linux signal numbers, such as 7 for SIGBUS. Fragments start at "]
  // " so that whatever precedes it on a line is not compared. An uncaught exception ends in abort,
  // so "throw" expects its own lines first and then signal 6. The overflow modes need a handler
  // that can run when the failing thread has no stack left.
  const Case cases[] = {
      {"segv", SIGSEGV, {"] 🧪 about to fail\n", "] 🚨 CRITICAL: Fatal signal received: 11\n"}},
      {"abort", SIGABRT, {"] 🧪 about to fail\n", "] 🚨 CRITICAL: Fatal signal received: 6\n"}},
      {"bus", SIGBUS, {"] 🧪 about to fail\n", "] 🚨 CRITICAL: Fatal signal received: 7\n"}},
      {"fpe", SIGFPE, {"] 🧪 about to fail\n", "] 🚨 CRITICAL: Fatal signal received: 8\n"}},
      {"ill", SIGILL, {"] 🧪 about to fail\n", "] 🚨 CRITICAL: Fatal signal received: 4\n"}},
      {"trap", SIGTRAP, {"] 🧪 about to fail\n", "] 🚨 CRITICAL: Fatal signal received: 5\n"}},
      {"throw",
       SIGABRT,
       {"] 🧪 about to fail\n", "] 🚨 CRITICAL: Uncaught exception: std::runtime_error\n",
        "] 🚨 CRITICAL: Reason: probe failure\n", "] 🚨 CRITICAL: Stack: ", "crash_probe",
        "] 🚨 CRITICAL: Fatal signal received: 6\n"}},
      {"overflow",
       SIGSEGV,
       {"] 🧪 about to fail\n", "] 🚨 CRITICAL: Fatal signal received: 11\n"}},
      {"worker-overflow",
       SIGSEGV,
       {"] 🧪 about to fail\n", "] 🚨 CRITICAL: Fatal signal received: 11\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // A new home for each case keeps the records of one probe out of the next one's log.
    testing::TempHome home;
    const ProbeResult result = runProbe(home.path(), c.mode);
    EXPECT_EQ(result.signal, c.signal);
    expectInOrderAtTheEnd(result.log, c.tail);
    expectInOrderAtTheEnd(result.standardOutput, c.tail);
  }
}

}  // namespace
}  // namespace brellow
