// The hover monitor on the simulated session and the virtual clock: the pointer moves through
// the event taps, the evaluation runs behind the bounded hand-off, and the delegate hears of
// recognised hovers and exits.
#include "preview/hover_event_monitor.h"

#include <gtest/gtest.h>

#include "dock/dock_event_monitor.h"
#include "dock/window_manager.h"
#include "preview/hover_world.h"
#include "preview/safe_transition_zone.h"
#include "sim/default_session.h"

namespace brellow {
namespace {

using testing::HoverWorld;

constexpr double kTimeEpsilon = 1e-9;

struct HoverTest : ::testing::Test, HoverWorld {
  HoverTest() : HoverWorld(testing::defaultSessionConfig()) {}
  void SetUp() override { ASSERT_FALSE(services.dockIconCacheManager().cachedIcons()->empty()); }

  // Rests the pointer on the application's icon until the hover is recognised.
  void hover(const std::string& bundleId) {
    driver.movePointer(centre(bundleId));
    driver.advance(0.011);
    ASSERT_EQ(monitor->lastHoveredApp(), bundleId);
  }
  // Safari hovered with its bar up: 400 wide and 130 deep, centred above its icon, 16 points
  // above the icon row. Then the pointer rests on Notes' icon row, below the centre line, long
  // enough after the last timer start that Notes' timer is armed; returns the bar.
  GlobalRect barUpAndNotesArmed() {
    const GlobalRect safari = icon("com.apple.Safari");
    hover("com.apple.Safari");
    const GlobalRect bar(safari.midX() - 200, safari.minY() - 146, 400, 130);
    monitor->setPreviewBarFrame(bar);
    monitor->setPreviewBarVisible(true);
    driver.advance(0.03);
    driver.movePointer({centre("com.apple.Notes").x, safari.maxY() - 2});
    driver.advance(0.004);
    return bar;
  }
};

TEST_F(HoverTest, OneHoverAboutTenMillisecondsAfterThePointerComesOntoAnIcon) {
  const GlobalRect safari = icon("com.apple.Safari");
  const double start = p.dispatch.now();
  driver.movePointer({safari.midX(), safari.midY()});
  driver.advance(0.009);
  EXPECT_TRUE(recorder.calls.empty());
  driver.advance(0.002);
  ASSERT_EQ(recorder.names(), (std::vector<std::string>{"com.apple.Safari"}));
  EXPECT_NEAR(recorder.calls[0].time - start, 0.01, kTimeEpsilon);
  EXPECT_EQ(recorder.calls[0].anchor, (GlobalPoint{safari.midX(), safari.midY()}));

  // Further moves over the same icon, spaced beyond the 0.02 s interval, recognise nothing
  // more.
  for (double dx : {-12.0, 5.0, 17.0, -3.0}) {
    driver.advance(0.03);
    driver.movePointer({safari.midX() + dx, safari.midY() + 4});
  }
  driver.advance(0.1);
  EXPECT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(monitor->lastMousePosition(), (GlobalPoint{safari.midX() - 3, safari.midY() + 4}));
}

TEST_F(HoverTest, AMoveOntoAnotherIconSoonerThanTwentyMillisecondsIsIgnored) {
  const double start = p.dispatch.now();
  driver.movePointer(centre("com.apple.Safari"));
  driver.advance(0.005);
  driver.movePointer(centre("com.apple.Notes"));  // Safari's timer started 0.005 s ago
  driver.advance(0.01);
  ASSERT_EQ(recorder.names(), (std::vector<std::string>{"com.apple.Safari"}));
  EXPECT_NEAR(recorder.calls[0].time - start, 0.01, kTimeEpsilon);

  // Past the interval, a move over Notes starts its timer.
  driver.advance(0.01);
  driver.movePointer({centre("com.apple.Notes").x + 2, centre("com.apple.Notes").y});
  driver.advance(0.011);
  EXPECT_EQ(recorder.names(), (std::vector<std::string>{"com.apple.Safari", "com.apple.Notes"}));
}

TEST_F(HoverTest, LeavingTheDockIsReportedOncePerExit) {
  const GlobalRect safari = icon("com.apple.Safari");
  hover("com.apple.Safari");
  driver.movePointer({safari.midX(), 700});  // above the 100-point band
  driver.movePointer({safari.midX(), 600});
  driver.advance(0.05);
  EXPECT_EQ(recorder.names(), (std::vector<std::string>{"com.apple.Safari", "exit"}));
  EXPECT_FALSE(monitor->lastHoveredApp());

  // Back on the icon, then into the band above the icons, where no icon lies.
  hover("com.apple.Safari");
  ASSERT_FALSE(services.dockPositionManager().isInDockBand({safari.midX(), 800}));
  driver.movePointer({safari.midX(), safari.minY() - 10});
  driver.movePointer({safari.midX(), safari.minY() - 20});
  driver.advance(0.05);
  EXPECT_EQ(recorder.names(),
            (std::vector<std::string>{"com.apple.Safari", "exit", "com.apple.Safari", "exit"}));

  // Passing over an icon too briefly arms a timer and leaving cancels it: no hover, and no
  // exit since nothing was recognised.
  driver.advance(0.05);
  driver.movePointer(centre("com.apple.Notes"));
  driver.advance(0.005);
  driver.movePointer({safari.midX(), 600});
  driver.advance(0.05);
  EXPECT_EQ(recorder.calls.size(), 4u);
}

// The band is 100 points deep and open at its inner edge: on a 900-point screen y = 800 is
// outside it and y = 800.5 inside. Icons of 128 points reach beyond the band.
TEST(HoverBand, ThePointerCountsOverTheDockOnlyWithinTheBand) {
  SimApplicationSpec app;
  app.bundleId = "com.test.Wide";
  app.name = "Wide";
  app.windows = {SimWindowSpec{"Wide", GlobalRect(300, 100, 800, 600)}};
  SimSessionConfig config;
  config.screens = {SimScreenSpec{Size{1440, 900}, 1}};
  config.dockTileSize = 128;
  config.accessibilityGranted = true;
  config.applications = {app};
  config.dockItems = {{SimDockItemKind::application, "com.test.Wide"}};

  struct Case {
    double y;
    bool hovered;
  } cases[] = {{799, false}, {800, false}, {800.5, true}, {850, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "y = " << c.y);
    HoverWorld world(config);
    const GlobalPoint at{world.centre("com.test.Wide").x, c.y};
    ASSERT_TRUE(world.icon("com.test.Wide").contains(at));
    world.driver.movePointer(at);
    world.driver.advance(0.02);
    EXPECT_EQ(world.recorder.calls.size(), c.hovered ? 1u : 0u);
  }
}

// With the bar up, the pointer may cross a neighbour's icon on its way to the bar (the funnel);
// that holds above the hovered icon's centre line only: on the icon row itself the ordinary
// decision applies, even where the funnel reaches.
TEST(HoverCentreLine, BelowTheIconsCentreLineTheFunnelIsNotConsulted) {
  struct Case {
    const char* name;
    double belowCentre;  // y relative to the icon's centre; x 30 points right of it, on Notes
    bool notesHovered;
  } cases[] = {
      {"four points above the centre line", -4, false},
      {"two points above, the funnel's own edge", -2, false},
      {"one and a half points above", -1.5, true},
      {"two points below the centre line", 2, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    HoverWorld world(testing::defaultSessionConfig());
    const GlobalRect safari = world.icon("com.apple.Safari");
    const GlobalPoint c{safari.midX(), safari.midY()};
    // A bar up and to the right, so that the funnel reaches below the centre line.
    const GlobalRect bar(c.x + 100, c.y - 250, 200, 100);
    const GlobalPoint at{c.x + 30, c.y + k.belowCentre};
    const auto zone = buildSafeTransitionZone(DockPosition::bottom, safari, bar);
    ASSERT_TRUE(zone);
    ASSERT_TRUE(zone->contains(at));
    ASSERT_TRUE(world.icon("com.apple.Notes").contains(at));

    world.driver.movePointer(c);
    world.driver.advance(0.011);
    world.monitor->setPreviewBarFrame(bar);
    world.monitor->setPreviewBarVisible(true);
    world.driver.advance(0.03);
    world.driver.movePointer(at);
    world.driver.advance(0.03);
    const std::vector<std::string> expected =
        k.notesHovered ? std::vector<std::string>{"com.apple.Safari", "com.apple.Notes"}
                       : std::vector<std::string>{"com.apple.Safari"};
    EXPECT_EQ(world.recorder.names(), expected);
  }
}

// Inside the bar nothing changes: not even a timer already pending for another icon.
TEST_F(HoverTest, InsideTheBarNothingChanges) {
  const GlobalRect bar = barUpAndNotesArmed();
  driver.movePointer({bar.midX(), bar.midY()});
  driver.advance(0.03);
  ASSERT_EQ(recorder.names(), (std::vector<std::string>{"com.apple.Safari", "com.apple.Notes"}));

  for (double dx : {-150.0, 0.0, 150.0}) {
    driver.movePointer({bar.midX() + dx, bar.maxY() - 1});
    driver.advance(0.03);
  }
  EXPECT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(monitor->lastHoveredApp(), "com.apple.Notes");
}

// On the safe path a timer already pending for a neighbour is dropped: the pointer that
// brushed Notes' icon row on its way up towards Safari's bar does not switch the bar to Notes.
TEST_F(HoverTest, TheSafePathDropsATimerPendingForANeighbour) {
  const GlobalRect safari = icon("com.apple.Safari");
  const GlobalRect bar = barUpAndNotesArmed();
  const GlobalPoint onPath{safari.midX() + 4, safari.minY() + 2};
  const auto zone = buildSafeTransitionZone(DockPosition::bottom, safari, bar);
  ASSERT_TRUE(zone);
  ASSERT_TRUE(zone->contains(onPath));
  ASSERT_FALSE(bar.contains(onPath));
  driver.movePointer(onPath);
  driver.advance(0.03);
  EXPECT_EQ(recorder.names(), (std::vector<std::string>{"com.apple.Safari"}));
  EXPECT_EQ(monitor->lastHoveredApp(), "com.apple.Safari");
}

TEST_F(HoverTest, TheSystemDisablingTheTapIsLoggedOnceAndTheTapEnabledAgain) {
  struct Case {
    CGEventType reason;
    const char* line;
  } cases[] = {
      {CGEventType::tapDisabledByTimeout,
       "⚠️ [HoverMonitor] EventTap disabled by timeout, re-enabling..."},
      {CGEventType::tapDisabledByUserInput,
       "⚠️ [HoverMonitor] EventTap disabled by user input, re-enabling..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_TRUE(monitor->isAlive());
    p.desktop.eventTaps.disableBySystem(c.reason);
    EXPECT_FALSE(monitor->isAlive());
    driver.movePointer({700, 400});  // the next event carries the notice
    driver.movePointer({710, 400});
    EXPECT_TRUE(monitor->isAlive());
    const std::string log = logText();
    const auto first = log.find(c.line);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find(c.line, first + 1), std::string::npos);
  }
  // Enabled again, it sees the pointer as before.
  driver.movePointer(centre("com.apple.Safari"));
  driver.advance(0.011);
  EXPECT_EQ(recorder.names(), (std::vector<std::string>{"com.apple.Safari"}));
}

// The callback waits at most 10 ms for the hover evaluation. Should the system's timeout for
// callbacks be shorter than that wait, a late evaluation gets the tap disabled: the notice is
// logged once, the tap enabled again, and the hover is still seen.
TEST_F(HoverTest, ATapDisabledForItsLateCallbackIsEnabledAgain) {
  const std::string line = "⚠️ [HoverMonitor] EventTap disabled by timeout, re-enabling...";
  p.desktop.eventTaps.setCallbackTimeout(0.005);
  p.dispatch.setGlobalLatency(QualityOfService::userInteractive, 0.02);
  driver.movePointer(centre("com.apple.Safari"));  // its callback runs out its wait
  p.dispatch.setGlobalLatency(QualityOfService::userInteractive, 0);
  driver.advance(0.05);
  driver.movePointer({700, 400});
  driver.movePointer({710, 400});
  EXPECT_TRUE(monitor->isAlive());
  const std::string log = logText();
  const auto first = log.find(line);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find(line, first + 1), std::string::npos);

  driver.movePointer(centre("com.apple.Notes"));
  driver.advance(0.011);
  EXPECT_EQ(recorder.names().back(), "com.apple.Notes");
}

TEST_F(HoverTest, NoTapWithoutThePermission) {
  monitor->stop();
  EXPECT_FALSE(monitor->isAlive());
  p.control.setAccessibilityTrusted(false);
  HoverEventMonitor another(testing::hoverDependencies(services));
  another.setDelegate(&recorder);
  another.start();
  EXPECT_FALSE(another.isAlive());
  EXPECT_TRUE(p.desktop.eventTaps.taps().empty());

  // The permission comes back: this monitor still has no tap (the health check builds a new
  // one), so resting on an icon recognises nothing.
  p.control.setAccessibilityTrusted(true);
  driver.movePointer(centre("com.apple.Safari"));
  driver.advance(0.05);
  EXPECT_FALSE(another.isAlive());
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(HoverTest, StartTwiceKeepsOneTapAndStopEndsThePendingTimer) {
  monitor->start();
  ASSERT_EQ(p.desktop.eventTaps.taps().size(), 1u);
  EXPECT_EQ(p.desktop.eventTaps.taps()[0].options, CGEventTapOptions::listenOnly);
  EXPECT_EQ(p.desktop.eventTaps.taps()[0].mask, eventMaskBit(CGEventType::mouseMoved));

  driver.movePointer(centre("com.apple.Safari"));
  monitor->stop();
  driver.advance(0.05);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_TRUE(p.desktop.eventTaps.taps().empty());
  EXPECT_FALSE(monitor->isAlive());
}

TEST_F(HoverTest, AMonitorGoneWhileItsTimerIsPendingReportsNothing) {
  driver.movePointer(centre("com.apple.Safari"));
  monitor.reset();
  driver.advance(0.05);
  EXPECT_TRUE(recorder.calls.empty());
}

// While a Dock click's toggle holds its transition lock, pointer events neither arm a hover
// nor end one; the timer armed before the click still fires.
TEST_F(HoverTest, EventsDuringADockClicksTransitionAreDropped) {
  auto dockMonitor = services.makeDockEventMonitor();
  dockMonitor->start();
  const GlobalRect safari = icon("com.apple.Safari");
  ASSERT_TRUE(driver.clickDockItem("com.apple.Safari"));  // frontmost: hidden
  ASSERT_TRUE(services.windowManager().isTransitioning());
  driver.advance(0.011);
  ASSERT_EQ(recorder.names(), (std::vector<std::string>{"com.apple.Safari"}));

  driver.advance(0.02);
  driver.movePointer(centre("com.apple.Notes"));
  driver.advance(0.02);
  driver.movePointer({safari.midX(), 600});
  driver.advance(0.02);
  ASSERT_TRUE(services.windowManager().isTransitioning());
  EXPECT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(monitor->lastHoveredApp(), "com.apple.Safari");

  driver.advance(0.1);  // the toggle's lock is released 0.1 s later
  ASSERT_FALSE(services.windowManager().isTransitioning());
  driver.movePointer({safari.midX(), 610});
  driver.advance(0.01);
  EXPECT_EQ(recorder.names(), (std::vector<std::string>{"com.apple.Safari", "exit"}));
}

// The bar's evaluation waits at most 10 ms: a late one lets the tap go on and still decides.
TEST_F(HoverTest, ALateEvaluationStillArmsTheHover) {
  p.dispatch.setGlobalLatency(QualityOfService::userInteractive, 0.02);
  const double start = p.dispatch.now();
  driver.movePointer(centre("com.apple.Safari"));
  EXPECT_NEAR(p.dispatch.now() - start, 0.01, kTimeEpsilon);
  driver.advance(0.05);
  EXPECT_EQ(recorder.names(), (std::vector<std::string>{"com.apple.Safari"}));
}

}  // namespace
}  // namespace brellow

namespace brellow {
namespace {

// The safe path to the bar on each Dock edge. Positions are given along the path (from the
// icon's centre towards the bar) and across it (towards the neighbour B).
TEST(HoverSafePath, CrossingTheNeighbourOnTheWayToTheBarChangesNothing) {
  struct Case {
    const char* session;
    DockPosition edge;
    const char* a;
    const char* b;  // A's neighbour, after it in the Dock
  } cases[] = {
      {"default.json", DockPosition::bottom, "com.apple.Safari", "com.apple.Notes"},
      {"left_dock.json", DockPosition::left, "com.apple.Safari", "com.apple.TextEdit"},
      {"right_dock.json", DockPosition::right, "com.apple.Safari", "com.apple.Notes"},
  };
  for (const Case& c : cases) {
    for (const bool barVisible : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.session << (barVisible ? ", bar up" : ", no bar"));
      HoverWorld world(HoverWorld::shippedSession(c.session));
      ASSERT_EQ(world.services.dockPositionManager().currentPosition(), c.edge);
      const GlobalRect a = world.icon(c.a);
      const GlobalRect b = world.icon(c.b);
      const double half = c.edge == DockPosition::bottom ? a.height() / 2 : a.width() / 2;
      // Towards the bar, and towards B.
      const GlobalPoint along = c.edge == DockPosition::bottom ? GlobalPoint{0, -1}
                                : c.edge == DockPosition::left ? GlobalPoint{1, 0}
                                                               : GlobalPoint{-1, 0};
      const GlobalPoint across =
          c.edge == DockPosition::bottom ? GlobalPoint{1, 0} : GlobalPoint{0, 1};
      const auto at = [&](double s, double t) {
        return GlobalPoint{a.midX() + along.x * s + across.x * t,
                           a.midY() + along.y * s + across.y * t};
      };
      // The bar: 130 deep, 400 long, 16 points beyond the icon row, centred on A.
      const GlobalPoint near1 = at(half + 16, -200), far2 = at(half + 146, 200);
      const GlobalRect bar(std::min(near1.x, far2.x), std::min(near1.y, far2.y),
                           std::abs(far2.x - near1.x), std::abs(far2.y - near1.y));

      world.driver.movePointer(at(0, 0));
      world.driver.advance(0.011);
      ASSERT_EQ(world.recorder.names(), (std::vector<std::string>{c.a}));
      EXPECT_EQ(world.recorder.calls[0].anchor, at(0, 0));
      world.monitor->setPreviewBarFrame(bar);
      world.monitor->setPreviewBarVisible(barVisible);

      const GlobalPoint path[] = {
          at(0.7 * half, 6),         // on A, towards the bar
          at(half - 4, half + 8),    // on B
          at(half + 8, half + 16),   // in the band, over no icon
          at(half + 36, half + 24),  // in the bar
      };
      const auto zone = buildSafeTransitionZone(c.edge, a, bar);
      ASSERT_TRUE(zone);
      for (int i = 0; i < 3; ++i) ASSERT_TRUE(zone->contains(path[i])) << i;
      ASSERT_TRUE(b.contains(path[1]));
      ASSERT_TRUE(world.services.dockPositionManager().isInDockBand(path[2]));
      ASSERT_TRUE(bar.contains(path[3]));
      for (const GlobalPoint q : path) {
        world.driver.advance(0.03);
        world.driver.movePointer(q);
      }
      world.driver.advance(0.03);
      if (barVisible) {
        EXPECT_EQ(world.recorder.names(), (std::vector<std::string>{c.a}));
        EXPECT_EQ(world.monitor->lastHoveredApp(), c.a);
      } else {
        EXPECT_EQ(world.recorder.names(), (std::vector<std::string>{c.a, c.b, "exit"}));
      }

      // Leaving the band elsewhere ends the hover, once.
      const GlobalPoint away = at(150, -300);
      ASSERT_FALSE(bar.contains(away));
      world.driver.movePointer(away);
      world.driver.movePointer(at(160, -310));
      world.driver.advance(0.03);
      const auto names = world.recorder.names();
      EXPECT_EQ(std::count(names.begin(), names.end(), "exit"), 1);
    }
  }
}

}  // namespace
}  // namespace brellow
