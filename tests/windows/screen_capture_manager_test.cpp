// Window capture on a simulated session: the private option sets in order, the public
// fallback with the window-list frame, images sized in points of the main screen, the
// permission and its request, and captures from several threads at once.
#include "windows/screen_capture_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/real_dispatch.h"
#include "diagnostics/debug_logger.h"
#include "platform/posix/captured_output.h"
#include "platform/sim/control/sim_session_control.h"
#include "support/test_platform.h"

namespace brellow {
namespace {

constexpr const char* kSettingsPage =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";

// The window server of the session, with every call it is asked written down.
class RecordingWindowServer final : public WindowServer {
 public:
  // Keeps a reference, so the wrapped server has to outlive this object.
  explicit RecordingWindowServer(WindowServer& inner) : inner_(inner) {}

  // The call is written down before it is passed on, so an attempt that fails is in the list as
  // well.
  CFDictionaryList copyWindowInfo(std::uint32_t option, std::uint32_t window) override {
    record("list " + std::to_string(option) + " #" + std::to_string(window));
    return inner_.copyWindowInfo(option, window);
  }
  // Passed on without a record, like the two permission calls below, so the lists compared in the
  // tests hold just window-list and capture calls.
  std::int32_t mainConnectionID() override { return inner_.mainConnectionID(); }
  std::optional<std::vector<ImageRef>> hwCaptureWindowList(std::int32_t connection,
                                                           std::uint32_t window,
                                                           std::uint32_t options) override {
    // Room enough: "private 0x" takes 10 characters, a 32-bit value at most 8 hex digits, and the
    // end mark one, 19 in all.
    char text[32];
    std::snprintf(text, sizeof text, "private 0x%X", options);
    record(text);
    return inner_.hwCaptureWindowList(connection, window, options);
  }
  ImageRef createWindowListImage(const GlobalRect& frame, std::uint32_t listOption,
                                 std::uint32_t window, std::uint32_t imageOption) override {
    char text[128];
    // %g writes a whole number without decimals, so a frame reads (40, 60, 400, 300).
    std::snprintf(text, sizeof text, "public %u #%u %u (%g, %g, %g, %g)", listOption, window,
                  imageOption, frame.minX(), frame.minY(), frame.width(), frame.height());
    record(text);
    return inner_.createWindowListImage(frame, listOption, window, imageOption);
  }
  ImageRef captureWindowImage(std::uint32_t window, int width, int height) override {
    record("sized #" + std::to_string(window) + " " + std::to_string(width) + "x" +
           std::to_string(height));
    return inner_.captureWindowImage(window, width, height);
  }
  bool preflightScreenCaptureAccess() override { return inner_.preflightScreenCaptureAccess(); }
  bool requestScreenCaptureAccess() override { return inner_.requestScreenCaptureAccess(); }

  // Hands over the calls and leaves the list empty, so the next case starts from nothing.
  std::vector<std::string> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(calls_, {});
  }

 private:
  // The lock lets calls from different threads be recorded; take() uses the same one.
  void record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  WindowServer& inner_;
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

// Screens with no display at all.
class NoScreens final : public Screens {
 public:
  std::optional<ScreenInfo> mainScreen() override { return std::nullopt; }
  std::vector<ScreenInfo> screens() override { return {}; }
  ScreenPoint mouseLocation() override { return {}; }
};

// The session the tests here start from: one 1440 by 900 screen, the permission granted, and a
// window of 400 by 300 points that lies wholly on that screen. At the default scale of 2 its image
// is 800 by 600 pixels, the numbers expected below.
SimSessionConfig editorSession(double scale = 2.0) {
  SimApplicationSpec editor;
  editor.bundleId = "com.test.Editor";
  editor.name = "Editor";
  SimWindowSpec window;
  window.title = "Draft";
  window.frame = GlobalRect(40, 60, 400, 300);
  editor.windows = {window};
  SimSessionConfig config;
  config.screens = {SimScreenSpec{{1440, 900}, scale}};
  config.applications = {editor};
  config.screenRecordingGranted = true;
  // These tests grant the permission while the manager runs to see what it does then.
  config.macOS.screenRecordingNeedsRelaunch = false;
  return config;
}

// The manager is built from the platform, the logger and the recording server, so it is declared
// after them and destroyed before them.
struct CaptureTest : ::testing::Test {
  testing::TestPlatform p{editorSession()};
  DebugLogger logger{p.dispatch, p.output, p.home.path()};
  RecordingWindowServer windowServer{p.desktop.windowServer};
  std::unique_ptr<ScreenCaptureManager> manager = std::make_unique<ScreenCaptureManager>(
      p.dispatch, windowServer, p.desktop.screens, p.desktop.workspace, logger);
  // The number is assigned by the session, so it is looked up by application and title. The result
  // is used unchecked: the window has to be in editorSession.
  const std::uint32_t draft = p.session.findWindow("com.test.Editor", "Draft")->number;
  std::size_t linesSeen = 0;

  // The messages logged since the last call, without their time stamps.
  std::vector<std::string> newMessages() {
    // Makes sure that what was logged has reached the output before it is read.
    logger.flush();
    const auto lines = p.output.lines();
    std::vector<std::string> out;
    for (std::size_t i = linesSeen; i < lines.size(); ++i) {
      const auto close = lines[i].find("] ");
      if (lines[i].starts_with('[') && close != std::string::npos)
        out.push_back(lines[i].substr(close + 2));
    }
    // Moves the mark forward, so a message is returned by one call and not repeated by the next.
    linesSeen = lines.size();
    return out;
  }
  void SetUp() override {
    logger.start();
    newMessages();  // the logger's own start-up lines
  }
};

// An attempt is made only after the one before it has failed: private 0x900, 0xA00, 0x800, then
// the window list for the frame, then the public call with that frame. The recorded calls prove
// both the order and that a success ends the sequence.
TEST_F(CaptureTest, PrivateOptionSetsInOrderThenThePublicCallWithTheListedFrame) {
  const std::string fallback = "⚠️ Fallback to CGWindowListCreateImage for window " +
                               std::to_string(draft) + " (Scale: 2.0)";
  const std::string failed = "⚠️ Failed to capture window " + std::to_string(draft);
  const std::string list = "list 8 #" + std::to_string(draft);
  // The frame is the one editorSession gave the window, obtained through the list call just
  // before; captureWindow is passed a number and no frame.
  const std::string publicCall = "public 8 #" + std::to_string(draft) + " 9 (40, 60, 400, 300)";
  struct Case {
    const char* name;
    std::vector<std::uint32_t> failing;  // private option sets that fail
    // When this is set, the private option sets all fail and the list above is left empty.
    bool allPrivateFail;
    bool publicFails;
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    bool captured;
  } cases[] = {
      {"first set works", {}, false, false, {"private 0x900"}, {}, true},
      {"second set works", {0x900}, false, false, {"private 0x900", "private 0xA00"}, {}, true},
      {"third set works",
       {0x900, 0xA00},
       false,
       false,
       {"private 0x900", "private 0xA00", "private 0x800"},
       {},
       true},
      {"public fallback",
       {},
       true,
       false,
       {"private 0x900", "private 0xA00", "private 0x800", list, publicCall},
       {fallback},
       true},
      {"every call fails",
       {},
       true,
       true,
       {"private 0x900", "private 0xA00", "private 0x800", list, publicCall},
       {fallback, failed},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both kinds of failure are set anew for each case, so nothing carries over from the case
    // before.
    p.control.setPrivateCaptureFailure(c.allPrivateFail, c.failing);
    p.control.setPublicCaptureFails(c.publicFails);
    // The session's count keeps growing, so the case is judged by the difference. A failed attempt
    // does not count: the third option set gives 1, not 3.
    const int capturesBefore = p.control.captureCount();

    ImageRef image = manager->captureWindow(draft);

    EXPECT_EQ(windowServer.take(), c.calls);
    EXPECT_EQ(newMessages(), c.messages);
    // ASSERT and not EXPECT: if the image is not as expected, the checks below would have nothing
    // sound to work on.
    ASSERT_EQ(image != nullptr, c.captured);
    EXPECT_EQ(p.control.captureCount() - capturesBefore, c.captured ? 1 : 0);
    if (image) {
      // 400 by 300 points at scale 2 give 800 by 600 pixels, and the point size is the window's
      // own again.
      EXPECT_EQ(image->width, 800);
      EXPECT_EQ(image->height, 600);
      EXPECT_EQ(image->pointSize, (Size{400, 300}));
    }
  }
}

TEST_F(CaptureTest, AWindowTheListNoLongerDescribesGivesNothingAfterTheFallbackLine) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, because the lambdas capture nothing and get what they
    // change as arguments.
    void (*breakWindow)(SimSessionControl&, std::uint32_t);
  } cases[] = {
      // The private calls find no window, the list has none either.
      {"closed between listing and capture",
       [](SimSessionControl& s, std::uint32_t n) { s.closeOnNextCapture(n); }},
      // The private calls fail; the list has the window but no frame for the public call.
      {"listed without bounds",
       [](SimSessionControl& s, std::uint32_t n) {
         s.setPrivateCaptureFailure(true);
         s.setWindowKeyFault(n, std::string(kCGWindowBounds), SimKeyFault::missing);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Breaking a window leaves its mark on the session, so each case gets a platform of its own.
    testing::TestPlatform fresh(editorSession());
    DebugLogger log(fresh.dispatch, fresh.output, fresh.home.path());
    log.start();
    ScreenCaptureManager capture(fresh.dispatch, fresh.desktop.windowServer, fresh.desktop.screens,
                                 fresh.desktop.workspace, log);
    const std::uint32_t n = fresh.session.findWindow("com.test.Editor", "Draft")->number;
    c.breakWindow(fresh.control, n);

    EXPECT_EQ(capture.captureWindow(n), nullptr);
    log.flush();
    const std::string text = fresh.output.text();
    EXPECT_NE(text.find("⚠️ Fallback to CGWindowListCreateImage for window " +
                        std::to_string(n) + " (Scale: 2.0)"),
              std::string::npos);
    // The failure line belongs to a public call that was made and gave no image. Here there is no
    // frame to make it with, so the capture ends earlier, with the fallback line alone.
    EXPECT_EQ(text.find("⚠️ Failed to capture window"), std::string::npos);
    EXPECT_EQ(fresh.control.captureCount(), 0);
  }
}

// A Retina main screen with a 1x display to its right: each window is captured at the scale of
// the screen holding most of it, and its image keeps the window's size in points (a thumbnail
// made from it keeps its size and shape).
TEST(CaptureOnScreens, AWindowKeepsItsSizeInPointsOnAScreenOfAnotherScale) {
  // The main screen covers x from 0 to 1440 and the second one starts there. "Across" runs from
  // 1300 to 1700: 140 points on the main screen and 260 on the other, so it is drawn at scale 1.
  SimSessionConfig config = editorSession(2.0);
  SimScreenSpec right({1920, 1080}, 1.0);
  config.screens.push_back(right);
  struct Case {
    const char* title;
    GlobalRect frame;
    // The window's 400 points times the scale of its screen: 800 at 2x, 400 at 1x.
    int pixelWidth;
  } cases[] = {
      {"Main", GlobalRect(40, 60, 400, 300), 800},
      {"Right", GlobalRect(1600, 100, 400, 300), 400},
      {"Across", GlobalRect(1300, 100, 400, 300), 400},  // 140 points on the main screen
  };
  // Removes the "Draft" window; the three windows of the table take its place.
  config.applications[0].windows.clear();
  for (const Case& c : cases) {
    SimWindowSpec w;
    w.title = c.title;
    w.frame = c.frame;
    config.applications[0].windows.push_back(w);
  }
  // The private and the public call must agree on scale and size, so the windows go through both.
  for (const bool privateFails : {false, true}) {
    testing::TestPlatform p(config);
    p.control.setPrivateCaptureFailure(privateFails);
    DebugLogger log(p.dispatch, p.output, p.home.path());
    ScreenCaptureManager capture(p.dispatch, p.desktop.windowServer, p.desktop.screens,
                                 p.desktop.workspace, log);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.title) + (privateFails ? ", public call" : ", private call"));
      const std::uint32_t n = p.session.findWindow("com.test.Editor", c.title)->number;
      const ImageRef image = capture.captureWindow(n);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->width, c.pixelWidth);
      // Dividing by the main screen's scale would be wrong for "Right": 400 pixels / 2 gives 200
      // points, half the window's width.
      EXPECT_EQ(image->pointSize, c.frame.size);
    }
  }
}

TEST_F(CaptureTest, WithoutThePermissionNothingIsCaptured) {
  p.control.setScreenRecordingGranted(false);
  EXPECT_FALSE(manager->hasScreenCapturePermission());
  EXPECT_EQ(manager->captureWindow(draft), nullptr);
  // The form that is given a frame needs no window list, yet it must stop at the permission too
  // and log the same line.
  EXPECT_EQ(manager->captureWindow(draft, GlobalRect(40, 60, 400, 300)), nullptr);
  EXPECT_EQ(newMessages(), (std::vector<std::string>{"❌ Cannot capture window: no permission",
                                                     "❌ Cannot capture window: no permission"}));
  // The refusal comes before the window server is asked for a list or an image. The permission
  // query itself is not recorded.
  EXPECT_TRUE(windowServer.take().empty());
  EXPECT_EQ(p.control.captureCount(), 0);

  // The same manager has to see the grant, so an earlier refusal must not be remembered as final.
  p.control.setScreenRecordingGranted(true);
  EXPECT_TRUE(manager->hasScreenCapturePermission());
  EXPECT_NE(manager->captureWindow(draft), nullptr);
}

TEST_F(CaptureTest, RequestOpensTheSettingsPageASecondLaterOnlyWhenStillNotGranted) {
  struct Case {
    const char* name;
    bool grantedMeanwhile;
    bool managerGone;
    std::vector<std::string> opened;
    std::vector<std::string> messages;
  } cases[] = {
      {"still denied",
       false,
       false,
       {kSettingsPage},
       {"🔐 Requesting screen capture permission...",
        "📱 Opening Privacy Settings for Screen Recording..."}},
      {"granted within the second", true, false, {}, {"🔐 Requesting screen capture permission..."}},
      {"manager gone", false, true, {}, {"🔐 Requesting screen capture permission..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestPlatform fresh(editorSession());
    fresh.control.setScreenRecordingGranted(false);
    DebugLogger log(fresh.dispatch, fresh.output, fresh.home.path());
    log.start();
    auto capture =
        std::make_unique<ScreenCaptureManager>(fresh.dispatch, fresh.desktop.windowServer,
                                               fresh.desktop.screens, fresh.desktop.workspace, log);
    log.flush();
    // The lines up to here come from starting up; the messages are read from this position on.
    const std::size_t startLines = fresh.output.lines().size();

    capture->requestPermission();
    // The system's request goes out at once; just the opening of the settings page waits.
    EXPECT_EQ(fresh.control.screenRecordingRequestCount(), 1);
    // Stops a millisecond short of the full second, so a page opened too early is caught. The
    // 0.001 below completes the second and catches one opened too late.
    fresh.dispatch.advance(0.999);
    EXPECT_TRUE(fresh.control.openedURLs().empty());
    // The change falls between request and check, so the permission has to be asked for again when
    // the second is over.
    if (c.grantedMeanwhile) fresh.control.setScreenRecordingGranted(true);
    // The delayed step is still queued when the manager goes; it must then neither open the page
    // nor log.
    if (c.managerGone) capture.reset();
    fresh.dispatch.advance(0.001);
    EXPECT_EQ(fresh.control.openedURLs(), c.opened);

    log.flush();
    std::vector<std::string> messages;
    const auto lines = fresh.output.lines();
    for (std::size_t i = startLines; i < lines.size(); ++i)
      messages.push_back(lines[i].substr(lines[i].find("] ") + 2));
    EXPECT_EQ(messages, c.messages);
  }
}

// The backing scale of the main screen sets the images' size in points and is what the
// fallback line reports; without a main screen it is 1.0.
struct ScaleCase {
  double sessionScale;
  bool mainScreen;
  // The scale as the fallback line writes it, with one decimal: 2.0 and not 2.
  const char* written;
  int pixelWidth, pixelHeight;
  Size points;
};

class CaptureScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// Pixels follow the scale the session draws at, points the main screen's scale. At 1.5, 400 by 300
// points become 600 by 450 pixels, and 600 / 1.5 is 400 again. Without a main screen the divisor
// is 1.0, so 800 pixels count as 800 points.
TEST_P(CaptureScaleTest, ImagesAreSizedInPointsOfTheMainScreen) {
  const ScaleCase& c = GetParam();
  testing::TestPlatform p(editorSession(c.sessionScale));
  DebugLogger log(p.dispatch, p.output, p.home.path());
  log.start();
  NoScreens noScreens;
  // The two objects have different types, so one is cast to the common base to give the
  // conditional a single type. The result refers to the chosen object; nothing is copied.
  Screens& screens = c.mainScreen ? static_cast<Screens&>(p.desktop.screens) : noScreens;
  ScreenCaptureManager capture(p.dispatch, p.desktop.windowServer, screens, p.desktop.workspace,
                               log);
  const std::uint32_t n = p.session.findWindow("com.test.Editor", "Draft")->number;

  // The second round forces the public call, and it is from there that the fallback line checked
  // at the end comes.
  for (bool fallback : {false, true}) {
    SCOPED_TRACE(fallback ? "public call" : "private call");
    p.control.setPrivateCaptureFailure(fallback);
    ImageRef image = capture.captureWindow(n);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, c.pixelWidth);
    EXPECT_EQ(image->height, c.pixelHeight);
    EXPECT_EQ(image->pointSize, c.points);
  }
  log.flush();
  EXPECT_NE(p.output.text().find("⚠️ Fallback to CGWindowListCreateImage for window " +
                                 std::to_string(n) + " (Scale: " + c.written + ")"),
            std::string::npos)
      << p.output.text();
}

INSTANTIATE_TEST_SUITE_P(Scales, CaptureScaleTest,
                         ::testing::Values(ScaleCase{2.0, true, "2.0", 800, 600, {400, 300}},
                                           ScaleCase{1.0, true, "1.0", 400, 300, {400, 300}},
                                           ScaleCase{1.5, true, "1.5", 600, 450, {400, 300}},
                                           // The window server still draws at 2; the points follow
                                           // the missing screen's 1.0.
                                           ScaleCase{2.0, false, "1.0", 800, 600, {800, 600}}),
                         [](const auto& info) {
                           // The prefix keeps the names apart, since two cases are written "1.0":
                           // they become Scale1_0 and NoMainScreen1_0.
                           std::string name =
                               std::string(info.param.mainScreen ? "Scale" : "NoMainScreen") +
                               info.param.written;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the dot has to go.
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

// captureWindow from several threads at once (the large preview captures on a background
// queue while the main thread makes thumbnails), all the way to the public call and its log
// line, so every step runs concurrently.
TEST(CaptureThreads, CapturesFromSeveralThreadsAtOnce) {
  RealDispatch dispatch;
  CapturedOutput output;
  testing::TempHome home;
  SimDesktop desktop(dispatch, editorSession());
  SimSessionControl control{desktop.session};
  DebugLogger log(dispatch, output, home.path());
  log.start();
  ScreenCaptureManager capture(dispatch, desktop.windowServer, desktop.screens, desktop.workspace,
                               log);
  const std::uint32_t n = desktop.session.findWindow("com.test.Editor", "Draft")->number;
  // Makes the private attempts fail, so the threads also meet in the window list, the public call
  // and the logger.
  control.setPrivateCaptureFailure(true);

  constexpr int kThreads = 4, kCaptures = 25;
  // Atomic because the threads add to it at the same time; it is compared once they have been
  // joined.
  std::atomic<int> captured{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kCaptures; ++i) {
        ImageRef image = capture.captureWindow(n);
        // An image with a wrong size is not counted, so a mix-up between threads shows in the
        // total as well as a missing image does.
        if (image && image->pointSize == Size{400, 300}) captured.fetch_add(1);
      }
    });
  }
  // The threads use the locals above by reference, so they have to end before the results are read
  // and the locals destroyed.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(captured.load(), kThreads * kCaptures);
  // 4 * 25 = 100 captures on the session's side too: the failed private attempts add nothing and
  // no capture is lost or made twice.
  EXPECT_EQ(control.captureCount(), kThreads * kCaptures);
}

}  // namespace
}  // namespace brellow
