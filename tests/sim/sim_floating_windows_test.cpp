/*
 * Checks the simulated floating windows in two ways. The first group calls the window objects
 * directly and moves a virtual clock to see animations land, then reads the results from the
 * window or from the snapshots that windows() returns. The second group puts recording content in
 * a window on a whole simulated desktop and drives the pointer through the scenario driver, so an
 * event passes local monitors and window choice before the content writes it down as text.
 * Positions change on the way from bottom-up screen points to top-down global points and then to
 * content points.
 */
#include "platform/sim/seams/sim_floating_windows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/virtual_dispatch.h"
#include "default_session.h"
#include "platform/posix/captured_output.h"
#include "platform/sim/script/scenario_driver.h"

namespace brellow {
namespace {

struct FloatingWindowsTest : ::testing::Test {
  VirtualDispatch dispatch;
  SimFloatingWindows windows{dispatch};
};

// Halfway through a linear run the values are halfway too: alpha goes from 0 to 0.5 and x from 0
// to 50 after 0.1 of 0.2. At the end they must equal the targets exactly, and each animation calls
// its own completion.
TEST_F(FloatingWindowsTest, AnimationsLandAfterTheirDurationOnTheClock) {
  auto w = windows.createWindow({0, 0, 400, 180});
  w->setAlpha(0);
  int done = 0;
  w->animateAlpha(1, 0.2, TimingCurve::linear, [&] { ++done; });
  w->animateFrame({100, 100, 400, 180}, 0.2, TimingCurve::linear, [&] { ++done; });
  dispatch.advance(0.1);
  EXPECT_DOUBLE_EQ(w->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(w->frame().minX(), 50);
  EXPECT_EQ(done, 0);
  dispatch.advance(0.1);
  EXPECT_EQ(w->alpha(), 1);
  EXPECT_EQ(w->frame(), ScreenRect(100, 100, 400, 180));
  EXPECT_EQ(done, 2);
}

TEST_F(FloatingWindowsTest, AReplacedAnimationCompletesOnce) {
  auto w = windows.createWindow({0, 0, 10, 10});
  int first = 0, second = 0;
  w->animateAlpha(0, 1.0, TimingCurve::easeOut, [&] { ++first; });
  dispatch.advance(0.5);
  w->animateAlpha(1, 1.0, TimingCurve::easeInEaseOut, [&] { ++second; });
  // Goes past both the first animation's original end at 1.0 and the second's at 1.5, so a
  // completion left behind by the replaced animation would run again here and raise first to 2.
  dispatch.advance(2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(w->alpha(), 1);
}

TEST_F(FloatingWindowsTest, PlacementPropertiesAreRecordedAsAsked) {
  auto w = windows.createWindow({0, 0, 10, 10});
  EXPECT_EQ(w->collectionBehavior(), kWindowCollectionBehaviorDefault);
  w->setLevel(kFloatingWindowLevel);
  w->setIgnoresMouseEvents(true);
  w->setCollectionBehavior(kWindowCollectionBehaviorCanJoinAllSpaces |
                           kWindowCollectionBehaviorFullScreenAuxiliary);
  // Joining all Spaces is bit 0 and full-screen auxiliary is bit 8, so together they give 0x001 |
  // 0x100 = 0x101.
  EXPECT_EQ(w->collectionBehavior(), 0x101u);
  // The snapshot is read as well as the window itself, since other tests look at windows through
  // these copies.
  const SimFloatingWindowSnapshot seen = windows.windows().at(0);
  EXPECT_EQ(seen.level, kFloatingWindowLevel);
  EXPECT_TRUE(seen.ignoresMouseEvents);
  EXPECT_EQ(seen.collectionBehavior, 0x101u);
}

TEST_F(FloatingWindowsTest, TheMouseGoesToTheHighestVisibleWindowThatTakesIt) {
  auto low = windows.createWindow({0, 0, 100, 100});
  auto high = windows.createWindow({0, 0, 100, 100});
  // Both windows have the same frame, so the level alone decides which of them gets the point.
  high->setLevel(kPopUpMenuWindowLevel);
  EXPECT_FALSE(windows.windowAt({10, 10}));  // none ordered front yet
  low->orderFront();
  high->orderFront();
  EXPECT_EQ(windows.windowAt({10, 10})->level, kPopUpMenuWindowLevel);
  // The higher window stays visible but is passed over, and the search goes on to the one below
  // it.
  high->setIgnoresMouseEvents(true);
  EXPECT_EQ(windows.windowAt({10, 10})->level, kNormalWindowLevel);
  // Destroying the handle takes the window out of the list. The one left ignores the mouse, so the
  // point hits nothing.
  low.reset();
  EXPECT_FALSE(windows.windowAt({10, 10}));
  EXPECT_EQ(windows.windows().size(), 1u);
}

// One key window at a time: making a window key takes the keyboard from the previous one;
// ordering a window front alone (the preview windows) leaves the key window as it was.
TEST_F(FloatingWindowsTest, OneKeyWindowAtATime) {
  auto settings = windows.createWindow({0, 0, 700, 480});
  auto other = windows.createWindow({0, 0, 300, 200});
  auto bar = windows.createWindow({0, 0, 400, 180});
  EXPECT_FALSE(settings->isKeyWindow());
  settings->makeKeyAndOrderFront();
  EXPECT_TRUE(settings->isVisible());
  EXPECT_TRUE(settings->isKeyWindow());
  bar->orderFront();
  EXPECT_TRUE(settings->isKeyWindow());
  EXPECT_FALSE(bar->isKeyWindow());

  other->makeKeyAndOrderFront();
  EXPECT_FALSE(settings->isKeyWindow());
  EXPECT_TRUE(other->isKeyWindow());
  const auto seen = windows.windows();
  // Counted over the snapshots, which would show a second key window that the checks on single
  // handles miss.
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const auto& w) { return w.key; }), 1);

  // Ordered out or destroyed, it is no longer key, and no other window becomes key by itself.
  other->orderOut();
  EXPECT_FALSE(other->isKeyWindow());
  settings->makeKeyAndOrderFront();
  // settings is destroyed while it is key; other and bar remain and neither may inherit the
  // keyboard.
  settings.reset();
  for (const auto& w : windows.windows()) EXPECT_FALSE(w.key);
}

}  // namespace
}  // namespace brellow

namespace brellow {
namespace {

// ---- Content and pointer input, through the scenario driver as a script or the desktop
// delivers them.

class RecordingContent final : public FloatingWindowContent {
 public:
  // Turns each event into one line of text, so a whole gesture can be compared as a list.
  // Coordinates are cut to whole numbers; a press or release adds its button, and a scroll adds
  // its vertical amount before the horizontal one, as in "scrolled 200,100 -3/2".
  void handlePointer(const PointerEvent& e) override {
    // Indexed by the numeric value of the event kind, so the order here must match the enumerators
    // and a new kind needs a name at its own place.
    static const char* const names[] = {"entered", "exited",   "moved",
                                        "pressed", "released", "scrolled"};
    std::string line = names[static_cast<int>(e.kind)];
    line += " " + std::to_string(static_cast<int>(e.location.x)) + "," +
            std::to_string(static_cast<int>(e.location.y));
    if (e.kind == PointerEvent::Kind::pressed || e.kind == PointerEvent::Kind::released)
      line += e.button == PointerEvent::Button::right ? " right" : " left";
    if (e.kind == PointerEvent::Kind::scrolled)
      line += " " + std::to_string(static_cast<int>(e.scrollDeltaY)) + "/" +
              std::to_string(static_cast<int>(e.scrollDeltaX));
    events.push_back(line);
  }
  // A null window means that the content is no longer in one, so the list shows both attaching and
  // detaching.
  void windowDidChange(FloatingWindow* w) override { placements.push_back(w); }
  std::vector<std::string> events;
  std::vector<FloatingWindow*> placements;
};

// The window's top edge is at screen y 120 + 180 = 300, which is global y 600. Content coordinates
// count from its top-left corner: global (110, 610) becomes (10, 10).
struct ContentInputTest : ::testing::Test {
  VirtualDispatch dispatch;
  SimDesktop desktop{dispatch, testing::defaultSessionConfig()};
  ScenarioDriver driver{desktop, dispatch};
  // 1440 × 900 points: global y = 900 − screen y. The bar spans global (100..500, 600..780).
  std::unique_ptr<FloatingWindow> bar = desktop.floatingWindows.createWindow({100, 120, 400, 180});
  std::shared_ptr<RecordingContent> content = std::make_shared<RecordingContent>();

  void SetUp() override {
    bar->setLevel(kPopUpMenuWindowLevel);
    bar->setContent(content);
    bar->orderFront();
  }
};

TEST_F(ContentInputTest, ThePointerEntersMovesClicksScrollsAndLeavesInContentCoordinates) {
  driver.movePointer({50, 650});   // beside the window
  // Crossing into the window gives two events, an entry and then a move at the same point.
  driver.movePointer({110, 610});  // 10 in, 10 down
  driver.movePointer({300, 700});
  driver.press();
  driver.release();
  // The click moves the pointer to its point first, which explains the second "moved 200,100"
  // although the pointer was already there.
  driver.click({300, 700}, MouseButton::right);
  driver.scroll(-3, 2);
  // The exit carries the new position, outside the 400-point width: 600 − 100 = 500.
  driver.movePointer({600, 700});  // out again
  EXPECT_EQ(content->events,
            (std::vector<std::string>{
                "entered 10,10", "moved 10,10", "moved 200,100", "pressed 200,100 left",
                "released 200,100 left", "moved 200,100", "pressed 200,100 right",
                "released 200,100 right", "scrolled 200,100 -3/2", "exited 500,100"}));
  // Presses on this application's window never reach the system.
  for (const PressRecord& press : driver.presses())
    EXPECT_EQ(press.fate, PressRecord::Fate::ownWindow);
}

TEST_F(ContentInputTest, LocalMonitorsComeFirstAndMayKeepAnEvent) {
  // The monitor returns no event for a scroll, which ends its way to the content. Moves and clicks
  // are outside its mask and arrive as usual.
  auto keepScrolls = desktop.eventMonitors.addLocalMonitor(
      eventMaskBit(CGEventType::scrollWheel),
      [](const CGEvent&) -> std::optional<CGEvent> { return std::nullopt; });
  driver.movePointer({300, 700});
  driver.scroll(-1);
  driver.click({300, 700});
  EXPECT_EQ(content->events,
            (std::vector<std::string>{"entered 200,100", "moved 200,100", "moved 200,100",
                                      "pressed 200,100 left", "released 200,100 left"}));
}

TEST_F(ContentInputTest, AClickThroughOrHiddenWindowTakesNothingAndTheSystemGetsThePress) {
  // Two separate reasons for a miss are tried in turn: a visible window that ignores the mouse,
  // then one that takes it but is ordered out.
  bar->setIgnoresMouseEvents(true);
  driver.click({300, 700});
  bar->setIgnoresMouseEvents(false);
  bar->orderOut();
  driver.click({300, 700});
  EXPECT_TRUE(content->events.empty());
  for (const PressRecord& press : driver.presses())
    EXPECT_EQ(press.fate, PressRecord::Fate::reachedSystem);
}

TEST_F(ContentInputTest, ContentIsToldWhereItIsAndAsksToBeDrawnAgain) {
  EXPECT_EQ(content->placements, (std::vector<FloatingWindow*>{bar.get()}));
  content->setNeedsDisplay();
  // Requests are counted one by one and not merged, so two calls show as 2.
  content->setNeedsDisplay();
  EXPECT_EQ(desktop.floatingWindows.windows().front().displayRequests, 2);
  // Taken before the window is destroyed, and used afterwards just to compare addresses, not to
  // reach the window.
  FloatingWindow* window = bar.get();
  auto next = std::make_shared<RecordingContent>();
  // Replacing the content tells the old one that it has no window. Destroying the window
  // afterwards tells the new one the same.
  bar->setContent(next);
  bar.reset();
  EXPECT_EQ(content->placements, (std::vector<FloatingWindow*>{window, nullptr}));
  EXPECT_EQ(next->placements.back(), nullptr);  // its window went
  content->setNeedsDisplay();                   // no window any more: nothing to draw
}

TEST_F(ContentInputTest, AScriptReachesTheWindowByScreenPoint) {
  // The scroll line names no point, so it lands where the click left the pointer; the horizontal
  // amount it leaves out counts as 0.
  const auto script = parseScenarioScript("move 110 610\nclick 300 700\nscroll -2\n", "t");
  ASSERT_TRUE(script.commands) << script.error;
  CapturedOutput out;
  driver.run(*script.commands, out);
  EXPECT_EQ(content->events.front(), "entered 10,10");
  EXPECT_EQ(content->events.back(), "scrolled 200,100 -2/0");
}

}  // namespace
}  // namespace brellow
