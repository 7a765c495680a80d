// Qt behind the desktop's seams (the Mac application's floating windows, screens and open
// panels), here on Qt's offscreen platform.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "base/virtual_dispatch.h"
#include "ui/qt_host/qt_dialogs.h"
#include "ui/qt_host/qt_floating_windows.h"
#include "ui/qt_host/qt_screens.h"

namespace brellow::ui {
namespace {

// Drives the Qt implementations of floating windows, screens and open panels and checks what a Qt
// widget or a caller sees of them. Screen space here measures y upward from the bottom of the
// primary display, while Qt measures it downward from the top, so this height is what converts one
// into the other. The window tests run on a VirtualDispatch, so animations move when a test
// advances its clock, and settings Qt has no call for arrive as NativeWindowRequest values.
double primaryHeight() {
  return QGuiApplication::primaryScreen()->geometry().height();
}

TEST(QtFloatingWindows, AWindowIsPlacedInScreenSpaceAndAsksForWhatQtCannotSet) {
  VirtualDispatch dispatch;
  ContentPainters painters;
  std::vector<NativeWindowRequest> requests;
  QtFloatingWindows windows(dispatch, painters,
                            [&](const NativeWindowRequest& r) { requests.push_back(r); });
  // The rectangle is x, y, width, height with y at the bottom edge. On a display 800 points high
  // its top edge lands at Qt's y = 800 - 50 - 180 = 570.
  auto bar = windows.createWindow(ScreenRect(100, 50, 300, 180));
  bar->setLevel(kPopUpMenuWindowLevel);
  bar->setCollectionBehavior(kWindowCollectionBehaviorCanJoinAllSpaces |
                             kWindowCollectionBehaviorStationary);
  EXPECT_TRUE(requests.empty()) << "a window not shown has no native window yet";
  bar->orderFront();
  ASSERT_FALSE(requests.empty());
  // This reference points into the vector, and a later push_back may move the elements, so the
  // checks further down call requests.back() again.
  const NativeWindowRequest& shown = requests.back();
  EXPECT_EQ(shown.level, kPopUpMenuWindowLevel);
  // CanJoinAllSpaces is bit 0 and Stationary is bit 4: 1 + 16 = 17.
  EXPECT_EQ(shown.collectionBehavior, 17u);
  EXPECT_FALSE(shown.ignoresMouseEvents);
  EXPECT_FALSE(shown.takesKeyboard);
  // 50 points above the bottom of the primary display, in Qt's top-down coordinates.
  EXPECT_EQ(shown.widget->geometry(), QRect(100, int(primaryHeight()) - 50 - 180, 300, 180));
  EXPECT_TRUE(shown.widget->windowFlags() & Qt::WindowDoesNotAcceptFocus);

  bar->setIgnoresMouseEvents(true);
  EXPECT_TRUE(requests.back().ignoresMouseEvents);
  EXPECT_TRUE(requests.back().widget->windowFlags() & Qt::WindowTransparentForInput);
  // QWidget::setWindowFlags hides a visible widget, so a flag change made through it has to be
  // followed by another show.
  EXPECT_TRUE(bar->isVisible()) << "changing Qt's flags keeps the window shown";

  auto settings = windows.createWindow(ScreenRect(0, 0, 640, 480));
  settings->orderFront();
  EXPECT_TRUE(requests.back().takesKeyboard) << "the normal-level window takes the keyboard";
  EXPECT_FALSE(settings->isKeyWindow()) << "ordered front, not made key";
  settings->makeKeyAndOrderFront();
  // Qt reports activation through events, so they are processed before the key window is asked
  // for.
  QCoreApplication::processEvents();
  EXPECT_TRUE(settings->isKeyWindow());
  EXPECT_FALSE(bar->isKeyWindow());
}

TEST(QtFloatingWindows, AnimationsFollowTheClockAndAReplacedOneCompletesOnce) {
  VirtualDispatch dispatch;
  ContentPainters painters;
  QtFloatingWindows windows(dispatch, painters);
  auto window = windows.createWindow(ScreenRect(0, 0, 100, 100));
  window->setAlpha(0);
  int completions = 0;
  window->animateAlpha(1, 0.2, TimingCurve::linear, [&] { ++completions; });
  window->animateFrame(ScreenRect(100, 0, 100, 100), 0.2, TimingCurve::linear, nullptr);
  // Half of the 0.2 seconds: alpha is 0 + 1 * 0.5 = 0.5 and minX is 0 + 100 * 0.5 = 50.
  dispatch.advance(0.1);
  EXPECT_DOUBLE_EQ(window->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(window->frame().minX(), 50);
  window->setAlpha(0.25);  // replaces the animation where it stands
  // Advancing by nothing lets work that is already due run, so the completion may be queued or
  // called directly.
  dispatch.advance(0);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(window->alpha(), 0.25);
  // Goes past the replaced animation's original end, where a leftover timer would count a second
  // completion.
  dispatch.advance(1);
  EXPECT_EQ(completions, 1);
}

TEST(QtScreens, ThePrimaryDisplayComesFirstInScreenSpace) {
  QtScreens screens;
  const QScreen* primary = QGuiApplication::primaryScreen();
  const auto main = screens.mainScreen();
  ASSERT_TRUE(main);
  EXPECT_EQ(main->frame, ScreenRect(0, 0, primary->geometry().width(), primaryHeight()));
  EXPECT_EQ(main->backingScaleFactor, primary->devicePixelRatio());
  EXPECT_EQ(screens.screens().size(), QGuiApplication::screens().size());
}

TEST(QtDialogs, OpenPanelsFilterByExtensionAndByApplicationBundles) {
  EXPECT_TRUE(QtDialogs::namePatterns({}).empty());
  OpenPanelRequest request;
  request.allowedExtensions = {"json", "png"};
  // The application type becomes *.app, while the executable type adds no pattern, as such files
  // have no extension to match.
  request.allowedContentTypes = {"com.apple.application", "public.unix-executable"};
  EXPECT_EQ(QtDialogs::namePatterns(request),
            (std::vector<std::string>{"*.json", "*.png", "*.app"}));
}

}  // namespace
}  // namespace brellow::ui
