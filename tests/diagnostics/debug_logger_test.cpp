#include "diagnostics/debug_logger.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/real_dispatch.h"
#include "base/virtual_dispatch.h"
#include "platform/standard_output.h"
#include "support/temp_home.h"

namespace brellow {
namespace {

namespace fs = std::filesystem;

// Times of day below are read in UTC; the virtual wall clock starts at 2026-01-01 00:00 UTC.
const bool kInUtc = [] {
  setenv("TZ", "UTC", 1);
  tzset();
  return true;
}();

const std::string kHeader =
    "\n========== Brellow Session Start: 2026-01-01 00:00:00 +0000 ==========\n";
const std::string kMidnight = "[12:00:00 AM] ";
constexpr double kDrain = DebugLogger::drainPeriodSeconds;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class DebugLoggerTest : public ::testing::Test {
 protected:
  fs::path home() const { return homeFolder->path(); }
  fs::path logDir() const { return home() / "Library/Logs/Brellow"; }
  fs::path logFile(const std::string& name = "brellow.log") const { return logDir() / name; }
  std::string selfLine1() const {
    return kMidnight + "🚀 DebugLogger initialized (persistent logging enabled)";
  }
  std::string selfLine2() const { return kMidnight + "📁 Log directory: " + logDir().string(); }

  DebugLogger& start(std::string locale = "en_US") {
    logger = std::make_unique<DebugLogger>(dispatch, output, home(), std::move(locale));
    return *logger;
  }
  // For tables of cases: each case starts from an empty home folder.
  void startOver() {
    logger.reset();
    homeFolder = std::make_unique<testing::TempHome>();
  }
  // A message whose line takes the current file to exactly `size` bytes once written.
  std::string messageFillingTo(std::uint64_t size) {
    logger->flush();
    const auto current = fs::file_size(logFile());
    return std::string(size - current - kMidnight.size() - 1, 'f');
  }

  VirtualDispatch dispatch;
  CapturedOutput output;
  std::unique_ptr<testing::TempHome> homeFolder = std::make_unique<testing::TempHome>();
  std::unique_ptr<DebugLogger> logger;  // declared last: goes first
};

TEST_F(DebugLoggerTest, StartsEachRunWithAHeaderAndDescribesItself) {
  DebugLogger& log = start();
  EXPECT_EQ(log.logDirectory(), logDir());
  EXPECT_EQ(log.logFilePath(), logFile());
  EXPECT_EQ(readFile(logFile()), kHeader);  // the lines themselves come with the next drain

  dispatch.advance(kDrain);
  const std::string firstRun = kHeader + selfLine1() + "\n" + selfLine2() + "\n";
  EXPECT_EQ(readFile(logFile()), firstRun);
  EXPECT_EQ(output.lines(), (std::vector{selfLine1(), selfLine2()}));
  EXPECT_EQ(log.logs().get(), (std::vector{selfLine1(), selfLine2()}));

  logger.reset();
  start().flush();
  EXPECT_EQ(readFile(logFile()), firstRun + kHeader + selfLine1() + "\n" + selfLine2() + "\n");
}

TEST_F(DebugLoggerTest, StampsTheLocalTimeOfDayInTheLocalesMediumStyle) {
  struct Case {
    const char* locale;
    int secondsAfterMidnight;
    const char* prefix;
  };
  const Case cases[] = {
      {"en_US", 0, "[12:00:00 AM] "},
      {"en_US", 9 * 3600 + 5 * 60 + 3, "[9:05:03 AM] "},
      {"en_US", 12 * 3600 + 5, "[12:00:05 PM] "},
      {"en_US", 15 * 3600 + 7 * 60 + 42, "[3:07:42 PM] "},
      {"zh_Hans_CN", 9 * 3600 + 5 * 60 + 3, "[09:05:03] "},
      {"zh_Hans_CN", 15 * 3600 + 7 * 60 + 42, "[15:07:42] "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.prefix);
    VirtualDispatch clock;
    CapturedOutput out;
    DebugLogger log(clock, out, home(), c.locale);
    clock.advance(c.secondsAfterMidnight);
    log.log("x");
    log.flush();
    EXPECT_EQ(out.lines().back(), std::string(c.prefix) + "x");
  }
}

TEST_F(DebugLoggerTest, LinesFlowWithTheDrainAndItParksWhenIdle) {
  DebugLogger& log = start();
  log.flush();
  log.log("first");
  EXPECT_FALSE(endsWith(readFile(logFile()), "first\n"));
  EXPECT_FALSE(endsWith(output.text(), "first\n"));
  dispatch.advance(kDrain);
  EXPECT_TRUE(endsWith(readFile(logFile()), kMidnight + "first\n"));
  EXPECT_TRUE(endsWith(output.text(), kMidnight + "first\n"));

  dispatch.advance(DebugLogger::idleParkSeconds + 1);
  EXPECT_EQ(dispatch.pendingTaskCount(), 0u);  // nothing ticks while nothing is logged
  log.log("after a pause");
  dispatch.advance(kDrain);
  EXPECT_TRUE(endsWith(readFile(logFile()), "] after a pause\n"));
}

TEST_F(DebugLoggerTest, AFileIsRotatedRightAfterTheLineThatTakesItPastTheLimit) {
  for (const bool flushBetween : {true, false}) {
    SCOPED_TRACE(flushBetween ? "separate writes" : "one batch");
    startOver();
    DebugLogger& log = start();
    log.log(messageFillingTo(DebugLogger::maxFileSize));
    if (flushBetween) {
      log.flush();
      EXPECT_EQ(fs::file_size(logFile()), DebugLogger::maxFileSize);
      EXPECT_FALSE(fs::exists(logFile("brellow.1.log")));
    }
    log.log("over the limit");
    log.flush();
    EXPECT_TRUE(endsWith(readFile(logFile("brellow.1.log")), kMidnight + "over the limit\n"));
    EXPECT_EQ(fs::file_size(logFile("brellow.1.log")), DebugLogger::maxFileSize + 29);
    EXPECT_EQ(readFile(logFile()), "");
    log.log("next");
    log.flush();
    EXPECT_EQ(readFile(logFile()), kMidnight + "next\n");
  }
}

TEST_F(DebugLoggerTest, OneBatchRotatesWhereverALineCrossesTheLimit) {
  DebugLogger& log = start();
  auto line = [](int i) { return std::string(700'000, static_cast<char>('a' + i)); };
  for (int i = 0; i < 7; ++i) log.log(line(i));
  log.flush();
  // Header and two lines, then three big lines, cross the limit.
  const std::string second = readFile(logFile("brellow.2.log"));
  EXPECT_TRUE(second.starts_with(kHeader));
  EXPECT_TRUE(endsWith(second, line(2) + "\n"));
  EXPECT_EQ(readFile(logFile("brellow.1.log")),
            kMidnight + line(3) + "\n" + kMidnight + line(4) + "\n" + kMidnight + line(5) + "\n");
  EXPECT_EQ(readFile(logFile()), kMidnight + line(6) + "\n");
}

TEST_F(DebugLoggerTest, RotationShiftsTheGenerationsThatExist) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> before;  // older generations present at start
    std::map<std::string, std::string> after;   // "current" stands for the rotated file
  };
  const Case cases[] = {
      {"first rotation", {}, {{"brellow.log", ""}, {"brellow.1.log", "current"}}},
      {"all four files",
       {{"brellow.1.log", "one"}, {"brellow.2.log", "two"}, {"brellow.3.log", "three"}},
       {{"brellow.log", ""},
        {"brellow.1.log", "current"},
        {"brellow.2.log", "one"},
        {"brellow.3.log", "two"}}},
      {"a gap",
       {{"brellow.2.log", "two"}},
       {{"brellow.log", ""}, {"brellow.1.log", "current"}, {"brellow.3.log", "two"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startOver();
    fs::create_directories(logDir());
    for (const auto& [name, content] : c.before) writeFile(logFile(name), content);
    DebugLogger& log = start();
    log.log(std::string(DebugLogger::maxFileSize, 'x'));
    log.flush();
    const std::string rotated = kHeader + selfLine1() + "\n" + selfLine2() + "\n" + kMidnight +
                                std::string(DebugLogger::maxFileSize, 'x') + "\n";
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(logDir())) {
      const std::string content = readFile(entry.path());
      files[entry.path().filename().string()] = content == rotated ? "current" : content;
    }
    EXPECT_EQ(files, c.after);
  }
}

TEST_F(DebugLoggerTest, AnOversizedFileFromTheLastRunIsRotatedBeforeTheHeader) {
  for (const std::uint64_t size : {DebugLogger::maxFileSize, DebugLogger::maxFileSize + 1}) {
    SCOPED_TRACE(size);
    startOver();
    fs::create_directories(logDir());
    const std::string previousRun(size, 'p');
    writeFile(logFile(), previousRun);
    start();
    if (size > DebugLogger::maxFileSize) {
      EXPECT_EQ(readFile(logFile()), kHeader);
      EXPECT_EQ(readFile(logFile("brellow.1.log")), previousRun);
    } else {
      EXPECT_EQ(readFile(logFile()), previousRun + kHeader);
      EXPECT_FALSE(fs::exists(logFile("brellow.1.log")));
    }
  }
}

TEST_F(DebugLoggerTest, TheListKeepsTheNewest500Lines) {
  DebugLogger& log = start();
  for (int i = 0; i < 498; ++i) log.log("line " + std::to_string(i));
  dispatch.advance(kDrain);
  ASSERT_EQ(log.logs().get().size(), 500u);
  EXPECT_EQ(log.logs().get().front(), selfLine1());

  log.log("the 501st");
  dispatch.advance(kDrain);
  ASSERT_EQ(log.logs().get().size(), 500u);
  EXPECT_EQ(log.logs().get().front(), selfLine2());
  EXPECT_EQ(log.logs().get().back(), kMidnight + "the 501st");

  for (int i = 0; i < 1200; ++i) log.log("burst " + std::to_string(i));
  dispatch.advance(kDrain);
  ASSERT_EQ(log.logs().get().size(), 500u);
  EXPECT_EQ(log.logs().get().front(), kMidnight + "burst 700");
}

TEST_F(DebugLoggerTest, ACriticalLineIsOnDiskAtOnceAfterEarlierLinesButNeverInTheList) {
  DebugLogger& log = start();
  log.log("before");
  log.logCritical("boom");
  const std::string tail = kMidnight + "before\n" + kMidnight + "🚨 CRITICAL: boom\n";
  EXPECT_TRUE(endsWith(readFile(logFile()), tail));
  EXPECT_TRUE(endsWith(output.text(), tail));
  dispatch.advance(kDrain);
  EXPECT_EQ(log.logs().get().back(), kMidnight + "before");
  EXPECT_EQ(log.logs().get().size(), 3u);
}

TEST_F(DebugLoggerTest, MessagesAreWrittenUnchangedWithOneLineFeed) {
  DebugLogger& log = start();
  for (const std::string message :
       {"中文日志 🚀 ✅ émoji", "first line\nsecond line\n", "tab\tand \"quotes\"", ""}) {
    SCOPED_TRACE(message);
    log.log(message);
    log.flush();
    EXPECT_TRUE(endsWith(readFile(logFile()), kMidnight + message + "\n"));
    EXPECT_TRUE(endsWith(output.text(), kMidnight + message + "\n"));
  }
}

TEST_F(DebugLoggerTest, WithoutAWritableFolderLoggingGoesOnInMemoryAndOnStandardOutput) {
  writeFile(home() / "Library", "a file where the folder should be");
  DebugLogger& log = start();
  log.log("still logging");
  log.logCritical("still critical");
  log.flush();
  dispatch.advance(kDrain);
  EXPECT_FALSE(fs::exists(home() / "Library/Logs"));
  EXPECT_EQ(log.logs().get().back(), kMidnight + "still logging");
  EXPECT_TRUE(endsWith(output.text(),
                       kMidnight + "still logging\n" + kMidnight + "🚨 CRITICAL: still critical\n"));
}

TEST_F(DebugLoggerTest, LinesOfOneThreadKeepTheirOrderAcrossDrainsAndCriticalLines) {
  DebugLogger& log = start();
  log.flush();
  const auto headerLines = splitLines(readFile(logFile())).size();
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    log.log(std::to_string(i));
    expected.push_back(kMidnight + std::to_string(i));
    if (i % 500 == 250) {
      log.logCritical("checkpoint " + std::to_string(i));
      expected.push_back(kMidnight + "🚨 CRITICAL: checkpoint " + std::to_string(i));
    }
    if (i % 700 == 0) dispatch.advance(kDrain);
  }
  log.flush();
  const auto lines = splitLines(readFile(logFile()));
  EXPECT_EQ(std::vector(lines.begin() + static_cast<std::ptrdiff_t>(headerLines), lines.end()),
            expected);
}

TEST_F(DebugLoggerTest, ALongBacklogIsWrittenWithoutWaitingForTheNextTick) {
  DebugLogger& log = start();
  for (std::size_t i = 0; i < DebugLogger::backlogKickLines; ++i) log.log("backlog");
  dispatch.runUntilIdle();  // the clock does not move
  EXPECT_EQ(splitLines(readFile(logFile())).size(), DebugLogger::backlogKickLines + 4);
}

TEST_F(DebugLoggerTest, WorkQueuedByADestroyedLoggerDoesNothing) {
  start().flush();
  const std::string before = readFile(logFile());
  logger->log("never written");
  logger.reset();
  dispatch.advance(1);
  EXPECT_EQ(readFile(logFile()), before);
  EXPECT_EQ(output.text().find("never written"), std::string::npos);
}

// Points standard output at a file for the life of the object.
class StandardOutputToFile {
 public:
  explicit StandardOutputToFile(const fs::path& path) {
    ::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
  }
  ~StandardOutputToFile() {
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }

 private:
  int saved_;
};

TEST_F(DebugLoggerTest, TheSignalPathWritesPendingLinesThenItsOwnToTheCurrentFile) {
  DebugLogger& log = start();
  log.log(std::string(DebugLogger::maxFileSize, 'x'));
  log.flush();
  ASSERT_TRUE(fs::exists(logFile("brellow.1.log")));  // the file under the descriptor changed
  log.log("pending");
  {
    StandardOutputToFile redirect(home() / "stdout.txt");
    log.logCriticalFromSignal("Fatal signal received: 11");
  }
  const std::string expected =
      kMidnight + "pending\n" + kMidnight + "🚨 CRITICAL: Fatal signal received: 11\n";
  EXPECT_EQ(readFile(logFile()), expected);
  EXPECT_EQ(readFile(home() / "stdout.txt"), expected);
}

// Several threads log while others flush and log critically: every line reaches the file and
// standard output exactly once, each thread's lines in its order.
TEST(DebugLoggerThreads, EveryLineArrivesOnceInEachThreadsOrder) {
  RealDispatch dispatch;
  CapturedOutput output;
  testing::TempHome home;
  auto log = std::make_unique<DebugLogger>(dispatch, output, home.path());
  constexpr int kThreads = 4;
  constexpr int kLines = 2000;
  constexpr int kCritical = 20;

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kLines; ++i) log->log("t" + std::to_string(t) + " " + std::to_string(i));
    });
  }
  threads.emplace_back([&] {
    for (int i = 0; i < kCritical; ++i) {
      log->logCritical("checkpoint " + std::to_string(i));
      log->flush();
    }
  });
  for (auto& thread : threads) thread.join();
  log->flush();

  auto check = [&](const std::vector<std::string>& lines) {
    std::vector<int> next(kThreads, 0);
    int critical = 0;
    for (const std::string& line : lines) {
      const auto stamp = line.find("] ");
      if (stamp == std::string::npos) continue;  // the run's header
      const auto body = line.substr(stamp + 2);
      if (body.starts_with("🚨 CRITICAL: checkpoint ")) {
        EXPECT_EQ(body, "🚨 CRITICAL: checkpoint " + std::to_string(critical++));
      } else if (body.starts_with("t")) {
        const int t = body[1] - '0';
        EXPECT_EQ(body.substr(3), std::to_string(next[t]++));
      }
    }
    EXPECT_EQ(next, std::vector<int>(kThreads, kLines));
    EXPECT_EQ(critical, kCritical);
  };
  check(splitLines(readFile(log->logFilePath())));
  check(output.lines());

  // The list follows on the main queue: run it up to here.
  dispatch.main().async([&] { dispatch.mainLoop().stop(); });
  dispatch.mainLoop().run();
  EXPECT_EQ(log->logs().get().size(), 500u);
  const auto written = output.lines();
  const auto lastListed = std::find_if(written.rbegin(), written.rend(), [](const auto& line) {
    return line.find("CRITICAL") == std::string::npos;
  });
  EXPECT_EQ(log->logs().get().back(), *lastListed);
  log.reset();
}

}  // namespace
}  // namespace brellow
