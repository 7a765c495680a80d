#include "platform/sim/seams/sim_window_server.h"

#include <gtest/gtest.h>

#include "default_session.h"
#include "platform/sim/control/sim_session_control.h"

namespace brellow {
namespace {

using testing::defaultSessionConfig;

struct WindowServerTest : ::testing::Test {
  SimSession session{defaultSessionConfig()};
  SimSessionControl control{session};
  SimWindowServer server{session};

  // A window that is not found is recorded as a non-fatal failure and becomes 0, so the calling
  // test runs on and may report further failures that follow from this one.
  std::uint32_t number(std::string_view bundleId, std::string_view title) {
    auto w = session.findWindow(bundleId, title);
    EXPECT_TRUE(w) << title;
    return w ? w->number : 0;
  }
  static std::vector<std::uint32_t> numbers(const std::vector<CFDictionary>& list) {
    std::vector<std::uint32_t> result;
    // Dereferences without a check, so each listed dictionary must hold a convertible number under
    // kCGWindowNumber.
    for (const auto& d : list) result.push_back(*cfNumber(d, kCGWindowNumber)->asUInt32());
    return result;
  }
};

TEST_F(WindowServerTest, ListOptionsChooseWhichWindowsAndInWhatOrder) {
  auto all = server.copyWindowInfo(kCGWindowListOptionAll, 0);
  auto onScreen = server.copyWindowInfo(0x11, 0);
  ASSERT_TRUE(all && onScreen);
  // On-screen windows front to back, then the desktop elements, then the off-screen ones.
  bool seenOffScreen = false;
  for (const auto& d : *all) {
    const bool on = cfBool(d, kCGWindowIsOnscreen).value_or(false);
    EXPECT_FALSE(on && seenOffScreen);
    seenOffScreen = seenOffScreen || !on;
  }
  const auto minimized = number("com.apple.TextEdit", "Draft Letter.rtf");
  const auto listed = numbers(*all);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), minimized), 1);
  for (const auto& d : *onScreen) {
    EXPECT_EQ(cfBool(d, kCGWindowIsOnscreen), true);
    EXPECT_GT(cfNumber(d, kCGWindowLayer)->asInt64(), -1000);  // no desktop elements
  }
  EXPECT_LT(onScreen->size(), all->size());

  const auto apple = number("com.apple.Safari", "Apple");
  auto one = server.copyWindowInfo(kCGWindowListOptionIncludingWindow, apple);
  ASSERT_TRUE(one);
  EXPECT_EQ(numbers(*one), std::vector<std::uint32_t>{apple});
  const CFDictionary& d = one->front();
  EXPECT_EQ(cfString(d, kCGWindowOwnerName), "Safari");
  EXPECT_EQ(cfString(d, kCGWindowName), "Apple");
  EXPECT_EQ(cfNumber(d, kCGWindowOwnerPID)->asInt32(), 612);
  EXPECT_TRUE(
      cfNumber(cfDictionary(d, kCGWindowBounds) ? *cfDictionary(d, kCGWindowBounds) : d, "Width")
          ->isFloat);
  EXPECT_EQ(cfBounds(d, kCGWindowBounds), GlobalRect(100, 40, 1100, 740));

  control.setWindowListAvailable(false);
  EXPECT_FALSE(server.copyWindowInfo(0, 0));
}

// A list is made once per state of the session: asking again, or capturing a window (which
// changes nothing), hands out the same list; a change makes a new one that shows it.
TEST_F(WindowServerTest, TheListIsKeptUntilTheSessionChanges) {
  const auto first = server.copyWindowInfo(kCGWindowListOptionAll, 0);
  const auto apple = number("com.apple.Safari", "Apple");
  EXPECT_EQ(server.copyWindowInfo(kCGWindowListOptionAll, 0), first);
  ASSERT_TRUE(server.hwCaptureWindowList(SimSession::kConnectionId, apple, 0x900));
  EXPECT_EQ(server.copyWindowInfo(kCGWindowListOptionAll, 0), first) << "a capture";
  EXPECT_EQ(server.copyWindowInfo(kCGWindowListOptionIncludingWindow, 5).get()->size(), 1u)
      << "the menu bar's window alone";
  EXPECT_TRUE(server.copyWindowInfo(kCGWindowListOptionIncludingWindow, 99999)->empty());

  ASSERT_TRUE(session.setWindowMinimized(apple, true));
  const auto after = server.copyWindowInfo(kCGWindowListOptionAll, 0);
  EXPECT_NE(after, first);
  const auto row = std::find_if(after->begin(), after->end(), [&](const CFDictionary& d) {
    return cfNumber(d, kCGWindowNumber)->asUInt32() == apple;
  });
  ASSERT_NE(row, after->end());
  EXPECT_EQ(cfBool(*row, kCGWindowIsOnscreen).value_or(false), false);
}

TEST_F(WindowServerTest, KeyFaultsDropAKeyOrChangeItsType) {
  const auto apple = number("com.apple.Safari", "Apple");
  control.setWindowKeyFault(apple, std::string(kCGWindowBounds), SimKeyFault::missing);
  control.setWindowKeyFault(apple, std::string(kCGWindowOwnerPID), SimKeyFault::wrongType);
  control.setWindowKeyFault(apple, std::string(kCGWindowName), SimKeyFault::wrongType);
  auto d = server.copyWindowInfo(kCGWindowListOptionIncludingWindow, apple)->front();
  EXPECT_FALSE(d.count(std::string(kCGWindowBounds)));
  EXPECT_FALSE(cfNumber(d, kCGWindowOwnerPID));
  EXPECT_TRUE(d.count(std::string(kCGWindowOwnerPID)));
  EXPECT_FALSE(cfString(d, kCGWindowName));
  auto other = server.copyWindowInfo(8, number("com.apple.Safari", "Weather Forecast"))->front();
  EXPECT_TRUE(cfBounds(other, kCGWindowBounds));
}

struct CaptureCase {
  double scale;
  GlobalRect frame;
  int pixelWidth, pixelHeight;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of CaptureCase.
void PrintTo(const CaptureCase& c, std::ostream* os) {
  *os << c.frame.width() << "x" << c.frame.height() << " points at scale " << c.scale;
}

class CaptureSizeTest : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureSizeTest, ImagesAreAtTheBackingScaleWithTheirSizeInPoints) {
  const auto& c = GetParam();
  SimSessionConfig config;
  config.screens = {{{1440, 900}, c.scale}};
  config.screenRecordingGranted = true;
  SimApplicationSpec app;
  app.bundleId = "com.example.a";
  app.windows = {SimWindowSpec{"doc", c.frame}};
  config.applications = {app};
  SimSession session(config);
  SimWindowServer server(session);
  const auto n = session.findWindow("com.example.a", "doc")->number;

  // The pixel and point sizes must come out the same whichever of these options is passed.
  for (std::uint32_t option : {0x900u, 0xA00u, 0x800u}) {
    auto images = server.hwCaptureWindowList(server.mainConnectionID(), n, option);
    ASSERT_TRUE(images && images->size() == 1);
    const Image& image = *images->front();
    EXPECT_EQ(image.width, c.pixelWidth);
    EXPECT_EQ(image.height, c.pixelHeight);
    EXPECT_EQ(image.pointSize, c.frame.size);
    // Four bytes a pixel with no padding between rows: 2880 by 1800 pixels need 20,736,000 bytes.
    EXPECT_EQ(image.pixels.size(), std::size_t(c.pixelWidth) * c.pixelHeight * 4);
  }
  auto image = server.createWindowListImage(c.frame, 8, n, 9);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, c.pixelWidth);
  EXPECT_EQ(image->pointSize, c.frame.size);
}

INSTANTIATE_TEST_SUITE_P(Scales, CaptureSizeTest,
                         ::testing::Values(CaptureCase{1, {0, 25, 1440, 900}, 1440, 900},
                                           CaptureCase{2, {0, 25, 1440, 900}, 2880, 1800},
                                           CaptureCase{2, {10, 40, 333.5, 120}, 667, 240}),
                         [](const auto& info) {
                           // GoogleTest needs parameter names that are unique and free of
                           // punctuation. The scale alone would repeat, so the pixel width is
                           // added, as in Scale2Width2880 and Scale2Width667.
                           return "Scale" + std::to_string(int(info.param.scale)) + "Width" +
                                  std::to_string(info.param.pixelWidth);
                         });

// A window too large to hold as a picture fails to capture, as a capture can, instead of taking
// the process down. The bounds: 16,384 pixels a side, 256 MiB.
TEST(WindowServerCapture, APictureTooLargeToHoldIsAFailedCapture) {
  SimSessionConfig config;
  config.screens = {{{1440, 900}, 2}};
  config.screenRecordingGranted = true;
  SimApplicationSpec app;
  app.bundleId = "com.example.a";
  app.windows = {SimWindowSpec{"huge", {0, 25, 50'000, 50'000}},
                 SimWindowSpec{"wide", {0, 25, 8192, 10}}};
  config.applications = {app};
  SimSession session(config);
  SimSessionControl control{session};
  SimWindowServer server(session);
  const auto huge = session.findWindow("com.example.a", "huge")->number;
  const auto wide = session.findWindow("com.example.a", "wide")->number;
  const auto connection = server.mainConnectionID();

  auto images = server.hwCaptureWindowList(connection, huge, 0x900);
  ASSERT_TRUE(images);
  EXPECT_TRUE(images->empty());
  EXPECT_FALSE(server.createWindowListImage({0, 25, 50'000, 50'000}, 8, huge, 9));
  EXPECT_FALSE(server.createWindowListImage({0, 25, 8192.5, 10}, 8, wide, 9));  // 16,385 pixels
  EXPECT_FALSE(server.createWindowListImage({0, 25, 8192, 8192}, 8, wide, 9));  // 1 GiB
  EXPECT_FALSE(server.createWindowListImage({0, 25, 1e300, 10}, 8, wide, 9));
  EXPECT_EQ(control.captureCount(), 0);

  images = server.hwCaptureWindowList(connection, wide, 0x900);
  ASSERT_TRUE(images && images->size() == 1);
  EXPECT_EQ(images->front()->width, 16'384);
  EXPECT_EQ(control.captureCount(), 1);
}

TEST_F(WindowServerTest, CaptureFaultsAndPermission) {
  const auto apple = number("com.apple.Safari", "Apple");
  const auto connection = server.mainConnectionID();
  auto first = server.hwCaptureWindowList(connection, apple, 0x900);
  auto again = server.hwCaptureWindowList(connection, apple, 0x900);
  auto other =
      server.hwCaptureWindowList(connection, number("com.apple.Safari", "Weather Forecast"), 0x900);
  EXPECT_EQ(first->front()->pixels, again->front()->pixels);  // deterministic
  const Image& picture = *first->front();
  EXPECT_EQ(picture.row(picture.height / 2)[4 * (picture.width / 2) + 3], 0xFF);  // opaque
  EXPECT_EQ(picture.pixels[3], 0);  // but for the rounded corners, as a Mac captures a window
  EXPECT_NE(first->front()->pixels, other->front()->pixels);

  control.setPrivateCaptureFailure(false, {0x900, 0xA00});
  EXPECT_TRUE(server.hwCaptureWindowList(connection, apple, 0x900)->empty());
  EXPECT_EQ(server.hwCaptureWindowList(connection, apple, 0x800)->size(), 1u);
  control.setPrivateCaptureFailure(true);
  EXPECT_FALSE(server.hwCaptureWindowList(connection, apple, 0x800));
  control.setPublicCaptureFails(true);
  EXPECT_FALSE(server.createWindowListImage({100, 40, 1100, 740}, 8, apple, 9));
  control.setPublicCaptureFails(false);

  // A window that closes between listing and capture.
  control.closeOnNextCapture(apple);
  EXPECT_FALSE(server.createWindowListImage({100, 40, 1100, 740}, 8, apple, 9));
  EXPECT_FALSE(session.window(apple));

  control.setScreenRecordingGranted(false);
  EXPECT_FALSE(server.preflightScreenCaptureAccess());
  EXPECT_FALSE(server.requestScreenCaptureAccess());
  EXPECT_EQ(control.screenRecordingRequestCount(), 1);
  EXPECT_FALSE(server.createWindowListImage({0, 0, 100, 100}, 8,
                                            number("com.apple.Safari", "Weather Forecast"), 9));
}

// The application draws a window anew: its captures (both calls, minimized too) show another
// picture from then on, of the same size, and the others stay as they were.
TEST_F(WindowServerTest, ARedrawChangesTheWindowsCapturesAndNoOthers) {
  const auto apple = number("com.apple.Safari", "Apple");
  const auto weather = number("com.apple.Safari", "Weather Forecast");
  const auto connection = server.mainConnectionID();
  auto capture = [&](std::uint32_t window) {
    return server.hwCaptureWindowList(connection, window, 0x900)->front();
  };
  const ImageRef before = capture(apple);
  const ImageRef otherBefore = capture(weather);
  const GlobalRect frame = session.window(apple)->frame;
  const ImageRef publicBefore = server.createWindowListImage(frame, 8, apple, 9);

  int changes = 0;
  session.setChangeHandler([&] { ++changes; });
  ASSERT_TRUE(session.redrawWindow(apple));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(session.window(apple)->contentRevision, 1u);
  const ImageRef after = capture(apple);
  EXPECT_NE(after->pixels, before->pixels);
  EXPECT_EQ(after->width, before->width);
  EXPECT_EQ(after->pointSize, before->pointSize);
  EXPECT_EQ(capture(apple)->pixels, after->pixels);  // the same until the next redraw
  EXPECT_NE(server.createWindowListImage(frame, 8, apple, 9)->pixels, publicBefore->pixels);
  EXPECT_EQ(capture(weather)->pixels, otherBefore->pixels);

  session.setWindowMinimized(apple, true);
  ASSERT_TRUE(session.redrawWindow(apple));
  EXPECT_NE(capture(apple)->pixels, after->pixels);
  EXPECT_FALSE(session.redrawWindow(999'999));
  session.setChangeHandler(nullptr);
}

}  // namespace
}  // namespace brellow
