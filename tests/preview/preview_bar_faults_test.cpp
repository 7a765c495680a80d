// The preview under bad input, on the default session and the virtual clock: windows that
// close between their enumeration and their capture, captures that fail for listed windows, an
// application that quits while its bar is open, the Dock restarting under an open bar, and the
// screen-recording permission taken away while the pointer rests on a card. Whatever the user
// does next, what is on screen agrees with the state
// (PreviewBarWorld::onScreenAgreesWithTheState) and nothing is thrown.
#include <gtest/gtest.h>

#include <functional>

#include "platform/sim/model/sim_mac_rules.h"
#include "preview/preview_bar_content.h"
#include "preview/preview_bar_world.h"
#include "sim/default_session.h"
#include "support/scene_items.h"

namespace brellow {
namespace {

using testing::PreviewBarWorld;

struct DefaultWorld : PreviewBarWorld {
  DefaultWorld() : PreviewBarWorld(testing::defaultSessionConfig()) {}
  ~DefaultWorld() { printLogOnFailure(); }

  std::uint32_t apple = number("com.apple.Safari", "Apple");
  std::uint32_t brellow = number("com.apple.Safari", "Brellow – Dock previews");
  std::uint32_t weather = number("com.apple.Safari", "Weather Forecast");
};

// ---- Windows that close between the enumeration and the capture.

TEST(PreviewBarFaults, AWindowClosedBeforeItsCaptureLeavesTheBarToTheOthers) {
  struct Case {
    const char* name;
    std::function<void(DefaultWorld&)> act;
    bool barUp;
    int cards;
  };
  const Case cases[] = {
      {"one of three at the show",
       [](DefaultWorld& w) {
         w.p.control.closeOnNextCapture(w.weather);
         w.hover("com.apple.Safari");
       },
       true, 2},
      {"all three at the show",
       [](DefaultWorld& w) {
         for (std::uint32_t n : {w.apple, w.brellow, w.weather}) w.p.control.closeOnNextCapture(n);
         w.hover("com.apple.Safari");
       },
       false, 0},
      {"one at the pictures' refresh after a click",
       [](DefaultWorld& w) {
         w.hover("com.apple.Safari");
         w.p.control.closeOnNextCapture(w.weather);
         w.controller.viewModel()->clickWindow(w.card(w.brellow));
       },
       true, 2},
      {"all three at the pictures' refresh after a click",
       [](DefaultWorld& w) {
         w.hover("com.apple.Safari");
         for (std::uint32_t n : {w.apple, w.brellow, w.weather}) w.p.control.closeOnNextCapture(n);
         w.controller.viewModel()->clickWindow(w.card(w.brellow));
       },
       false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultWorld w;
    EXPECT_NO_THROW(c.act(w));
    w.driver.advance(1);
    EXPECT_EQ(w.barShown(), c.barUp);
    EXPECT_EQ(w.cards().size(), static_cast<std::size_t>(c.cards));
    EXPECT_TRUE(w.onScreenAgreesWithTheState());
    if (!c.barUp) {
      EXPECT_TRUE(w.cards().empty());
      EXPECT_FALSE(w.controller.hoverMonitor().isPreviewBarVisible());
    }
  }
}

// ---- Captures that fail for listed windows.

// Every capture fails: the windows are still listed, so each keeps its card, drawn with the
// placeholder instead of a picture, whether the captures fail at the show or at the pictures'
// refresh after a click (the picture taken before is not kept: the refresh takes new ones).
TEST(PreviewBarFaults, ListedWindowsWhoseCapturesFailKeepTheirCardsWithThePlaceholder) {
  struct Case {
    const char* name;
    std::function<void(DefaultWorld&, const std::function<void()>& fail)> act;
  };
  const Case cases[] = {
      {"at the show",
       [](DefaultWorld& w, const std::function<void()>& fail) {
         fail();
         w.hover("com.apple.Safari");
       }},
      {"at the pictures' refresh after a click",
       [](DefaultWorld& w, const std::function<void()>& fail) {
         w.hover("com.apple.Safari");
         EXPECT_EQ(w.controller.viewModel()->thumbnails.get().size(), 3u);
         fail();
         w.controller.viewModel()->clickWindow(w.card(w.brellow));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultWorld w;
    EXPECT_NO_THROW(c.act(w, [&w] {
      w.p.control.setPrivateCaptureFailure(true);
      w.p.control.setPublicCaptureFails(true);
      w.p.control.setSizedCaptureUnavailable(true);
    }));
    w.driver.advance(1);
    ASSERT_TRUE(w.barShown());
    EXPECT_TRUE(PreviewBarWorld::sameWindows(w.cards(), {w.apple, w.brellow, w.weather}));
    EXPECT_TRUE(w.onScreenAgreesWithTheState());
    EXPECT_TRUE(w.controller.viewModel()->thumbnails.get().empty());
    const auto content =
        std::dynamic_pointer_cast<PreviewBarContent>(w.controller.barWindow()->content());
    ASSERT_TRUE(content);
    const Scene scene =
        content->scene(w.controller.barWindow()->frame().size, w.p.dispatch.clock().now());
    const auto cards = testing::idGroupsOf(scene);
    ASSERT_EQ(cards.size(), 3u);
    for (const SceneGroup& card : cards) {
      EXPECT_TRUE(testing::itemsOf<SceneImage>(card).empty()) << card.id;
      const auto symbols = testing::itemsOf<SceneSymbol>(card);
      ASSERT_EQ(symbols.size(), 1u) << card.id;
      EXPECT_EQ(symbols[0].name, "rectangle.on.rectangle") << card.id;
    }
    EXPECT_GE(w.logged("⚠️ Failed to capture window " + std::to_string(w.weather)), 1u);

    // The captures work again: the next refresh gives every card its picture.
    w.p.control.setPrivateCaptureFailure(false);
    w.p.control.setPublicCaptureFails(false);
    w.p.control.setSizedCaptureUnavailable(false);
    w.controller.viewModel()->clickWindow(w.card(w.apple));
    w.driver.advance(1);
    EXPECT_EQ(w.controller.viewModel()->thumbnails.get().size(), 3u);
  }
}

// ---- A kinder macOS.

// With one rule of macOS switched off at a time, a card's clicks still do what they do on macOS:
// the first brings its window to the front as the main window, the next minimizes it, a third
// brings it back; the bar keeps the card throughout and no window is lost or duplicated. With
// a raise or an activation that brings the whole application, the clicked window is still the
// one in front. A hidden application's windows are listed as minimized whether the window list
// leaves out their on-screen flag or says false.
TEST(PreviewBarFaults, CardClicksOnAKinderMacOSStillBringForwardMinimizeAndRestore) {
  std::vector<std::string_view> rules{""};
  for (const auto& [name, member] : kSimMacRules) rules.push_back(name);
  for (std::string_view rule : rules) {
    SCOPED_TRACE(rule.empty() ? std::string("every rule on") : std::string(rule) + " off");
    SimSessionConfig config = testing::defaultSessionConfig();
    if (!rule.empty()) config.macOS.*simMacRule(rule) = false;
    PreviewBarWorld w(config);
    const std::size_t windowCount = w.p.session.windows().size();
    const std::uint32_t brellow = w.number("com.apple.Safari", "Brellow – Dock previews");
    w.hover("com.apple.Safari");
    ASSERT_TRUE(w.barShown());
    auto clickCard = [&] {
      w.controller.viewModel()->clickWindow(w.card(brellow));
      w.driver.advance(1);
      EXPECT_TRUE(w.barShown());
      EXPECT_EQ(w.cards().size(), 3u);
      EXPECT_TRUE(w.onScreenAgreesWithTheState());
      EXPECT_EQ(w.p.session.windows().size(), windowCount);
      return w.p.session.window(brellow).value_or(SimWindowState{});
    };

    SimWindowState window = clickCard();
    EXPECT_EQ(w.p.session.windows().front().number, brellow);
    EXPECT_TRUE(window.isMain);
    window = clickCard();
    EXPECT_TRUE(window.minimized);
    window = clickCard();
    EXPECT_FALSE(window.minimized);
    EXPECT_EQ(w.p.session.windows().front().number, brellow);
    EXPECT_EQ(w.driver.frontmostBundleId(), "com.apple.Safari");

    w.leave();
    w.hover("com.apple.Notes");
    ASSERT_TRUE(w.barShown());
    ASSERT_EQ(w.cards().size(), 2u);
    for (const WindowInfo& card : w.controller.viewModel()->windows.get())
      EXPECT_TRUE(card.isMinimized) << card.title;
  }
}

// ---- An application that quits while its bar is open.

TEST(PreviewBarFaults, AnApplicationThatQuitsUnderItsBarLeavesNothingStaleBehindTheNextStep) {
  struct Case {
    const char* name;
    std::function<void(DefaultWorld&, std::uint32_t peeked, std::uint32_t next)> act;
    bool barUp;
    // Nothing tells the bar that the application quit: its cards are read again by the next
    // step that reads windows (a click's refresh, a show, leaving), not by a peek.
    bool cardsListedNow = true;
  };
  const Case cases[] = {
      {"the pointer leaves the card and the Dock",
       [](DefaultWorld& w, std::uint32_t peeked, std::uint32_t) {
         w.leaveCard(peeked);
         w.leave();
       },
       false},
      {"it moves on to the next card",
       [](DefaultWorld& w, std::uint32_t peeked, std::uint32_t next) {
         w.moveToCard(peeked, next);
       },
       true, false},
      {"it clicks the card",
       [](DefaultWorld& w, std::uint32_t peeked, std::uint32_t) {
         w.controller.viewModel()->clickWindow(w.card(peeked));
       },
       false},
      {"it goes down to a neighbour's icon",
       [](DefaultWorld& w, std::uint32_t peeked, std::uint32_t) {
         w.leaveCard(peeked);
         w.hover("com.apple.Notes");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultWorld w;
    w.hover("com.apple.TextEdit");
    const std::vector<std::uint32_t> cards = w.cards();
    ASSERT_GE(cards.size(), 2u);
    w.restOnCard(cards[0]);
    ASSERT_TRUE(w.largeShown());
    ASSERT_TRUE(w.p.session.terminateApplication(
        w.p.session.runningApplication("com.apple.TextEdit")->pid));

    EXPECT_NO_THROW(c.act(w, cards[0], cards[1]));
    w.driver.advance(1);
    EXPECT_EQ(w.barShown(), c.barUp);
    EXPECT_TRUE(w.onScreenAgreesWithTheState(c.cardsListedNow));
    EXPECT_FALSE(w.largeShown());
  }
}

// An application that quits between two accessibility calls, wherever the calls of a show and
// a card click happen to be: nothing is thrown, the other applications' windows are untouched,
// and a window whose application quit is not logged as activated.
TEST(PreviewBarFaults, AnApplicationThatQuitsBetweenTwoCallsLosesNothingAndClaimsNothing) {
  int quitDuringTheClick = 0;
  for (const bool duringTheShow : {true, false}) {
    for (int calls : {0, 1, 2, 3, 5, 8, 13, 21}) {
      SCOPED_TRACE((duringTheShow ? "show, " : "click, ") + std::to_string(calls));
      DefaultWorld w;
      auto othersWindows = [&w] {
        std::vector<std::uint32_t> numbers;
        for (const SimWindowState& window : w.p.session.windows())
          if (window.bundleId != "com.apple.TextEdit") numbers.push_back(window.number);
        return numbers;
      };
      const auto before = othersWindows();
      if (duringTheShow) {
        ASSERT_TRUE(w.p.control.setQuitAfterCalls("com.apple.TextEdit", calls));
      }
      EXPECT_NO_THROW(w.hover("com.apple.TextEdit"));
      if (!duringTheShow) {
        ASSERT_TRUE(w.p.control.setQuitAfterCalls("com.apple.TextEdit", calls));
      }
      const auto cards = w.cards();
      if (!cards.empty()) {
        EXPECT_NO_THROW(w.controller.viewModel()->clickWindow(w.card(cards[0])));
        const std::string n = std::to_string(cards[0]);
        const bool claimed = w.logged("📈 Activated window " + n) == 1;
        const bool refused =
            w.logged("⚠️ Window " + n + " not activated: its application has quit") == 1;
        EXPECT_NE(claimed, refused);
        if (refused) {
          EXPECT_FALSE(w.p.session.runningApplication("com.apple.TextEdit"));
        }
        quitDuringTheClick += refused;
      }
      w.driver.advance(1);
      EXPECT_EQ(othersWindows(), before);
      // The check's own reads must not be what makes it quit.
      w.p.control.setQuitAfterCalls("com.apple.TextEdit", -1);
      // While it runs the bar lists its windows as they are; once it quit, nothing tells the bar
      // until the next step that reads windows.
      EXPECT_TRUE(w.onScreenAgreesWithTheState(
          w.p.session.runningApplication("com.apple.TextEdit").has_value()));
    }
  }
  EXPECT_GT(quitDuringTheClick, 0) << "no count made it quit during a click";
}

// ---- The Dock restarting while the bar is open.

TEST(PreviewBarFaults, TheDockRestartingUnderTheBarChangesNothingTheUserCanSee) {
  struct Case {
    const char* name;
    std::function<void(DefaultWorld&)> act;
    std::optional<std::string> barFor;  // the application whose bar is up afterwards
  };
  const Case cases[] = {
      {"the pointer stays on the icon", [](DefaultWorld&) {}, "com.apple.Safari"},
      {"it moves on to a neighbour's icon", [](DefaultWorld& w) { w.hover("com.apple.Notes"); },
       "com.apple.Notes"},
      {"it leaves the Dock", [](DefaultWorld& w) { w.leave(); }, std::nullopt},
      {"it presses where the icon was",
       [](DefaultWorld& w) { w.driver.click(w.iconCentre("com.apple.Safari")); },
       "com.apple.Safari"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultWorld w;
    w.hover("com.apple.Safari");
    w.p.control.setDockRunning(false);
    EXPECT_NO_THROW(c.act(w));
    w.driver.advance(0.5);
    EXPECT_EQ(w.barShown(), c.barFor.has_value());
    if (c.barFor) {
      EXPECT_EQ(w.controller.viewModel()->currentBundleId(), c.barFor);
    }
    EXPECT_TRUE(w.onScreenAgreesWithTheState());

    // The Dock is back with a new process; its icons are read again within 3 s.
    w.p.control.setDockRunning(true);
    w.driver.advance(3.5);
    EXPECT_TRUE(w.onScreenAgreesWithTheState());
    w.leave();
    w.hover("com.apple.TextEdit");
    EXPECT_TRUE(w.barShown());
    EXPECT_EQ(w.controller.viewModel()->currentBundleId(), "com.apple.TextEdit");
    EXPECT_TRUE(w.onScreenAgreesWithTheState());
    w.leave();
    EXPECT_FALSE(w.barShown());
    EXPECT_TRUE(w.controller.stateManager().currentState().isHidden());
  }
}

// ---- The screen-recording permission taken away while peeking.

TEST(PreviewBarFaults, ThePermissionRevokedWhilePeekingLeavesNoImageOfAnotherWindow) {
  struct Case {
    const char* name;
    std::function<void(DefaultWorld&)> act;
    bool barUp;
    bool largeUp;
  };
  const Case cases[] = {
      // The image was taken before: it stays over its window.
      {"the pointer stays on the card", [](DefaultWorld&) {}, true, true},
      {"it moves on to the next card", [](DefaultWorld& w) { w.moveToCard(w.apple, w.brellow); },
       true, false},
      {"it leaves the card", [](DefaultWorld& w) { w.leaveCard(w.apple); }, true, false},
      {"it clicks the card",
       [](DefaultWorld& w) { w.controller.viewModel()->clickWindow(w.card(w.apple)); }, true,
       false},
      // No bar can be shown for the neighbour, and the one up belongs to another application.
      {"it goes down to a neighbour's icon",
       [](DefaultWorld& w) {
         w.leaveCard(w.apple);
         w.hover("com.apple.Notes");
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultWorld w;
    w.hover("com.apple.Safari");
    w.restOnCard(w.apple);
    ASSERT_TRUE(w.largeShown());
    w.p.control.setScreenRecordingGranted(false);

    EXPECT_NO_THROW(c.act(w));
    w.driver.advance(1);
    EXPECT_EQ(w.barShown(), c.barUp);
    EXPECT_EQ(w.largeShown(), c.largeUp);
    EXPECT_TRUE(w.onScreenAgreesWithTheState());
    // The windows keep their cards, without new pictures.
    if (c.barUp) {
      EXPECT_TRUE(PreviewBarWorld::sameWindows(w.cards(), w.listedNow("com.apple.Safari")));
    }
  }
}

}  // namespace
}  // namespace brellow

namespace brellow {
namespace {

// The user turns screen recording on in System Settings while Brellow runs, and macOS shows it
// to Brellow only after a relaunch: until then each hover asks once and opens the privacy page
// once (nothing repeats while the pointer rests), no bar opens; the application built again
// shows the bar.
TEST(PreviewBarFaults, AGrantWaitingForARelaunchOpensNoBarUntilTheApplicationIsBuiltAgain) {
  SimSessionConfig config = testing::defaultSessionConfig();
  config.screenRecordingGranted = false;
  config.macOS.screenRecordingNeedsRelaunch = true;
  testing::TestPlatform p(config);
  ScenarioDriver driver{p.desktop, p.dispatch};
  auto launch = [&] {
    auto services = std::make_unique<SharedServices>(p.platform());
    services->start();
    driver.advance(0.05);  // the icon map's first refresh
    services->previewBarController().start();
    return services;
  };
  auto barShown = [](SharedServices& services) {
    FloatingWindow* bar = services.previewBarController().barWindow();
    return bar && bar->isVisible() && bar->alpha() > 0;
  };
  const GlobalRect safari = p.session.dockItemFrame("com.apple.Safari").value();
  const GlobalPoint away{720, 450};

  auto app = launch();
  for (int hover = 1; hover <= 2; ++hover) {
    SCOPED_TRACE(hover);
    driver.movePointer({safari.midX(), safari.midY()});
    driver.advance(1.5);  // resting past the request's follow-up
    EXPECT_FALSE(barShown(*app));
    EXPECT_EQ(p.control.screenRecordingRequestCount(), hover);
    EXPECT_EQ(p.control.openedURLs().size(), static_cast<std::size_t>(hover));
    driver.movePointer(away);
    driver.advance(0.5);
    p.control.setScreenRecordingGranted(true);  // on in System Settings, unseen by Brellow
  }
  EXPECT_TRUE(p.control.screenRecordingSetting());
  EXPECT_FALSE(p.desktop.windowServer.preflightScreenCaptureAccess());

  app.reset();
  p.control.relaunchSelf();
  app = launch();
  driver.movePointer({safari.midX(), safari.midY()});
  driver.advance(0.2);
  EXPECT_TRUE(barShown(*app));
  EXPECT_EQ(app->previewBarController().viewModel()->windows.get().size(), 3u);
  EXPECT_EQ(p.control.screenRecordingRequestCount(), 2);
}

}  // namespace
}  // namespace brellow
