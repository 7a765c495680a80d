/*
 * Drives DebugLogger through its whole life and compares the three places a line can end up: the
 * log file, standard output and the in-memory list. A logged line waits in memory until a timed
 * drain, a flush, a critical line, a long backlog or destruction writes it out, and the list
 * follows through work on the main queue. Most tests run on a virtual clock, so nothing moves
 * until they advance it, and stamps can be compared exactly. The signal path is read back through
 * a redirected descriptor, and the last test uses real threads.
 */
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
#include "platform/posix/captured_output.h"
#include "platform/standard_output.h"
#include "support/temp_home.h"

namespace brellow {
namespace {

namespace fs = std::filesystem;

// Times of day below are read in UTC; the virtual wall clock starts at 2026-01-01 00:00 UTC.
const bool kInUtc = [] {
  // Runs during static initialisation, before the tests. tzset() makes the C library take up the
  // new zone at once, as localtime_r need not read TZ itself.
  setenv("TZ", "UTC", 1);
  tzset();
  return true;
}();

// The leading line feed counts when a file is split: an empty line, the header and the logger's
// two lines about itself make the 4 that tests below add or subtract.
const std::string kHeader =
    "\n========== Brellow Session Start: 2026-01-01 00:00:00 +0000 ==========\n";
// 14 bytes long, which the size calculations below depend on.
const std::string kMidnight = "[12:00:00 AM] ";
constexpr double kDrain = DebugLogger::drainPeriodSeconds;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the bytes are in the file when
  // this returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

bool endsWith(const std::string& text, const std::string& tail) {
  // The length is compared first, because the unsigned subtraction below would wrap for a text
  // shorter than the tail.
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline gives no extra empty line for a final line feed, so the result's size is the number of
  // lines written.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Gives each test a virtual clock at midnight, captured output and an empty home folder. No logger
// exists until make() or start() builds one, so a test decides what happens before the start.
class DebugLoggerTest : public ::testing::Test {
 protected:
  fs::path home() const { return homeFolder->path(); }
  fs::path logDir() const { return home() / "Library/Logs/Brellow"; }
  fs::path logFile(const std::string& name = "brellow.log") const { return logDir() / name; }
  std::string selfLine1() const {
    // Stamped midnight whatever the time of start(), because the logger stamps its own two lines
    // when it is built.
    return kMidnight + "🚀 DebugLogger initialized (persistent logging enabled)";
  }
  std::string selfLine2() const { return kMidnight + "📁 Log directory: " + logDir().string(); }

  // A logger that has not been started.
  DebugLogger& make(std::string locale = "en_US") {
    // The new logger is built before the assignment destroys the old one. Tests that need the old
    // one gone first reset it themselves.
    logger = std::make_unique<DebugLogger>(dispatch, output, home(), std::move(locale));
    return *logger;
  }
  DebugLogger& start(std::string locale = "en_US") {
    make(std::move(locale)).start();
    return *logger;
  }
  // For tables of cases: each case starts from an empty home folder.
  void startOver() {
    // The logger goes before its folder, as its destructor still writes pending lines there. The
    // clock and the captured output are not reset: time runs on from case to case and earlier
    // output stays, so cases check the end of the output or just the files.
    logger.reset();
    homeFolder = std::make_unique<testing::TempHome>();
  }
  // A message whose line takes the current file to exactly `size` bytes once written.
  std::string messageFillingTo(std::uint64_t size) {
    // Pending lines are not in the file yet, so they are written before its size is taken.
    logger->flush();
    const auto current = fs::file_size(logFile());
    // Takes off the stamp and the final line feed: with 200 bytes in the file and a target of
    // 1000, the message has 1000 - 200 - 14 - 1 = 785 bytes. The file must have at least 15 bytes
    // to spare, or the unsigned result wraps.
    return std::string(size - current - kMidnight.size() - 1, 'f');
  }

  VirtualDispatch dispatch;
  CapturedOutput output;
  std::unique_ptr<testing::TempHome> homeFolder = std::make_unique<testing::TempHome>();
  std::unique_ptr<DebugLogger> logger;  // declared last: goes first
};

TEST_F(DebugLoggerTest, StartsEachRunWithAHeaderAndDescribesItself) {
  DebugLogger& log = make();
  EXPECT_EQ(log.logDirectory(), logDir());
  EXPECT_EQ(log.logFilePath(), logFile());
  // Construction starts nothing: no folder, no queued work, nothing printed.
  dispatch.runUntilIdle();
  EXPECT_FALSE(fs::exists(home() / "Library"));
  EXPECT_EQ(dispatch.pendingTaskCount(), 0u);
  EXPECT_EQ(output.text(), "");

  log.start();
  const std::string firstRun = kHeader + selfLine1() + "\n" + selfLine2() + "\n";
  // Checked before the dispatcher runs: start() itself writes the file and standard output, while
  // the list needs the main queue to run first. The header goes to the file alone.
  EXPECT_EQ(readFile(logFile()), firstRun);
  EXPECT_EQ(output.lines(), (std::vector{selfLine1(), selfLine2()}));
  dispatch.runUntilIdle();
  EXPECT_EQ(log.logs().get(), (std::vector{selfLine1(), selfLine2()}));

  log.start();  // a second start does nothing
  // Ends the first run before start() builds the second logger, so the two never have the file
  // open together. The second run appends to what the first one left.
  logger.reset();
  start().flush();
  EXPECT_EQ(readFile(logFile()), firstRun + kHeader + selfLine1() + "\n" + selfLine2() + "\n");
}

TEST_F(DebugLoggerTest, LinesLoggedBeforeStartAreWrittenInOrderOnceItStarts) {
  DebugLogger& log = make();
  log.log("early");
  log.orderedOutput().writeLine("printed early");
  dispatch.advance(1);
  log.log("still early");
  // A full second has passed and still nothing is printed: before start() lines are kept, and time
  // alone does not release them.
  EXPECT_EQ(output.text(), "");

  log.start();
  const std::string headerOneSecondLater =
      "\n========== Brellow Session Start: 2026-01-01 00:00:01 +0000 ==========\n";
  // The header shows the time of start(), one second in, while each line keeps the stamp of the
  // moment it was logged. The logger's own lines come before "early" although they were written
  // out at the same time.
  EXPECT_EQ(readFile(logFile()), headerOneSecondLater + selfLine1() + "\n" + selfLine2() + "\n" +
                                     kMidnight + "early\n" + "[12:00:01 AM] still early\n");
  EXPECT_EQ(output.lines(),
            (std::vector<std::string>{selfLine1(), selfLine2(), kMidnight + "early",
                                      "printed early", "[12:00:01 AM] still early"}));
}

// Both promise the line is on disk, so before start() they start the logger.
TEST_F(DebugLoggerTest, FlushAndCriticalLinesBeforeStartStartTheLogger) {
  for (const bool critical : {false, true}) {
    SCOPED_TRACE(critical ? "logCritical" : "flush");
    startOver();
    DebugLogger& log = make();
    log.log("early");
    if (critical)
      log.logCritical("boom");
    else
      log.flush();
    // The early line must follow the header and the logger's own lines, just as it would after an
    // explicit start().
    std::string expected =
        kHeader + selfLine1() + "\n" + selfLine2() + "\n" + kMidnight + "early\n";
    if (critical) expected += kMidnight + "🚨 CRITICAL: boom\n";
    EXPECT_EQ(readFile(logFile()), expected);

    log.start();  // no second header
    log.log("later");
    dispatch.advance(kDrain);
    EXPECT_EQ(readFile(logFile()), expected + kMidnight + "later\n");
  }
}

TEST_F(DebugLoggerTest, StampsTheLocalTimeOfDayInTheLocalesMediumStyle) {
  struct Case {
    const char* locale;
    int secondsAfterMidnight;
    const char* prefix;
  };
  // The same instants in two styles: 15 * 3600 + 7 * 60 + 42 seconds is 3:07:42 PM with no leading
  // zero in en_US and 15:07:42 in zh_Hans_CN. Noon must read 12, not 0.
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
    // Each case has its own clock, because a virtual clock cannot be set back for the next time of
    // day. They share one home folder, so standard output is checked and not the file.
    VirtualDispatch clock;
    CapturedOutput out;
    DebugLogger log(clock, out, home(), c.locale);
    clock.advance(c.secondsAfterMidnight);
    log.log("x");
    // Starts the logger too, so its own lines are printed first and the case's line is the last.
    log.flush();
    EXPECT_EQ(out.lines().back(), std::string(c.prefix) + "x");
  }
}

TEST_F(DebugLoggerTest, ALineArmsTheDrainOnceAndItParksAfterAQuietPeriod) {
  DebugLogger& log = start();
  dispatch.runUntilIdle();
  EXPECT_EQ(dispatch.pendingTaskCount(), 0u);  // nothing waits to wake at rest

  log.log("first");
  log.log("second");
  // The first line queues the drain and the second finds it already queued, so a burst costs a
  // single wake-up.
  EXPECT_EQ(dispatch.pendingTaskCount(), 1u);  // one drain for both
  dispatch.advance(kDrain / 2);
  EXPECT_FALSE(endsWith(readFile(logFile()), "second\n"));
  EXPECT_FALSE(endsWith(output.text(), "second\n"));
  dispatch.advance(kDrain / 2);
  EXPECT_TRUE(endsWith(readFile(logFile()), kMidnight + "first\n" + kMidnight + "second\n"));
  EXPECT_TRUE(endsWith(output.text(), kMidnight + "first\n" + kMidnight + "second\n"));

  // One quiet period later the drain parks.
  dispatch.advance(kDrain);
  EXPECT_EQ(dispatch.pendingTaskCount(), 0u);
  log.log("after a pause");
  dispatch.advance(kDrain);
  // Compares from the closing bracket on, so the check does not depend on the time in the stamp.
  EXPECT_TRUE(endsWith(readFile(logFile()), "] after a pause\n"));
}

// Lines at an uneven rate (a pointer moving over the Dock): the file is written at most once
// per drain period, and no line waits more than 100 ms for it.
TEST_F(DebugLoggerTest, WhileLinesFlowTheFileIsWrittenOncePerPeriodAndWithin100ms) {
  DebugLogger& log = start();
  const auto headerSize = fs::file_size(logFile());
  constexpr double kFlowSeconds = 2.0;
  // The six steps add up to 0.0545 s, so their pattern keeps shifting against the drain period and
  // lines land at many different points within it.
  const double steps[] = {0.001, 0.007, 0.003, 0.031, 0.0005, 0.012};
  std::vector<double> loggedAt;
  int writes = 0;
  auto previousSize = headerSize;
  for (std::size_t i = 0; dispatch.now() < kFlowSeconds; ++i) {
    log.log("move " + std::to_string(loggedAt.size()));
    loggedAt.push_back(dispatch.now());
    dispatch.advance(steps[i % std::size(steps)]);
    const auto size = fs::file_size(logFile());
    // A change of size stands for a write. The clock moves in small steps, so writes in different
    // periods are counted apart.
    if (size != previousSize) ++writes;
    previousSize = size;
    const auto written = splitLines(readFile(logFile())).size() - 4;  // header and self lines
    // Lines from index "written" on are still in memory. Each one's age is checked after every
    // step, not just that of the oldest.
    for (std::size_t line = written; line < loggedAt.size(); ++line)
      ASSERT_LT(dispatch.now() - loggedAt[line], 0.1) << "move " << line;
  }
  // One write per period over the two seconds, plus one for a period cut short at either end.
  EXPECT_LE(writes, static_cast<int>(kFlowSeconds / DebugLogger::drainPeriodSeconds) + 1);

  // The first period writes what is left, and the second passes without new lines, so the drain
  // parks.
  dispatch.advance(2 * kDrain);
  EXPECT_EQ(splitLines(readFile(logFile())).size() - 4, loggedAt.size());
  EXPECT_EQ(dispatch.pendingTaskCount(), 0u);
}

TEST_F(DebugLoggerTest, AFileIsRotatedRightAfterTheLineThatTakesItPastTheLimit) {
  // The limit must hold both when the crossing line comes in a write of its own and when it shares
  // a batch with the line before it.
  for (const bool flushBetween : {true, false}) {
    SCOPED_TRACE(flushBetween ? "separate writes" : "one batch");
    startOver();
    DebugLogger& log = start();
    log.log(messageFillingTo(DebugLogger::maxFileSize));
    if (flushBetween) {
      log.flush();
      // A file of exactly the limit stays: rotation needs a size above it.
      EXPECT_EQ(fs::file_size(logFile()), DebugLogger::maxFileSize);
      EXPECT_FALSE(fs::exists(logFile("brellow.1.log")));
    }
    log.log("over the limit");
    log.flush();
    EXPECT_TRUE(endsWith(readFile(logFile("brellow.1.log")), kMidnight + "over the limit\n"));
    // The line adds 14 bytes of stamp, 14 of text and a line feed, 29 in all, to a file that was
    // exactly full. The crossing line stays in the old file instead of being split or moved.
    EXPECT_EQ(fs::file_size(logFile("brellow.1.log")), DebugLogger::maxFileSize + 29);
    // The new file starts empty, since the session header belongs to the start of a run and not to
    // a rotation.
    EXPECT_EQ(readFile(logFile()), "");
    log.log("next");
    log.flush();
    EXPECT_EQ(readFile(logFile()), kMidnight + "next\n");
  }
}

TEST_F(DebugLoggerTest, OneBatchRotatesWhereverALineCrossesTheLimit) {
  DebugLogger& log = start();
  // line(0) is all "a" and line(6) all "g". With stamp and line feed each takes 700,015 bytes, so
  // three of them (2,100,045) pass the limit and two (1,400,030) do not.
  auto line = [](int i) { return std::string(700'000, static_cast<char>('a' + i)); };
  for (int i = 0; i < 7; ++i) log.log(line(i));
  log.flush();
  // Header and two lines, then three big lines, cross the limit.
  const std::string second = readFile(logFile("brellow.2.log"));
  // A batch written whole and checked once at its end would leave all seven lines in one file.
  // Here a to c end in the second generation, d to f in the first and g in the current file.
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
  // Each generation moves up by one and the third is dropped, so "three" is in no file afterwards.
  // In the gap case 2 still becomes 3 although there was no 1 to fill its place.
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
    // The text alone has the limit's size, so its stamp takes the file past it whatever else the
    // file holds, and one rotation follows.
    log.log(std::string(DebugLogger::maxFileSize, 'x'));
    log.flush();
    const std::string rotated = kHeader + selfLine1() + "\n" + selfLine2() + "\n" + kMidnight +
                                std::string(DebugLogger::maxFileSize, 'x') + "\n";
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(logDir())) {
      const std::string content = readFile(entry.path());
      // The short word stands in for the huge content, which keeps a failed comparison readable.
      files[entry.path().filename().string()] = content == rotated ? "current" : content;
    }
    // Comparing the whole map also shows that no further file, such as a fourth generation, is
    // left in the folder.
    EXPECT_EQ(files, c.after);
  }
}

TEST_F(DebugLoggerTest, AnOversizedFileFromTheLastRunIsRotatedBeforeTheHeader) {
  // The two sizes lie on either side of the strict comparison: a file at the limit is continued,
  // one byte more and it is rotated before the header is written.
  for (const std::uint64_t size : {DebugLogger::maxFileSize, DebugLogger::maxFileSize + 1}) {
    SCOPED_TRACE(size);
    startOver();
    fs::create_directories(logDir());
    const std::string previousRun(size, 'p');
    writeFile(logFile(), previousRun);
    start();
    const std::string thisRun = kHeader + selfLine1() + "\n" + selfLine2() + "\n";
    if (size > DebugLogger::maxFileSize) {
      EXPECT_EQ(readFile(logFile()), thisRun);
      EXPECT_EQ(readFile(logFile("brellow.1.log")), previousRun);
    } else {
      // Not rotated at start: the header follows the old lines, and the first line of this run
      // takes the file past the limit.
      EXPECT_EQ(readFile(logFile("brellow.1.log")), previousRun + kHeader + selfLine1() + "\n");
      EXPECT_FALSE(fs::exists(logFile("brellow.2.log")));
    }
  }
}

TEST_F(DebugLoggerTest, TheListKeepsTheNewest500Lines) {
  DebugLogger& log = start();
  // With the logger's own two lines, 498 make exactly 500, the most the list keeps.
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
  // Of burst 0 to 1199 the newest 500 are 700 to 1199. One drain brings in more lines than the
  // list can hold, so part of the burst itself is dropped too.
  EXPECT_EQ(log.logs().get().front(), kMidnight + "burst 700");
}

TEST_F(DebugLoggerTest, ACriticalLineIsOnDiskAtOnceAfterEarlierLinesButNeverInTheList) {
  DebugLogger& log = start();
  log.log("before");
  log.logCritical("boom");
  const std::string tail = kMidnight + "before\n" + kMidnight + "🚨 CRITICAL: boom\n";
  // The clock has not moved and no queued work has run, so logCritical() wrote both lines before
  // it returned.
  EXPECT_TRUE(endsWith(readFile(logFile()), tail));
  EXPECT_TRUE(endsWith(output.text(), tail));
  dispatch.advance(kDrain);
  EXPECT_EQ(log.logs().get().back(), kMidnight + "before");
  // The logger's own two lines and "before"; the critical line is not among them.
  EXPECT_EQ(log.logs().get().size(), 3u);
}

// Text printed through the ordered output keeps its place among the log lines on standard
// output (a direct write would overtake the lines still pending), and never reaches the file
// or the list.
TEST_F(DebugLoggerTest, TheOrderedOutputKeepsItsPlaceAmongTheLogLines) {
  DebugLogger& log = start();
  StandardOutput& printed = log.orderedOutput();
  log.log("one");
  printed.writeLine("Brellow 1.0");
  log.log("two");
  // Two writes make up one printed line: the ordered output adds no stamp and no line feed to what
  // write() is given.
  printed.write("a line in ");
  printed.write("two writes\n");
  log.logCritical("three");
  printed.writeLine("after the critical line");
  log.log("four");
  dispatch.advance(kDrain);

  EXPECT_EQ(output.lines(),
            (std::vector<std::string>{selfLine1(), selfLine2(), kMidnight + "one", "Brellow 1.0",
                                      kMidnight + "two", "a line in two writes",
                                      kMidnight + "🚨 CRITICAL: three", "after the critical line",
                                      kMidnight + "four"}));
  EXPECT_EQ(readFile(logFile()), kHeader + selfLine1() + "\n" + selfLine2() + "\n" + kMidnight +
                                     "one\n" + kMidnight + "two\n" + kMidnight +
                                     "🚨 CRITICAL: three\n" + kMidnight + "four\n");
  EXPECT_EQ(log.logs().get(), (std::vector{selfLine1(), selfLine2(), kMidnight + "one",
                                           kMidnight + "two", kMidnight + "four"}));
}

TEST_F(DebugLoggerTest, MessagesAreWrittenUnchangedWithOneLineFeed) {
  DebugLogger& log = start();
  for (const std::string message :
       {"中文日志 🚀 ✅ émoji", "first line\nsecond line\n", "tab\tand \"quotes\"", ""}) {
    SCOPED_TRACE(message);
    log.log(message);
    log.flush();
    // The logger adds its line feed whatever the message ends with, so the second message, which
    // ends with one, is followed by an empty line. An empty message still gives a stamped line.
    EXPECT_TRUE(endsWith(readFile(logFile()), kMidnight + message + "\n"));
    EXPECT_TRUE(endsWith(output.text(), kMidnight + message + "\n"));
  }
}

TEST_F(DebugLoggerTest, WithoutAWritableFolderLoggingGoesOnInMemoryAndOnStandardOutput) {
  // A plain file named Library makes it impossible to create the folders below it, whichever user
  // runs the test.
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
    // Checkpoints fall at 250, 750 and so on up to 2750, and drains at 0, 700, 1400, 2100 and
    // 2800, so the two ways of writing alternate with lines pending in between.
    if (i % 500 == 250) {
      log.logCritical("checkpoint " + std::to_string(i));
      expected.push_back(kMidnight + "🚨 CRITICAL: checkpoint " + std::to_string(i));
    }
    if (i % 700 == 0) dispatch.advance(kDrain);
  }
  log.flush();
  const auto lines = splitLines(readFile(logFile()));
  // Skips what start() wrote, then compares all the rest, so a lost, repeated or misplaced line
  // fails the test.
  EXPECT_EQ(std::vector(lines.begin() + static_cast<std::ptrdiff_t>(headerLines), lines.end()),
            expected);
}

TEST_F(DebugLoggerTest, ALongBacklogIsWrittenWithoutWaitingForTheEndOfThePeriod) {
  DebugLogger& log = start();
  const std::string message(100, 'b');
  // Rounded up by one, so the message text alone exceeds the kick size, even before stamps and
  // line feeds are counted.
  const std::size_t lines = DebugLogger::backlogKickBytes / message.size() + 1;
  for (std::size_t i = 0; i < lines; ++i) log.log(message);
  dispatch.runUntilIdle();  // the clock does not move
  EXPECT_EQ(splitLines(readFile(logFile())).size(), lines + 4);
}

// The last lines of a run are written when the logger goes; the drain it had queued then
// finds it gone and does nothing.
TEST_F(DebugLoggerTest, WhatIsPendingIsWrittenOnDestructionAndQueuedWorkThenDoesNothing) {
  start().flush();
  dispatch.runUntilIdle();  // the list takes the logger's own lines
  const std::string before = readFile(logFile());
  logger->log("last words");
  logger->orderedOutput().writeLine("printed last");
  ASSERT_EQ(dispatch.pendingTaskCount(), 1u);  // the drain at the end of the period
  logger.reset();
  const std::string after = before + kMidnight + "last words\n";
  EXPECT_EQ(readFile(logFile()), after);
  EXPECT_TRUE(endsWith(output.text(), kMidnight + "last words\nprinted last\n"));

  const std::string printed = output.text();
  // Runs past the end of the period, so the queued drain comes due after its logger has gone.
  // Neither the file nor the output may change.
  dispatch.advance(1);
  EXPECT_EQ(readFile(logFile()), after);
  EXPECT_EQ(output.text(), printed);
}

TEST_F(DebugLoggerTest, ALoggerNeverStartedWritesNothing) {
  make().log("never written");
  // Unlike flush(), the destructor does not start the logger, so a line logged before start() is
  // dropped.
  logger.reset();
  dispatch.advance(1);
  EXPECT_FALSE(fs::exists(home() / "Library"));
  EXPECT_EQ(output.text(), "");
}

// Points standard output at a file for the life of the object.
class StandardOutputToFile {
 public:
  explicit StandardOutputToFile(const fs::path& path) {
    ::fflush(stdout);
    // Keeps a second descriptor to the real standard output, as dup2 below closes the first. Text
    // buffered in stdio is flushed before that, or it would end up in the file.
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
  // Forces a rotation, so the signal path has to write to the newly opened file and not to the one
  // the logger started with.
  log.log(std::string(DebugLogger::maxFileSize, 'x'));
  log.flush();
  ASSERT_TRUE(fs::exists(logFile("brellow.1.log")));  // the file under the descriptor changed
  log.log("pending");
  log.orderedOutput().writeLine("printed");
  {
    // The signal path writes to the descriptor itself and not through the StandardOutput object
    // given to the logger, so CapturedOutput would not see it.
    StandardOutputToFile redirect(home() / "stdout.txt");
    log.logCriticalFromSignal("Fatal signal received: 11");
  }
  const std::string critical = kMidnight + "🚨 CRITICAL: Fatal signal received: 11\n";
  EXPECT_EQ(readFile(logFile()), kMidnight + "pending\n" + critical);
  // The printed line appears here in its place, but not in the file, which starts empty after the
  // rotation and so holds just the two log lines.
  EXPECT_EQ(readFile(home() / "stdout.txt"), kMidnight + "pending\nprinted\n" + critical);
}

TEST_F(DebugLoggerTest, BeforeStartTheSignalPathWritesToStandardOutputOnly) {
  DebugLogger& log = make();
  {
    StandardOutputToFile redirect(home() / "stdout.txt");
    log.logCriticalFromSignal("Fatal signal received: 6");
  }
  EXPECT_EQ(readFile(home() / "stdout.txt"), selfLine1() + "\n" + selfLine2() + "\n" + kMidnight +
                                                 "🚨 CRITICAL: Fatal signal received: 6\n");
  // Unlike logCritical(), the signal path does not start the logger: it prints the lines waiting
  // in memory and creates no folder.
  EXPECT_FALSE(fs::exists(logDir()));
}

// Several threads log and print through the ordered output while one starts the logger and
// another flushes and logs critically: every line reaches the file and standard output exactly
// once, each thread's lines and printed text in its order.
TEST(DebugLoggerThreads, EveryLineArrivesOnceInEachThreadsOrder) {
  RealDispatch dispatch;
  CapturedOutput output;
  testing::TempHome home;
  auto log = std::make_unique<DebugLogger>(dispatch, output, home.path());
  // Must stay below 10, because the check below reads the thread's number as a single digit. Each
  // thread prints 2000 / 10 = 200 lines besides those it logs.
  constexpr int kThreads = 4;
  constexpr int kLines = 2000;
  constexpr int kPrintEvery = 10;
  constexpr int kCritical = 20;

  std::vector<std::thread> threads;
  // Races with the logging threads, so some lines may be logged before the start and others during
  // it.
  threads.emplace_back([&] { log->start(); });
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kLines; ++i) {
        const std::string text = "t" + std::to_string(t) + " " + std::to_string(i);
        log->log(text);
        if (i % kPrintEvery == 0) log->orderedOutput().writeLine("printed " + text);
      }
    });
  }
  threads.emplace_back([&] {
    for (int i = 0; i < kCritical; ++i) {
      log->logCritical("checkpoint " + std::to_string(i));
      log->flush();
    }
  });
  for (auto& thread : threads) thread.join();
  // Once the threads have ended, this writes whatever they left pending, so the file and the
  // output are complete when they are read.
  log->flush();

  auto check = [&](const std::vector<std::string>& lines, bool withPrinted) {
    std::vector<std::vector<std::string>> seen(kThreads), expected(kThreads);
    for (int t = 0; t < kThreads; ++t) {
      for (int i = 0; i < kLines; ++i) {
        const std::string text = "t" + std::to_string(t) + " " + std::to_string(i);
        expected[t].push_back(text);
        if (withPrinted && i % kPrintEvery == 0) expected[t].push_back("printed " + text);
      }
    }
    std::vector<std::string> critical, expectedCritical;
    for (int i = 0; i < kCritical; ++i)
      expectedCritical.push_back("🚨 CRITICAL: checkpoint " + std::to_string(i));
    for (const std::string& line : lines) {
      const auto stamp = line.find("] ");
      // Log lines lose their stamp, which depends on the real clock. Printed lines do not begin
      // with a bracket and are kept whole.
      const std::string body =
          line.starts_with('[') && stamp != std::string::npos ? line.substr(stamp + 2) : line;
      // The digit follows "t" at index 1, or "printed t" at index 9, so "printed t3 40" goes to
      // thread 3. The header and the logger's own lines match no branch and are left out.
      if (body.starts_with("🚨 CRITICAL: "))
        critical.push_back(body);
      else if (body.starts_with("t"))
        seen[body[1] - '0'].push_back(body);
      else if (body.starts_with("printed t"))
        seen[body[9] - '0'].push_back(body);
    }
    // Equal sequences mean that nothing was lost, doubled or reordered within a thread. How the
    // threads interleave is left open.
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(critical, expectedCritical);
  };
  check(splitLines(readFile(log->logFilePath())), false);
  check(output.lines(), true);

  // The list follows on the main queue: run it up to here.
  dispatch.main().async([&] { dispatch.mainLoop().stop(); });
  dispatch.mainLoop().run();
  EXPECT_EQ(log->logs().get().size(), 500u);
  const auto written = output.lines();
  // Searches backwards for the last line that the list also takes: stamped, so not printed text,
  // and not critical.
  const auto lastListed = std::find_if(written.rbegin(), written.rend(), [](const auto& line) {
    return line.starts_with('[') && line.find("CRITICAL") == std::string::npos;
  });
  EXPECT_EQ(log->logs().get().back(), *lastListed);
  log.reset();
}

}  // namespace
}  // namespace brellow
