// What brellow-sim prints of a session: titles and identifiers are the applications' own text,
// so the transcript shows their control characters as escapes instead of handing them to the
// terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "app/app_delegate.h"
#include "base/virtual_dispatch.h"
#include "brellow_sim/host_commands.h"
#include "brellow_sim/sim_application.h"
#include "platform/posix/captured_output.h"
#include "sim/default_session.h"
#include "support/temp_home.h"

namespace brellow::sim {
namespace {

TEST(SimTranscript, TitlesArePrintedWithTheirControlCharactersEscaped) {
  // The explicit length 6 keeps the NUL, where a plain C string would end after "Inbox". The bytes
  // C2 9B are U+009B in UTF-8, a control character beyond ASCII, and "2J" is a literal of its own
  // because the compiler would otherwise read the 2 as one more hex digit of \x9b.
  const std::string hostile = std::string("Inbox\0", 6) + "\a\x1b[31mred\x1b]0;owned\a\xc2\x9b" "2J";
  const std::string escaped = "Inbox\\u0000\\u0007\\u001b[31mred\\u001b]0;owned\\u0007\\u009b2J";
  SimSessionConfig config = testing::defaultSessionConfig();
  for (SimApplicationSpec& application : config.applications) {
    if (application.bundleId == "com.apple.Safari") application.windows.at(0).title = hostile;
  }
  testing::TempHome home;
  VirtualDispatch dispatch;
  SimOptions options;
  options.home = home.path();
  options.scriptFile = home.path() / "script.txt";
  SimApplication app(dispatch, config, options);
  // Set before launch is queued, since the delegate runs in runUntilIdle() below.
  app.userDefaults.set(kHasLaunchedBeforeKey, true);
  dispatch.main().async([&] { app.delegate.applicationDidFinishLaunching(); });
  dispatch.runUntilIdle();
  ScenarioDriver driver(app.desktop, dispatch);
  addHostCommands(driver, app, &dispatch);
  const auto script = parseScenarioScript(
      "move-dock com.apple.Safari\nwait 0.3\nprint preview\nprint state\nthumbnails com.apple.Safari\n",
      "transcript.txt", hostVerbs());
  ASSERT_TRUE(script.commands) << script.error;

  CapturedOutput out;
  EXPECT_EQ(driver.run(*script.commands, out), 0);
  const std::string text = out.text();
  const auto control = std::find_if(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    // The cast keeps UTF-8 bytes from 0x80 up from counting as negative and so as below 0x20. Line
    // feeds are allowed, as they separate the transcript's lines.
    return (c < 0x20 && c != '\n') || c == 0x7F;
  });
  EXPECT_EQ(control, text.end()) << "a raw control character at byte " << control - text.begin();
  // U+009B needs its own search: both its bytes lie above 0x7F, so the scan above passes over
  // them.
  EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos);
  // Each of the three listings shows the title, escaped.
  std::size_t shown = 0;
  for (auto at = text.find(escaped); at != std::string::npos; at = text.find(escaped, at + 1))
    ++shown;
  EXPECT_EQ(shown, 3u) << text;
  // Termination runs while the application and its dispatcher still exist, and the work it queues
  // is run before they go.
  app.delegate.applicationWillTerminate();
  dispatch.runUntilIdle();
}

}  // namespace
}  // namespace brellow::sim
