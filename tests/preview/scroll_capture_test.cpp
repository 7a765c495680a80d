// The bar's scroll-wheel capture: an application-local monitor that lives exactly while its
// view is in a window, and swallows the wheel events over the view (giving their delta to the
// handler) while letting every other event go on. Run on the simulated session, through its
// monitors and, at the end, through the scenario driver as a script scrolls.
#include "preview/scroll_capture.h"

#include <gtest/gtest.h>

#include "base/virtual_dispatch.h"
#include "platform/sim/script/scenario_driver.h"
#include "platform/sim/seams/sim_desktop.h"

namespace brellow {
namespace {

struct ScrollCaptureTest : ::testing::Test {
  VirtualDispatch dispatch;
  SimDesktop desktop{dispatch};  // one 1440 × 900 screen
  std::vector<double> deltas;
  ScrollCapture capture{desktop.eventMonitors, desktop.screens,
                        [this](double delta) { deltas.push_back(delta); }};
  // Screen (100, 100, 584, 180): global x 100 to 684, y 620 to 800.
  std::unique_ptr<FloatingWindow> window =
      desktop.floatingWindows.createWindow({100, 100, 584, 180});

  static CGEvent wheel(GlobalPoint at, double dy, double dx = 0) {
    CGEvent e{CGEventType::scrollWheel, at};
    e.scrollDeltaY = dy;
    e.scrollDeltaX = dx;
    return e;
  }
};

TEST_F(ScrollCaptureTest, TheMonitorLivesExactlyWhileTheViewIsInAWindow) {
  EXPECT_EQ(desktop.eventMonitors.localMonitorCount(), 0u);
  capture.windowDidChange(window.get());
  EXPECT_EQ(desktop.eventMonitors.localMonitorCount(), 1u);
  EXPECT_TRUE(capture.isMonitoring());
  // Moved straight to another window: still one monitor, for the new window.
  auto other = desktop.floatingWindows.createWindow({800, 100, 200, 180});
  capture.windowDidChange(other.get());
  EXPECT_EQ(desktop.eventMonitors.localMonitorCount(), 1u);
  EXPECT_FALSE(desktop.eventMonitors.deliverLocal(wheel({900, 700}, -1)));
  EXPECT_TRUE(desktop.eventMonitors.deliverLocal(wheel({200, 700}, -1)));
  capture.windowDidChange(nullptr);
  EXPECT_EQ(desktop.eventMonitors.localMonitorCount(), 0u);
  EXPECT_FALSE(capture.isMonitoring());
  {
    ScrollCapture gone(desktop.eventMonitors, desktop.screens, [](double) {});
    gone.windowDidChange(window.get());
    EXPECT_EQ(desktop.eventMonitors.localMonitorCount(), 1u);
  }
  EXPECT_EQ(desktop.eventMonitors.localMonitorCount(), 0u);
}

TEST_F(ScrollCaptureTest, WheelEventsOverTheViewAreSwallowedAndScrollByTheirDelta) {
  capture.windowDidChange(window.get());
  const struct {
    const char* what;
    CGEvent event;
    std::optional<double> delta;  // none: the event goes on untouched
  } cases[] = {
      {"vertical only", wheel({200, 700}, -3), -3},
      {"horizontal wins over vertical", wheel({200, 700}, 4, -1.5), -1.5},
      {"horizontal only", wheel({683, 620}, 0, 2), 2},
      {"left of the bar", wheel({99, 700}, -3), std::nullopt},
      {"above the bar", wheel({200, 619}, -3), std::nullopt},
      {"right edge (outside)", wheel({684, 700}, -3), std::nullopt},
  };
  for (const auto& c : cases) {
    deltas.clear();
    const auto passed = desktop.eventMonitors.deliverLocal(c.event);
    if (c.delta) {
      EXPECT_FALSE(passed) << c.what;
      EXPECT_EQ(deltas, std::vector<double>{*c.delta}) << c.what;
    } else {
      ASSERT_TRUE(passed) << c.what;
      EXPECT_EQ(passed->location, c.event.location) << c.what;
      EXPECT_EQ(passed->scrollDeltaY, c.event.scrollDeltaY) << c.what;
      EXPECT_TRUE(deltas.empty()) << c.what;
    }
  }
}

TEST_F(ScrollCaptureTest, WithoutAHandlerEveryEventGoesOn) {
  ScrollCapture unhandled(desktop.eventMonitors, desktop.screens, nullptr);
  unhandled.windowDidChange(window.get());
  EXPECT_TRUE(desktop.eventMonitors.deliverLocal(wheel({200, 700}, -3)));
}

// A content whose view is the capture, placed in a window that a script scrolls over.
class CapturingContent final : public FloatingWindowContent {
 public:
  CapturingContent(SimDesktop& desktop, std::vector<double>& deltas)
      : capture_(desktop.eventMonitors, desktop.screens,
                 [&deltas](double d) { deltas.push_back(d); }) {}
  void handlePointer(const PointerEvent& e) override {
    if (e.kind == PointerEvent::Kind::scrolled) ++scrollsSeen;
  }
  void windowDidChange(FloatingWindow* window) override { capture_.windowDidChange(window); }
  int scrollsSeen = 0;

 private:
  ScrollCapture capture_;
};

TEST_F(ScrollCaptureTest, AScriptsWheelOverTheBarNeverReachesTheStripBeneath) {
  ScenarioDriver driver(desktop, dispatch);
  auto content = std::make_shared<CapturingContent>(desktop, deltas);
  window->setContent(content);
  window->orderFront();
  driver.movePointer({300, 700});
  driver.scroll(-2);
  driver.scroll(1, -1);
  EXPECT_EQ(deltas, (std::vector<double>{-2, -1}));
  EXPECT_EQ(content->scrollsSeen, 0);
  // Elsewhere the wheel is none of the bar's business.
  driver.movePointer({1000, 300});
  driver.scroll(-2);
  EXPECT_EQ(deltas.size(), 2u);
  window->setContent(nullptr);
  EXPECT_EQ(desktop.eventMonitors.localMonitorCount(), 0u);
}

}  // namespace
}  // namespace brellow
