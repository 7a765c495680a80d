// The update checker end to end: a real HTTP server on 127.0.0.1, the libcurl transfer, the
// main loop of a RealDispatch showing the alerts on the simulated session's dialogs.

#include "update/update_checker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "update/update_check_session.h"
#include "update/update_manifest.h"

namespace brellow {
namespace {

using testing::LocalHttpServer;
using testing::UpdateCheckSession;
using Reply = LocalHttpServer::Reply;

// The expected texts are spelled out here instead of being taken from the checker, so a change of
// wording there fails these tests.
constexpr const char* defaultNotes =
    "Includes important performance improvements and feature updates.";
constexpr const char* failedMessage =
    "Unable to connect to server. Please check your network settings.";

// Pastes the texts into the JSON without escaping them, so a caller can pass JSON escapes on
// purpose. The extra part must bring its own leading comma: manifest("2", "u", R"(, "a": 1)")
// gives {"version": "2", "download_url": "u", "a": 1}.
std::string manifest(const std::string& version, const std::string& url,
                     const std::string& extra = "") {
  return R"({"version": ")" + version + R"(", "download_url": ")" + url + "\"" + extra + "}";
}

struct Expected {
  std::string title;  // empty: no alert
  std::string message;
  std::vector<std::string> buttons;
};

// The only expectation with two buttons; the parameterised test recognises a new version by that
// count.
Expected newVersion(const std::string& version, const std::string& notes) {
  return {"New version found: " + version, notes, {"Download", "Later"}};
}
// Names the version the session sets as the running one, UpdateCheckSession::runningVersion, and
// must change with it.
Expected upToDate() {
  return {"Up to Date", "Current Brellow version 1.2.0 is the latest.", {"OK"}};
}
Expected parseError() {
  return {"Parse Error", "Server returned an invalid data format.", {"OK"}};
}
Expected checkFailed() {
  return {"Update Check Failed", failedMessage, {"OK"}};
}
Expected noAlert() {
  return {};
}

// One reply of the server and what becomes of it. The name turns into part of the test's name, so
// it must be unique and hold only letters, digits and underscores.
struct ReplyCase {
  std::string name;
  Reply reply;
  Expected manual;      // what a manual check shows
  std::string logLine;  // part of the line the check logs
  double timeoutSeconds = UpdateChecker::requestTimeoutSeconds;
};

// GoogleTest finds this by argument lookup and prints the name for a failed case; without it the
// raw bytes of the struct would be shown.
void PrintTo(const ReplyCase& c, std::ostream* os) {
  *os << c.name;
}

// Pads with spaces behind the closing brace, which JSON allows, so the manifest stays readable at
// exactly the cap. The text must not already be longer than the cap, because the unsigned
// subtraction would wrap.
std::string exactlyOneMiB(std::string json) {
  json.append(UpdateChecker::maximumManifestBytes - json.size(), ' ');
  return json;
}

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::vector<ReplyCase> replyCases() {
  const std::string dmg = "https://downloads.example.com/Brellow-1.3.0.dmg";
  const std::string html = "<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>";
  const std::string tooLong(UpdateChecker::maximumManifestBytes + 1, ' ');
  auto noUrl = [](const std::string& url) {
    return R"({"version": "9.0", "download_url": )" + url + "}";
  };
  return {
      // Good manifests: newer, equal, older.
      {"Newer", Reply(manifest("1.3.0", dmg, R"(, "release_notes": "Faster thumbnails.")")),
       newVersion("1.3.0", "Faster thumbnails."), "Version 1.3.0 is available (running 1.2.0)"},
      {"NewerWithoutNotes", Reply(manifest("1.10", dmg)), newVersion("1.10", defaultNotes),
       "is available"},
      {"NewerWithNotesNotAText", Reply(manifest("2", dmg, R"(, "release_notes": ["a"])")),
       newVersion("2", defaultNotes), "is available"},
      {"NewerOnAnErrorStatus", Reply(manifest("1.3.0", dmg)).withStatus(500),
       newVersion("1.3.0", defaultNotes), "is available"},
      {"NewerOverPlainHttp", Reply(manifest("1.3.0", "http://example.com/b.dmg")),
       newVersion("1.3.0", defaultNotes), "is available"},
      {"Equal", Reply(manifest("1.2.0", dmg)), upToDate(), "1.2.0 is up to date"},
      {"EqualWithFewerPieces", Reply(manifest("1.2", dmg)), upToDate(), "is up to date"},
      {"Older", Reply(manifest("1.1.9", dmg)), upToDate(), "is up to date (latest 1.1.9)"},
      {"PreReleaseOfTheSame", Reply(manifest("1.2.3-beta", dmg)), upToDate(), "is up to date"},
      {"ExactlyAtTheSizeCap", Reply(exactlyOneMiB(manifest("1.3.0", dmg))),
       newVersion("1.3.0", defaultNotes), "is available"},
      // The alert shows at most 64 bytes of the version and 4 KiB of the notes, cut at the
      // start of a character.
      {"HugeVersion", Reply(manifest("1." + std::string(99'998, '9'), dmg)),
       newVersion("1." + std::string(62, '9') + "…", defaultNotes), "is available"},
      {"HugeNotes", Reply(manifest("1.3.0", dmg, R"(, "release_notes": "x)" + repeated("é", 50'000) + "\"")),
       newVersion("1.3.0", "x" + repeated("é", 2047) + "…"), "is available"},
      // Not JSON.
      {"HtmlPage", Reply(html, "text/html"), parseError(), "is not JSON"},
      {"HtmlErrorPage", Reply(html, "text/html").withStatus(404), parseError(), "is not JSON"},
      {"CutShortJson", Reply(R"({"version": "1.3.0", "download_u)"), parseError(), "is not JSON"},
      // JSON, but not a usable manifest: nothing shown, a line in the log.
      {"TopLevelArray", Reply("[" + manifest("9.0", dmg) + "]"), noAlert(), "is not a JSON object"},
      {"TopLevelNumber", Reply("42"), noAlert(), "is not a JSON object"},
      {"TopLevelText", Reply(R"("9.0")"), noAlert(), "is not a JSON object"},
      {"NoVersion", Reply(R"({"download_url": ")" + dmg + "\"}"), noAlert(),
       R"(has no "version" text)"},
      {"VersionIsANumber", Reply(R"({"version": 9.0, "download_url": ")" + dmg + "\"}"), noAlert(),
       R"(has no "version" text)"},
      {"NoDownloadURL", Reply(R"({"version": "9.0"})"), noAlert(), R"(has no "download_url" text)"},
      {"DownloadURLIsNull", Reply(noUrl("null")), noAlert(), R"(has no "download_url" text)"},
      {"DownloadURLNotAnAddress", Reply(noUrl(R"("not an address")")), noAlert(),
       "not an http or https address"},
      {"DownloadURLEmpty", Reply(noUrl(R"("")")), noAlert(), "not an http or https address"},
      {"DownloadURLWithoutHost", Reply(noUrl(R"("https://")")), noAlert(),
       "not an http or https address"},
      // Addresses a browser would not be the one to open.
      {"DownloadURLFile", Reply(noUrl(R"("file:///Applications/Utilities/Terminal.app")")),
       noAlert(), "not an http or https address"},
      {"DownloadURLJavascript", Reply(noUrl(R"x("javascript:alert(1)")x")), noAlert(),
       "not an http or https address"},
      {"DownloadURLCustomScheme", Reply(noUrl(R"("brellow-installer://run?x=1")")), noAlert(),
       "not an http or https address"},
      {"DownloadURLFtp", Reply(noUrl(R"("ftp://example.com/Brellow.dmg")")), noAlert(),
       "not an http or https address"},
      // No data.
      {"EmptyReply", Reply(""), checkFailed(), "Update check failed: empty reply"},
      {"OverTheSizeCap", Reply(tooLong), checkFailed(), "longer than 1048576 bytes"},
      {"OverTheSizeCapStreamed", Reply(tooLong).streamed(), checkFailed(),
       "longer than 1048576 bytes"},
      {"TooSlow", Reply(manifest("1.3.0", dmg)).heldBack(), checkFailed(),
       "Update check failed: ", 0.3},
  };
}

// Empty because the session needs the case's timeout, so each test body builds its own.
class UpdateReplyTest : public ::testing::TestWithParam<ReplyCase> {};

void expectAlert(const std::vector<AlertRequest>& alerts, std::size_t index,
                 const Expected& expected) {
  // A fatal assertion leaves only this helper, not the test that called it, so callers check the
  // number of alerts themselves first. The informational style is expected for failures too.
  ASSERT_GT(alerts.size(), index);
  EXPECT_EQ(alerts[index].title, expected.title);
  EXPECT_EQ(alerts[index].message, expected.message);
  EXPECT_EQ(alerts[index].buttons, expected.buttons);
  EXPECT_EQ(alerts[index].style, AlertStyle::informational);
}

// A manual check shows the case's alert; an automatic one only ever shows a new version.
TEST_P(UpdateReplyTest, ManualAndAutomaticChecks) {
  const ReplyCase& c = GetParam();
  UpdateCheckSession s(c.timeoutSeconds);
  // One answer for each of the two checks below; the second is needed only when the automatic
  // check shows an alert.
  s.desktop.dialogs.queueAlertAnswer(1);  // "Later" (or "OK") for the manual check
  s.desktop.dialogs.queueAlertAnswer(1);
  s.serveManifest(c.reply);

  ASSERT_TRUE(s.check(/*manual=*/true));
  const bool shows = !c.manual.title.empty();
  ASSERT_EQ(s.alerts().size(), shows ? 1u : 0u);
  if (shows) expectAlert(s.alerts(), 0, c.manual);
  // For the cases without an alert this line is the only sign of what was wrong with the manifest.
  EXPECT_NE(s.logText().find(c.logLine), std::string::npos) << s.logText();

  ASSERT_TRUE(s.check(/*manual=*/false));
  // The alerts add up over both checks: "Newer" has 1 and then 2, "Equal" 1 and still 1,
  // "TopLevelNumber" none at all.
  const bool isNewVersion = c.manual.buttons.size() == 2;
  ASSERT_EQ(s.alerts().size(), (shows ? 1u : 0u) + (isNewVersion ? 1u : 0u));
  if (isNewVersion) expectAlert(s.alerts(), 1, c.manual);
  EXPECT_TRUE(s.openedURLs().empty());  // "Later"
}

INSTANTIATE_TEST_SUITE_P(Replies, UpdateReplyTest, ::testing::ValuesIn(replyCases()),
                         [](const auto& info) { return info.param.name; });

TEST(UpdateCheckerTest, ClosedPortFailsTheManualCheckOnly) {
  UpdateCheckSession s;
  // Replaces the checker the session made for its own server with one whose port nobody listens
  // on.
  s.makeChecker("http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) +
                    UpdateCheckSession::manifestPath,
                UpdateChecker::requestTimeoutSeconds);
  // The automatic check goes first, so that the empty list speaks for it alone; the one alert
  // afterwards must then come from the manual check.
  ASSERT_TRUE(s.check(/*manual=*/false));
  EXPECT_TRUE(s.alerts().empty());
  ASSERT_TRUE(s.check(/*manual=*/true));
  ASSERT_EQ(s.alerts().size(), 1u);
  expectAlert(s.alerts(), 0, checkFailed());
  EXPECT_NE(s.logText().find("⚠️ [UpdateChecker] Update check failed: "), std::string::npos);
}

// One GET of the manifest path, 5 s, never answered from a cache, at most 1 MiB.
TEST(UpdateCheckerTest, RequestsTheManifestFromTheServerEveryTime) {
  UpdateCheckSession s;
  s.serveManifest(manifest("1.2.0", "https://example.com/b.dmg"));
  ASSERT_TRUE(s.check(true));
  ASSERT_TRUE(s.check(true));

  ASSERT_EQ(s.transfer.requests().size(), 2u);
  // A copy, because requests() returns a new vector that is gone at the end of the statement.
  const URLRequest request = s.transfer.requests()[0];
  EXPECT_EQ(request.url, s.server.url("/brellow/updates/version.json"));
  EXPECT_EQ(request.timeoutInterval, 5.0);
  EXPECT_EQ(request.cachePolicy, URLRequestCachePolicy::reloadIgnoringLocalAndRemoteCacheData);
  // 1 << 20 is 1048576, the number in the "longer than" log lines of the reply cases.
  EXPECT_EQ(request.maximumResponseBytes, 1u << 20);

  // The checks above cover what the checker asked for; these cover what reached the server after
  // curl had turned the policy into headers.
  const auto received = s.server.requests();
  ASSERT_EQ(received.size(), 2u);
  for (const auto& r : received) {
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, "/brellow/updates/version.json");
    EXPECT_EQ(r.header("Cache-Control"), "no-cache");
  }
  EXPECT_EQ(s.alerts().size(), 2u);
}

TEST(UpdateCheckerTest, DownloadOpensTheAddressAndLaterDoesNot) {
  UpdateCheckSession s;
  const std::string dmg = "https://downloads.example.com/Brellow-2.0.dmg";
  s.serveManifest(manifest("2.0", dmg));
  // An answer is the index of a button in the alert: 0 is "Download", 1 is "Later".
  s.desktop.dialogs.queueAlertAnswer(1);  // Later
  ASSERT_TRUE(s.check(false));
  EXPECT_TRUE(s.openedURLs().empty());
  s.desktop.dialogs.queueAlertAnswer(0);  // Download
  ASSERT_TRUE(s.check(false));
  EXPECT_EQ(s.openedURLs(), std::vector<std::string>{dmg});
  // Each alert brought the application to the front first, ignoring other applications.
  EXPECT_EQ(s.application.activations(), (std::vector<bool>{true, true}));
}

// The alert is safe whoever calls it: only an http or https address is opened.
TEST(UpdateCheckerTest, ShowUpdateAlertOpensOnlyWebAddresses) {
  // No manifest is served and no loop is run: the alert is called directly, past the address check
  // that a manifest goes through.
  UpdateCheckSession s;
  for (const char* url :
       {"javascript:alert(1)", "file:///etc/passwd", "brellow://x", "HTTPS://Example.com/b.dmg"}) {
    s.desktop.dialogs.queueAlertAnswer(0);
    s.checker->showUpdateAlert("9.0", "Notes", url);
  }
  // All four alerts are shown and answered with "Download", but only the last address is opened.
  // Its scheme is accepted in capitals, and the address is passed on as it was written.
  EXPECT_EQ(s.openedURLs(), std::vector<std::string>{"HTTPS://Example.com/b.dmg"});
  EXPECT_EQ(s.alerts().size(), 4u);
}

TEST(UpdateCheckerTest, WithoutAShortVersionTheRunningVersionIs100) {
  UpdateCheckSession s;
  // Removes the version the session's constructor had set. The checker already exists by now, so
  // this also shows that it reads the running version at the check and not when it is built.
  s.application.setInfoDictionaryString(SimCurrentApplication::shortVersionKey, std::nullopt);
  // Against the fallback 1.0.0, "1.0" is equal and gives "Up to Date", while "1.0.1" below is one
  // step newer.
  s.serveManifest(manifest("1.0", "https://example.com/b.dmg"));
  ASSERT_TRUE(s.check(true));
  s.serveManifest(manifest("1.0.1", "https://example.com/b.dmg"));
  ASSERT_TRUE(s.check(true));
  ASSERT_EQ(s.alerts().size(), 2u);
  EXPECT_EQ(s.alerts()[0].message, "Current Brellow version 1.0.0 is the latest.");
  EXPECT_EQ(s.alerts()[1].title, "New version found: 1.0.1");
}

TEST(UpdateCheckerTest, AlertsSpeakTheCurrentLanguage) {
  // No language is set, so the Chinese texts follow from the session's locale alone.
  UpdateCheckSession s(UpdateChecker::requestTimeoutSeconds, "zh_CN");
  s.serveManifest(manifest("1.2.0", "https://example.com/b.dmg"));
  ASSERT_TRUE(s.check(true));
  s.serveManifest(manifest("1.3", "https://example.com/b.dmg"));
  ASSERT_TRUE(s.check(true));
  s.serveManifest(Reply("<html></html>", "text/html"));
  ASSERT_TRUE(s.check(true));
  s.serveManifest(Reply(""));
  ASSERT_TRUE(s.check(true));
  // Switched while the application runs: the next alert follows at once.
  s.settings.setLanguage(AppLanguage::english);
  s.serveManifest(manifest("1.2.0", "https://example.com/b.dmg"));
  ASSERT_TRUE(s.check(true));

  // The alerts are in the order of the checks: equal, newer, not JSON, empty, and equal again
  // after the switch to English.
  const auto alerts = s.alerts();
  ASSERT_EQ(alerts.size(), 5u);
  EXPECT_EQ(alerts[0].title, "已是最新版本");
  EXPECT_EQ(alerts[0].message, "当前 Brellow 版本 1.2.0 已经是最新版。");
  EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"确定"});
  EXPECT_EQ(alerts[1].title, "发现新版本: 1.3");
  EXPECT_EQ(alerts[1].message, "包含重要的性能改进与功能更新。");
  EXPECT_EQ(alerts[1].buttons, (std::vector<std::string>{"前往下载", "稍后"}));
  EXPECT_EQ(alerts[2].title, "解析失败");
  EXPECT_EQ(alerts[2].message, "服务器返回的数据格式不正确。");
  EXPECT_EQ(alerts[3].title, "检查更新失败");
  EXPECT_EQ(alerts[3].message, "无法连接到服务器，请检查网络设置。");
  EXPECT_EQ(alerts[4].title, "Up to Date");
}

// Two quick clicks: two requests, two alerts, one after the other.
TEST(UpdateCheckerTest, TwoQuickChecksShowTwoAlerts) {
  UpdateCheckSession s;
  s.serveManifest(manifest("1.1", "https://example.com/b.dmg"));
  // The main loop does not run between the two calls, so the second check starts before the first
  // one's alert can have been shown.
  s.checker->checkForUpdates(true);
  s.checker->checkForUpdates(true);
  // Each finished transfer stops the main loop, so waitForChecks runs it again until both have
  // been counted.
  ASSERT_TRUE(s.waitForChecks(2));
  ASSERT_EQ(s.alerts().size(), 2u);
  EXPECT_EQ(s.alerts()[0].title, "Up to Date");
  EXPECT_EQ(s.alerts()[1].title, "Up to Date");
}

// A reply that arrives after the checker is gone shows nothing and touches nothing.
TEST(UpdateCheckerTest, ReplyAfterTheCheckerIsGoneDoesNothing) {
  UpdateCheckSession s;
  // A newer version, which would show an alert even for an automatic check if the checker were
  // still there.
  s.serveManifest(manifest("9.0", "https://example.com/b.dmg"));
  s.checker->checkForUpdates(true);
  s.checker.reset();
  // The transfer belongs to the session and not to the checker, so it still counts the reply, and
  // the wait ends without a checker.
  ASSERT_TRUE(s.waitForChecks(1));
  EXPECT_TRUE(s.alerts().empty());
}

// A transfer that keeps its completion for the test to call from a thread of its own.
class HeldTransfer final : public WebTransfer {
 public:
  void dataTask(const URLRequest&, Completion completion) override {
    completion_ = std::move(completion);
  }
  Completion completion_;
};

// This application, whose version read (done while the reply is handled) waits until the test
// lets it go.
class GatedApplication final : public CurrentApplication {
 public:
  void activate(bool) override {}
  std::optional<std::string> infoDictionaryString(const std::string&) const override {
    entered_.set_value();
    gate_.get_future().wait();
    return "1.2.0";
  }
  ImageRef imageNamed(const std::string&) const override { return nullptr; }

  mutable std::promise<void> entered_, gate_;
};

// The reply is handled on the transfer's thread, which logs through the logger and reads the
// application: destroying the checker meanwhile waits for that to end, so nothing it uses can
// be gone under it.
TEST(UpdateCheckerTest, DestroyingTheCheckerWaitsForTheReplyBeingHandled) {
  UpdateCheckSession s;
  HeldTransfer transfer;
  GatedApplication application;
  auto checker = std::make_unique<UpdateChecker>(
      UpdateChecker::Dependencies{s.dispatch, transfer, s.desktop.dialogs, s.desktop.workspace,
                                  application, s.settings, s.log},
      s.server.url(UpdateCheckSession::manifestPath));
  checker->checkForUpdates(true);
  ASSERT_TRUE(transfer.completion_);
  std::thread reply([&] {
    transfer.completion_(
        URLTransferResult{.data = manifest("9.0", "https://example.com/b.dmg"),
                          .statusCode = 200,
                          .error = std::nullopt});
  });
  application.entered_.get_future().wait();

  auto destroyed = std::async(std::launch::async, [&] { checker.reset(); });
  // Only a checker that does not wait returns while the reply is still being handled.
  EXPECT_EQ(destroyed.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
      << "the checker was gone while its reply was being handled";
  application.gate_.set_value();
  destroyed.get();
  reply.join();

  // Its alert, queued to the main thread, finds the checker gone.
  s.dispatch.mainLoop().runFor(0.05);
  EXPECT_TRUE(s.alerts().empty());
}

// A server's text in a log line stays one short line.
TEST(UpdateCheckerTest, ServerTextIsLoggedOnOneShortLine) {
  UpdateCheckSession s;
  // The doubled backslash puts the two characters \n into the JSON, which its parser turns into a
  // real line break: the version then tries to begin a log line of its own. The 200 letters behind
  // it test the length.
  const std::string forged =
      "9.0\\n[00:00:00] 🚀 Application launched successfully" + std::string(200, 'x');
  s.serveManifest(manifest(forged, "https://example.com/b.dmg"));
  ASSERT_TRUE(s.check(false));
  const std::string log = s.logText();
  // The line break has become a question mark, so both halves of the text stand on the same line.
  const auto line = log.find("✅ [UpdateChecker] Version 9.0?[00:00:00]");
  ASSERT_NE(line, std::string::npos) << log;
  const std::string rest = log.substr(line, log.find('\n', line) - line);
  // The version alone is longer than 200 bytes, so this holds only if it was cut.
  EXPECT_LT(rest.size(), 200u);
  EXPECT_EQ(log.find("\n[00:00:00] 🚀"), std::string::npos);
}

TEST(UpdateCheckerTest, DefaultEndpointIsTheBuildsServerWithTheManifestPath) {
  const std::string url = UpdateChecker::defaultUpdateInfoURL();
  EXPECT_TRUE(isWebAddress(url)) << url;
  EXPECT_TRUE(url.ends_with("/brellow/updates/version.json")) << url;
  // Catches a server address ending in a slash that was joined to a path beginning with one.
  EXPECT_EQ(url.find("//brellow/updates"), std::string::npos) << url;
}

}  // namespace
}  // namespace brellow
