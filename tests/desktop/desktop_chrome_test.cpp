// Application windows on the simulated desktop drawn as a Mac draws them, read from the
// camera's picture: the title bar's corner is the bar's own colour (no red patch over it),
// only the key window of the active application has coloured buttons, and a title never runs
// under the buttons (cut before them, or left out of a window too small for it).

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "base/virtual_dispatch.h"
#include "brellow_sim/desktop/desktop_camera.h"
#include "platform/sim/seams/sim_desktop.h"
#include "support/temp_home.h"
#include "ui/qt_text_metrics.h"

namespace brellow::sim {
namespace {

// Two windows of the active application side by side, and a window of another one whose
// title is `title` in a frame `width` points wide.
SimSessionConfig twoWindows(const std::string& title, double width) {
  SimSessionConfig config;
  config.screens = {SimScreenSpec({800, 520}, 1)};
  config.selfProcess = false;
  SimApplicationSpec front;
  front.bundleId = "com.example.Front";
  front.frontmost = true;
  front.windows = {SimWindowSpec{.title = "Left", .frame = {20, 60, 360, 220}},
                   SimWindowSpec{.title = "Right", .frame = {420, 60, 360, 220}}};
  SimApplicationSpec other;
  other.bundleId = "com.example.Other";
  other.windows = {SimWindowSpec{.title = title, .frame = {20, 320, width, 90}}};
  config.applications = {front, other};
  return config;
}

class DesktopChromeTest : public ::testing::Test {
 protected:
  // The desktop as the camera draws it, at one pixel a point.
  QImage picture(const SimSessionConfig& config) {
    VirtualDispatch dispatch;
    SimDesktop desktop(dispatch, config);
    DesktopCamera camera(desktop, dispatch.clock(), painters, metrics, home.path(), 1);
    const auto shot = camera.take("chrome");
    EXPECT_TRUE(shot.path) << shot.error;
    return QImage(QString::fromStdString(shot.path.value_or("").string()))
        .convertToFormat(QImage::Format_RGB32);
  }
  static bool reddish(QColor c) { return c.red() - c.green() > 60; }
  static bool greyish(QColor c) {
    return std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12;
  }

  testing::TempHome home;
  ui::ContentPainters painters;
  ui::QtTextMetrics metrics;
};

TEST_F(DesktopChromeTest, OnlyTheKeyWindowHasColouredButtonsAndNoRedPatchCoversItsCorner) {
  const QImage image = picture(twoWindows("Elsewhere", 300));
  // The key window: red, yellow and green buttons 14, 34 and 54 points in, 14 down.
  EXPECT_TRUE(reddish(image.pixelColor(20 + 14, 60 + 14)));
  EXPECT_FALSE(greyish(image.pixelColor(20 + 34, 60 + 14)));
  EXPECT_FALSE(greyish(image.pixelColor(20 + 54, 60 + 14)));
  // Left of its close button and below it, the title bar's own grey.
  for (const QPoint p :
       {QPoint(20 + 4, 60 + 14), QPoint(20 + 14, 60 + 24), QPoint(20 + 30, 60 + 4)})
    EXPECT_TRUE(greyish(image.pixelColor(p))) << p.x() << "," << p.y();
  // The application's other window and another application's: grey buttons.
  for (const QPoint button :
       {QPoint(420 + 14, 60 + 14), QPoint(420 + 34, 60 + 14), QPoint(20 + 14, 320 + 14)})
    EXPECT_TRUE(greyish(image.pixelColor(button))) << button.x() << "," << button.y();
}

TEST_F(DesktopChromeTest, ATitleNeverRunsUnderTheButtons) {
  struct Case {
    const char* title;
    double width;
  };
  // A sticky note's width, one a little wider, and one with room to spare.
  for (const Case c :
       {Case{"Call Ana", 90}, Case{"A title much too long to fit here", 220}, Case{"Milk", 400}}) {
    const QImage titled = picture(twoWindows(c.title, c.width));
    const QImage untitled = picture(twoWindows("", c.width));
    // Where the title is drawn: the columns of the title bar that differ.
    int from = 1 << 20, to = -1;
    for (int y = 320; y < 320 + 28; ++y)
      for (int x = 20; x < 20 + static_cast<int>(c.width); ++x)
        if (titled.pixel(x, y) != untitled.pixel(x, y))
          from = std::min(from, x), to = std::max(to, x);
    // The buttons end 60 points in: the title keeps 8 points clear of them, on both sides.
    const int left = 20 + 68, right = 20 + static_cast<int>(c.width) - 68;
    if (right <= left) {
      EXPECT_EQ(to, -1) << c.title << " drawn from " << from << " to " << to;
      continue;
    }
    EXPECT_GE(from, left) << c.title;
    EXPECT_LT(to, right) << c.title;
    EXPECT_NEAR((from + to) / 2.0, 20 + c.width / 2, 3) << c.title;
  }
}

}  // namespace
}  // namespace brellow::sim
