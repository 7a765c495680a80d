// brellow-sim's own parts: its options, and what it prints of a session.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "app/app_delegate.h"
#include "base/virtual_dispatch.h"
#include "brellow_sim/host_commands.h"
#include "brellow_sim/sim_application.h"
#include "brellow_sim/sim_options.h"
#include "platform/posix/captured_output.h"
#include "sim/default_session.h"
#include "support/temp_home.h"

namespace brellow::sim {
namespace {

// Fixes the home folder and session file, so each case holds nothing but command-line arguments.
ParseResult parse(std::vector<std::string> args) {
  return parseSimOptions(args, "/tmp/home", "/tmp/session.json");
}

// Times out of range are refused with the range: 9.3e9 s no longer fits the dispatch's
// nanoseconds and once quit at once with exit status 0.
TEST(SimOptions, TimesOutOfRangeAreRefusedClearly) {
  // The limit is 365 × 24 × 3600 = 31536000 seconds. Half a second more is refused, so the value
  // is not rounded before the comparison, and the message repeats it as typed.
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--run-for", "9.3e9"}, "--run-for: expected seconds from 0 to 31536000 (a year): 9.3e9"},
      {{"--run-for", "1e300"}, "--run-for: expected seconds from 0 to 31536000 (a year): 1e300"},
      {{"--run-for", "31536000.5"},
       "--run-for: expected seconds from 0 to 31536000 (a year): 31536000.5"},
      {{"--run-for", "-1"}, "--run-for: expected seconds from 0 to 31536000 (a year): -1"},
      {{"--toggle-accessibility-after", "1e10"},
       "--toggle-accessibility-after: expected seconds from 0 to 31536000 (a year): 1e10"},
      {{"--window-scale", "1e300"}, "--window-scale takes a number from 0.25 to 4: 1e300"},
  };
  for (const auto& [args, error] : refused) {
    const ParseResult result = parse(args);
    EXPECT_FALSE(result.options) << args[1];
    EXPECT_EQ(result.error, error);
  }
  // Both ends of the range belong to it: a full year and 0 are accepted.
  const ParseResult year = parse({"--run-for", "31536000", "--toggle-accessibility-after", "0"});
  ASSERT_TRUE(year.options) << year.error;
  EXPECT_EQ(year.options->runForSeconds, 31'536'000);
  EXPECT_EQ(year.options->toggleAccessibilityAfter, 0);
}

// A script asks for the update manifest on this machine unless told otherwise; nothing else
// does.
TEST(SimOptions, AScriptsUpdateCheckStaysOnThisMachine) {
  const ParseResult script = parse({"--script", "s.txt"});
  ASSERT_TRUE(script.options) << script.error;
  EXPECT_EQ(script.options->updateInfoURL, "http://127.0.0.1:9/brellow/updates/version.json");
  const ParseResult local =
      parse({"--script", "s.txt", "--update-url", "http://127.0.0.1:8000/v.json"});
  EXPECT_EQ(local.options->updateInfoURL, "http://127.0.0.1:8000/v.json");
  EXPECT_FALSE(parse({}).options->updateInfoURL);
}

TEST(SimTranscript, TitlesArePrintedWithTheirControlCharactersEscaped) {
  // The explicit length of 6 keeps the NUL after "Inbox", where a plain C string would end. The
  // rest adds a bell, two escape sequences and a two-byte UTF-8 control character.
  const std::string hostile = std::string("Inbox\0", 6) + "\a\x1b[31mred\x1b]0;owned\a\xc2\x9b[2J";
  const std::string escaped = "Inbox\\u0000\\u0007\\u001b[31mred\\u001b]0;owned\\u0007\\u009b[2J";
  SimSessionConfig config = testing::defaultSessionConfig();
  // The title has to be in place before the application is built from this configuration.
  for (SimApplicationSpec& application : config.applications) {
    if (application.bundleId == "com.apple.Safari") application.windows.at(0).title = hostile;
  }
  testing::TempHome home;
  VirtualDispatch dispatch;
  SimOptions options;
  options.home = home.path();
  options.scriptFile = home.path() / "script.txt";
  SimApplication app(dispatch, config, options);
  // Set before launch, this keeps the settings window from opening.
  app.userDefaults.set(kHasLaunchedBeforeKey, true);
  dispatch.main().async([&] { app.delegate.applicationDidFinishLaunching(); });
  dispatch.runUntilIdle();
  ScenarioDriver driver(app.desktop, dispatch);
  addHostCommands(driver, app, &dispatch);
  // The pointer goes to the Dock icon and waits 0.3 seconds so the preview has time to open; the
  // three commands after that each print the title once. The parser is given the host's verbs
  // because the script uses commands added by addHostCommands.
  const auto script = parseScenarioScript(
      "move-dock com.apple.Safari\nwait 0.3\nprint preview\nprint state\nthumbnails "
      "com.apple.Safari\n",
      "transcript.txt", hostVerbs());
  ASSERT_TRUE(script.commands) << script.error;

  CapturedOutput out;
  EXPECT_EQ(driver.run(*script.commands, out), 0);
  const std::string text = out.text();
  const auto control = std::find_if(text.begin(), text.end(), [](char ch) {
    // Plain char may be signed: the byte 0xC2 would then be -62, fall below 0x20 and be reported
    // as a control character.
    const auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\n') || c == 0x7F;
  });
  EXPECT_EQ(control, text.end()) << "a raw control character at byte " << control - text.begin();
  // Both bytes of this control character lie above 0x7F, so the scan above passes over them and it
  // needs its own search.
  EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos);
  // Each of the three listings shows the title, escaped.
  std::size_t shown = 0;
  // The exact count catches a listing that drops or alters the title, which the searches for raw
  // characters would let through.
  for (auto at = text.find(escaped); at != std::string::npos; at = text.find(escaped, at + 1))
    ++shown;
  EXPECT_EQ(shown, 3u) << text;
  app.delegate.applicationWillTerminate();
  // Work queued by the termination runs here, while the application and everything it uses still
  // exist.
  dispatch.runUntilIdle();
}

}  // namespace
}  // namespace brellow::sim
