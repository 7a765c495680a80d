// brellow-sim's own parts: its options, and what it prints of a session.

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <nlohmann/json.hpp>
#include <string>

#include "app/app_delegate.h"
#include "base/virtual_dispatch.h"
#include "brellow_sim/host_commands.h"
#include "brellow_sim/local_web_transfer.h"
#include "brellow_sim/sim_application.h"
#include "brellow_sim/sim_options.h"
#include "platform/posix/captured_output.h"
#include "sim/default_session.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"

namespace brellow::sim {
namespace {

ParseResult parse(std::vector<std::string> args) {
  return parseSimOptions(args, "/tmp/home", "/tmp/session.json");
}

// Times out of range are refused with the range: 9.3e9 s no longer fits the dispatch's
// nanoseconds and once quit at once with exit status 0.
TEST(SimOptions, TimesOutOfRangeAreRefusedClearly) {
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

// A script without --home runs in a home of its own, named by the script and emptied before
// each run; a home given is used as it is.
TEST(SimOptions, AScriptWithoutAHomeStartsFromAnEmptyOneOfItsOwn) {
  testing::TempHome root;
  const std::filesystem::path defaultHome = root / "sim-home";
  const std::pair<std::string, std::string> named[] = {
      {"sessions/scripts/demo.txt", "demo"}, {"..", "script"}, {"/tmp/.", "script"}};
  for (const auto& [script, name] : named) {
    const ParseResult parsed = parseSimOptions({"--script", script}, defaultHome, "s.json");
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->home, root / "script-homes" / name) << script;
    EXPECT_TRUE(parsed.options->freshHome);
  }

  const SimOptions fresh =
      *parseSimOptions({"--script", "demo.txt"}, defaultHome, "s.json").options;
  root.write("script-homes/demo/Library/Preferences/com.brellow.app.json",
             "{\"hasLaunchedBefore\": true}");
  EXPECT_EQ(prepareHome(fresh), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_directory(fresh.home));
  EXPECT_TRUE(std::filesystem::is_empty(fresh.home));

  // The desktop's home, and a home named on the command line, keep what they hold.
  const SimOptions desktop = *parseSimOptions({}, defaultHome, "s.json").options;
  const SimOptions given =
      *parseSimOptions({"--script", "demo.txt", "--home", (root / "mine").string()}, defaultHome,
                       "s.json")
           .options;
  for (const SimOptions& options : {desktop, given}) {
    EXPECT_FALSE(options.freshHome);
    const auto kept = options.home / "Library/Preferences/com.brellow.app.json";
    root.write(std::filesystem::relative(kept, root.path()).string(), "{}");
    EXPECT_EQ(prepareHome(options), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(kept)) << options.home;
  }
}

// A script's local server that sends the request elsewhere: the redirect is refused before
// anything goes there and counts as a transfer refused (127.0.0.2 is this machine too, but no
// address a script may use). One to the same local server is followed.
TEST(SimLocalTransfer, ARedirectToAnotherHostIsRefusedAndRemembered) {
  testing::LocalHttpServer server;
  const std::string elsewhere = "http://127.0.0.2:" + std::to_string(server.port()) + "/m";
  server.serve("/m", testing::LocalHttpServer::Reply("{}"));
  server.serve("/here", testing::LocalHttpServer::Reply::redirect(server.url("/m")));
  server.serve("/away", testing::LocalHttpServer::Reply::redirect(elsewhere));
  CurlWebTransfer network;
  LocalWebTransfer local(network);
  auto fetch = [&](const std::string& path) {
    std::promise<URLTransferResult> reply;
    URLRequest request;
    request.url = server.url(path);
    request.timeoutInterval = 5;
    local.dataTask(request, [&](URLTransferResult result) { reply.set_value(std::move(result)); });
    return reply.get_future().get();
  };
  EXPECT_EQ(fetch("/here").data, "{}");
  EXPECT_TRUE(local.refused().empty());
  const URLTransferResult away = fetch("/away");
  EXPECT_EQ(away.data, std::nullopt);
  EXPECT_EQ(local.refused(), std::vector<std::string>{elsewhere});
}

TEST(SimTranscript, TitlesArePrintedWithTheirControlCharactersEscaped) {
  const std::string hostile = std::string("Inbox\0", 6) + "\a\x1b[31mred\x1b]0;owned\a\xc2\x9b[2J";
  const std::string escaped = "Inbox\\u0000\\u0007\\u001b[31mred\\u001b]0;owned\\u0007\\u009b[2J";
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
  app.userDefaults.set(kHasLaunchedBeforeKey, true);
  dispatch.main().async([&] { app.delegate.applicationDidFinishLaunching(); });
  dispatch.runUntilIdle();
  ScenarioDriver driver(app.desktop, dispatch);
  addHostCommands(driver, app, &dispatch);
  const auto script = parseScenarioScript(
      "move-dock com.apple.Safari\nwait 0.3\nprint preview\nprint state\nthumbnails "
      "com.apple.Safari\n"
      // Expectations that fail say what they found, the title among it.
      "expect cards 1\nexpect z-order \"Weather Forecast\"\n"
      "expect main com.apple.Safari \"Weather Forecast\"\n",
      "transcript.txt", hostVerbs());
  ASSERT_TRUE(script.commands) << script.error;

  CapturedOutput out;
  EXPECT_EQ(driver.run(*script.commands, out), 3);
  const std::string text = out.text();
  const auto control = std::find_if(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\n') || c == 0x7F;
  });
  EXPECT_EQ(control, text.end()) << "a raw control character at byte " << control - text.begin();
  EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos);
  // Each of the three listings and the three failures shows the title, escaped.
  std::size_t shown = 0;
  for (auto at = text.find(escaped); at != std::string::npos; at = text.find(escaped, at + 1))
    ++shown;
  EXPECT_EQ(shown, 6u) << text;
  app.delegate.applicationWillTerminate();
  dispatch.runUntilIdle();
}

}  // namespace
}  // namespace brellow::sim
