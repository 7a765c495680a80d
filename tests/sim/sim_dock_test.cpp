// The simulated Dock beyond its described items: what it lists as applications run and quit,
// how it takes a click (on release, held, with another button), auto-hiding, settings changed
// while it runs, and a restart that leaves it empty for a moment.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/virtual_dispatch.h"
#include "platform/posix/captured_output.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/script/scenario_driver.h"

namespace brellow {
namespace {

// Builds a spec that by default runs with one window titled "Main". The name is whatever follows
// the last dot: "com.apple.Notes" gives "Notes". An id without a dot is used whole, because rfind
// then returns npos and adding 1 wraps it to 0.
SimApplicationSpec app(std::string bundleId, bool running = true,
                       std::vector<SimWindowSpec> windows = {SimWindowSpec{"Main"}}) {
  SimApplicationSpec a;
  a.bundleId = std::move(bundleId);
  // Reads a.bundleId, not the parameter, which the line above has already moved from.
  a.name = a.bundleId.substr(a.bundleId.rfind('.') + 1);
  a.running = running;
  a.windows = std::move(windows);
  return a;
}

// Kept: the Finder and Safari; running and not kept: TextEdit (with a minimized window) and
// Notes; installed: Chess.
SimSessionConfig dockConfig() {
  // The order of the applications matters to the tests: index 0 is Safari, which starts frontmost,
  // and index 2 is Notes, whose windows one test replaces. The Trash is not described among the
  // items; it comes from the Dock's extras.
  SimSessionConfig config;
  SimWindowSpec draft{"Draft"};
  draft.minimized = true;
  config.applications = {app("com.apple.Safari"),
                         app("com.apple.TextEdit", true, {{"Open"}, draft}), app("com.apple.Notes"),
                         app("com.apple.Chess", false)};
  config.applications[0].frontmost = true;
  config.dockItems = {{SimDockItemKind::application, "com.apple.finder"},
                      {SimDockItemKind::application, "com.apple.Safari"},
                      {SimDockItemKind::separator, ""},
                      {SimDockItemKind::downloads, ""}};
  return config;
}

// A whole simulated session to drive. The members are initialized in the order they are declared,
// and each later one holds on to an earlier one, so dispatch must stay before desktop, and desktop
// before driver, session and control.
struct DockWorld {
  VirtualDispatch dispatch;
  SimDesktop desktop{dispatch, dockConfig()};
  ScenarioDriver driver{desktop, dispatch};
  SimSession& session = desktop.session;
  SimSessionControl control{session};

  // One word per item: "kept:com.apple.Safari", "|", "downloads", "tile:Draft", "trash", ...
  std::vector<std::string> contents() {
    std::vector<std::string> words;
    // Writes one word per item in Dock order, so that a test can compare the whole Dock with a
    // list of strings and see contents, sections and order at once.
    for (const auto& item : session.dockItems()) {
      switch (item.kind) {
        case SimDockItemKind::separator:
          words.push_back("|");
          break;
        case SimDockItemKind::downloads:
          words.push_back("downloads");
          break;
        case SimDockItemKind::trash:
          words.push_back("trash");
          break;
        case SimDockItemKind::minimizedWindow:
          words.push_back("tile:" + session.window(item.window)->title);
          break;
        default:
          // What is not handled above is named by its section and bundle id. A section that is
          // neither kept nor running is written as "recent:".
          words.push_back(std::string(item.section == SimDockSection::kept      ? "kept:"
                                      : item.section == SimDockSection::running ? "running:"
                                                                                : "recent:") +
                          item.bundleId);
      }
    }
    return words;
  }
  // The application must be running: the lookup's result is dereferenced without a check.
  pid_t pidOf(const char* bundleId) { return session.runningApplication(bundleId)->pid; }
  // Changes only the extras by reading the settings, editing the copy and setting the whole again,
  // so that edge, tile size and auto-hiding stay as they were. It takes a plain function pointer,
  // so a lambda passed here cannot capture.
  void changeExtras(void (*change)(SimDockExtras&)) {
    SimDockSettings settings = session.dockSettings();
    change(settings.extras);
    session.setDockSettings(settings);
  }
  // Needs at least one press made through the driver. The outcome belongs to the press and can
  // change up to its release, so when a test asks matters.
  std::string lastEffect() { return driver.presses().back().outcome.effect; }
};

// Tests written with TEST_F reach the world's members directly, and each of them gets a new world.
// Tests that go through a table of cases build another world per case where one case must not
// affect the next.
struct DockTest : ::testing::Test, DockWorld {};

TEST_F(DockTest, ListsRunningRecentAndMinimizedItemsAsSwitched) {
  using Words = std::vector<std::string>;
  struct Case {
    const char* name;
    void (*change)(DockWorld&);
    Words expected;
  } cases[] = {
      {"as started: the running ones after the kept ones, the Trash last",
       [](DockWorld&) {},
       {"kept:com.apple.finder", "kept:com.apple.Safari", "running:com.apple.TextEdit",
        "running:com.apple.Notes", "|", "downloads", "trash"}},
      {"an application that quits leaves; one launched comes",
       [](DockWorld& t) {
         // Notes goes and Chess comes in one step, so the expected list keeps its length while the
         // last running item differs.
         t.session.terminateApplication(t.pidOf("com.apple.Notes"));
         t.session.launchApplication("com.apple.Chess");
       },
       {"kept:com.apple.finder", "kept:com.apple.Safari", "running:com.apple.TextEdit",
        "running:com.apple.Chess", "|", "downloads", "trash"}},
      {"recent applications: the ones quit, latest first, after a separator of their own",
       [](DockWorld& t) {
         // Chess is launched only to be quit again. Notes quits first and Chess second, so latest
         // first lists Chess before Notes, while TextEdit, still running, stays out of the recent
         // ones.
         t.changeExtras([](SimDockExtras& e) { e.recents = true; });
         t.session.launchApplication("com.apple.Chess");
         t.session.terminateApplication(t.pidOf("com.apple.Notes"));
         t.session.terminateApplication(t.pidOf("com.apple.Chess"));
       },
       {"kept:com.apple.finder", "kept:com.apple.Safari", "running:com.apple.TextEdit", "|",
        "recent:com.apple.Chess", "recent:com.apple.Notes", "|", "downloads", "trash"}},
      {"minimized tiles before the Downloads stack, oldest first",
       [](DockWorld& t) {
         // TextEdit's "Draft" is minimized from the start and Safari's "Main" only now, so oldest
         // first puts "tile:Draft" before "tile:Main".
         t.changeExtras([](SimDockExtras& e) { e.minimizedTiles = true; });
         t.session.setWindowMinimized(t.session.findWindow("com.apple.Safari", "Main")->number,
                                      true);
       },
       {"kept:com.apple.finder", "kept:com.apple.Safari", "running:com.apple.TextEdit",
        "running:com.apple.Notes", "|", "tile:Draft", "tile:Main", "downloads", "trash"}},
      {"no Trash",
       [](DockWorld& t) { t.changeExtras([](SimDockExtras& e) { e.trash = false; }); },
       {"kept:com.apple.finder", "kept:com.apple.Safari", "running:com.apple.TextEdit",
        "running:com.apple.Notes", "|", "downloads"}},
  };
  for (const Case& c : cases) {
    DockWorld t;
    c.change(t);
    EXPECT_EQ(t.contents(), c.expected) << c.name;
  }
}

TEST_F(DockTest, TheTrashIsAFolderItemAtTheEnd) {
  control.setAccessibilityTrusted(true);
  session.setHomeFolder("/Users/ana");
  const auto items = session.dockItems();
  // A Dock item's element is addressed by its index in dockItems(). The described Dock has seven
  // items, so the Trash, being last, is index 6.
  const SimElementKey trash{pidOf(kDockBundleId), SimElementKind::dockItem,
                            static_cast<std::uint32_t>(items.size() - 1)};
  EXPECT_EQ(session.copyAttributeValue(trash, kAXSubrole).value,
            AXValue(std::string("AXTrashDockItem")));
  // The URL is the home folder set above with "/.Trash" added, so it follows the session's home
  // folder.
  EXPECT_EQ(session.copyAttributeValue(trash, kAXURLAttribute).value,
            AXValue(AXURL{"/Users/ana/.Trash"}));
  // The Trash stands for no application, so asking for its bundle identifier is an error and not
  // an empty string.
  EXPECT_EQ(session.copyAttributeValue(trash, kAXBundleIdentifier).error,
            AXError::attributeUnsupported);
}

// A press on Notes' item, held, then released: where and after how long decides.
TEST_F(DockTest, AClickActsOnReleaseAndAHeldOrOtherPressOpensTheMenu) {
  // The holds of 0.1 and 0.6 seconds lie on either side of the time after which a held press opens
  // the menu. Safari is frontmost at the start, so Notes coming to the front can only be the work
  // of the press or its release.
  struct Case {
    const char* name;
    MouseButton button;
    bool control;
    double hold;
    bool releaseElsewhere;
    bool actsOnRelease;  // the macOS rule
    bool frontAfterPress;
    bool frontAfterRelease;
    const char* effect;
  } cases[] = {
      {"a click", MouseButton::left, false, 0.1, false, true, false, true,
       "activated com.apple.Notes"},
      {"held: the menu", MouseButton::left, false, 0.6, false, true, false, false,
       "Dock item menu (held)"},
      {"released off the item", MouseButton::left, false, 0.1, true, true, false, false,
       "nothing (released off the item)"},
      {"control-click", MouseButton::left, true, 0.1, false, true, false, false, "Dock item menu"},
      {"right button", MouseButton::right, false, 0.1, false, true, false, false, "Dock item menu"},
      {"other button", MouseButton::other, false, 0.1, false, true, false, false, "Dock item menu"},
      {"rule off: on the press", MouseButton::left, false, 0.6, true, false, true, true,
       "activated com.apple.Notes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DockWorld t;
    SimMacBehaviour rules;
    // The last case turns this rule off and also holds for 0.6 seconds and releases elsewhere.
    // Notes is activated all the same, because the press has already acted.
    rules.dockActsOnRelease = c.actsOnRelease;
    t.control.setMacBehaviour(rules);
    ASSERT_TRUE(t.driver.movePointerToDockItem("com.apple.Notes"));
    t.driver.press(c.button, c.control);
    EXPECT_EQ(t.driver.frontmostBundleId() == "com.apple.Notes", c.frontAfterPress);
    t.driver.advance(c.hold);
    // The pointer leaves after the hold but before the release, with the button still down, so the
    // release is what happens off the item.
    if (c.releaseElsewhere) t.driver.movePointer({700, 400});
    t.driver.release(c.button);
    EXPECT_EQ(t.driver.frontmostBundleId() == "com.apple.Notes", c.frontAfterRelease);
    EXPECT_EQ(t.lastEffect(), c.effect);
  }
}

TEST_F(DockTest, AClickOnARunningApplicationWithNothingToShowBringsAWindow) {
  struct Case {
    const char* name;
    bool allMinimized;  // else: no window at all, and a window to reopen
    bool rule;
    const char* effectTail;
  } cases[] = {
      {"all minimized: the front-most comes back", true, true, " and unminimized window"},
      {"no window: one is reopened", false, true, " and reopened window"},
      {"rule off: only activated", true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimSessionConfig config = dockConfig();
    // Index 2 is Notes in dockConfig(). Its default window is taken away so that the case alone
    // decides what there is to bring back.
    SimApplicationSpec& notes = config.applications[2];
    notes.windows = {};
    if (c.allMinimized) {
      // Inserting at the front leaves the list as Newer, Older. Newer is therefore the front-most
      // of the two, and the one a click should bring back.
      for (const char* title : {"Older", "Newer"}) {
        SimWindowSpec w{title};
        w.minimized = true;
        notes.windows.insert(notes.windows.begin(), w);  // the later listed lies behind
      }
    } else {
      notes.reopenWindow = SimWindowSpec{"Untitled"};
    }
    config.macOS.dockClickReopensWindow = c.rule;
    VirtualDispatch dispatch;
    SimDesktop desktop(dispatch, config);
    ScenarioDriver driver(desktop, dispatch);
    ASSERT_TRUE(driver.clickDockItem("com.apple.Notes"));
    const std::string effect = driver.presses().back().outcome.effect;
    // Compares only the start of the effect, as long as the expected text; what follows is
    // ignored. With the tail " and unminimized window" that is 25 + 23 = 48 characters. With an
    // empty tail the comparison can't show that nothing more happened, so the window checks below
    // do.
    EXPECT_EQ(effect.substr(0, std::string("activated com.apple.Notes").size() +
                                   std::string(c.effectTail).size()),
              std::string("activated com.apple.Notes") + c.effectTail);
    if (c.allMinimized) {
      // The two values must differ: with the rule on, Newer is no longer minimized; with it off,
      // it still is. Older stays minimized either way, since one click brings back one window at
      // most.
      EXPECT_NE(desktop.session.findWindow("com.apple.Notes", "Newer")->minimized, c.rule);
      EXPECT_TRUE(desktop.session.findWindow("com.apple.Notes", "Older")->minimized);
    } else {
      EXPECT_TRUE(desktop.session.findWindow("com.apple.Notes", "Untitled")->onScreen);
    }
  }
}

TEST_F(DockTest, AMinimizedWindowsTileBringsThatWindowBack) {
  changeExtras([](SimDockExtras& e) { e.minimizedTiles = true; });
  // Only "Draft" is minimized in this world, so the loop finds a single tile and there is no
  // question which one it keeps.
  GlobalRect tile;
  for (const auto& item : session.dockItems())
    if (item.kind == SimDockItemKind::minimizedWindow) tile = item.frame;
  driver.click({tile.midX(), tile.midY()});
  const auto draft = session.findWindow("com.apple.TextEdit", "Draft");
  EXPECT_TRUE(draft->onScreen);
  // Activating TextEdit alone could leave its "Open" window in front, so the restored window
  // itself must head the window list.
  EXPECT_EQ(session.windows().front().number, draft->number);
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.TextEdit");
  // There were eight items with the tile: the seven described ones and "Draft".
  EXPECT_EQ(contents().size(), 7u);  // the tile has gone
}

// Auto-hidden, the items lie beyond the edge until the pointer reaches it, and go when it
// leaves the Dock's band; on each edge, and after a change of edge and size while running.
TEST_F(DockTest, AnAutoHiddenDockComesOutAtItsEdge) {
  // For each edge: a point on the screen's last row or column, one 40 points in, which is within
  // the Dock's depth, and one at least 200 points in, well outside it.
  struct Case {
    DockEdge edge;
    GlobalPoint atEdge, inBand, away;
  } cases[] = {
      {DockEdge::bottom, {700, 899}, {700, 860}, {700, 700}},
      {DockEdge::left, {0, 450}, {40, 450}, {300, 450}},
      {DockEdge::right, {1439, 450}, {1400, 450}, {1100, 450}},
  };
  const GlobalRect screen(0, 0, 1440, 900);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.edge));
    SimDockSettings settings = session.dockSettings();
    settings.edge = c.edge;
    settings.tileSize = 64;
    settings.autohide = true;
    // The cases share one session, so the pointer is moved out of the new edge's band before the
    // edge changes. Otherwise the Dock might already be out when the first check is made.
    session.setPointer(c.away);
    session.setDockSettings(settings);
    // Asks for the frame again on every call, because the item moves as the Dock comes out and
    // goes.
    auto finder = [&] { return *session.dockItemFrame(kFinderBundleId); };
    EXPECT_FALSE(finder().intersects(screen));
    // An item is 4 points wider than the tile size, so 64 gives 68. This shows that the size
    // changed while running took effect even though the Dock is away.
    EXPECT_EQ(finder().width(), 68);
    // The same point is tried twice. Before the pointer has touched the edge it does not bring the
    // Dock out; afterwards it is enough to keep it out.
    driver.movePointer(c.inBand);
    EXPECT_FALSE(finder().intersects(screen)) << "not yet at the edge";
    driver.movePointer(c.atEdge);
    EXPECT_TRUE(screen.contains(finder().origin));
    driver.movePointer(c.inBand);
    EXPECT_TRUE(screen.contains(finder().origin)) << "still in the band";
    driver.movePointer(c.away);
    EXPECT_FALSE(finder().intersects(screen));
  }
}

// A press held while the Dock quits and comes back finds no item at its release.
TEST_F(DockTest, ARestartedDockComesBackEmptyAndFillsAfterItsRefillTime) {
  changeExtras([](SimDockExtras& e) { e.refillSeconds = 2; });
  const auto before = contents();
  ASSERT_TRUE(driver.movePointerToDockItem("com.apple.Notes"));
  // The button goes down before the Dock quits and stays down through the whole restart, to the
  // release at the end.
  driver.press();
  driver.restartDock(1);
  driver.advance(1);
  EXPECT_TRUE(session.isDockRunning());
  EXPECT_TRUE(session.dockItems().empty());
  // The refill time counts from the Dock's return, not from its quitting: at 1.9 seconds it is
  // still empty, and at 2.0 the items are back.
  driver.advance(1.9);
  EXPECT_TRUE(session.dockItems().empty());
  driver.advance(0.1);
  EXPECT_EQ(contents(), before);
  // The pointer has not moved and Notes' item is listed again, yet the release does nothing: the
  // press belonged to the Dock that quit. Safari stays in front and the effect remains the one
  // recorded at the press.
  driver.release();
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.Safari");
  EXPECT_EQ(lastEffect(), "pressed (acts on release)");
}

// ---- A Dock longer than its screen, and the layout kept between changes.

// The Finder and 60 running applications, the Trash off: 61 items of 52 points (3,172) on a
// 1440 × 900 screen.
SimSessionConfig crowdedDockConfig(DockEdge edge) {
  SimSessionConfig config;
  for (int i = 0; i < 60; ++i)
    config.applications.push_back(app("com.example.App" + std::to_string(i)));
  // App59 starts in front, so a test that clicks another application can see the change.
  config.applications.back().frontmost = true;
  config.dockItems = {{SimDockItemKind::application, "com.apple.finder"}};
  // Without this the Trash would be a 62nd item, and the sums over 61 tiles would no longer hold.
  config.dockExtras.trash = false;
  config.dockEdge = edge;
  config.accessibilityGranted = true;
  return config;
}

TEST(CrowdedDock, ShrinksItsTilesUntilEveryItemFitsTheScreenAlongItsEdge) {
  struct Case {
    DockEdge edge;
    // A side Dock has the height below the menu bar, 25 to 900, which is 875 points; a bottom Dock
    // has the full 1440.
    double from, to;  // the room along the edge
  } cases[] = {{DockEdge::bottom, 0, 1440}, {DockEdge::left, 25, 900}, {DockEdge::right, 25, 900}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.edge));
    VirtualDispatch dispatch;
    SimDesktop desktop(dispatch, crowdedDockConfig(c.edge));
    ScenarioDriver driver(desktop, dispatch);
    SimSession& session = desktop.session;
    const auto items = session.dockItems();
    ASSERT_EQ(items.size(), 61u);
    const bool vertical = c.edge != DockEdge::bottom;
    // Start and end of a frame along the Dock's edge, so that the same checks serve a horizontal
    // and a vertical Dock.
    auto lead = [&](const GlobalRect& f) { return vertical ? f.minY() : f.minX(); };
    auto tail = [&](const GlobalRect& f) { return vertical ? f.maxY() : f.maxX(); };
    EXPECT_NEAR(lead(items.front().frame), c.from, 1e-9);
    EXPECT_NEAR(tail(items.back().frame), c.to, 1e-9);
    // Each item must begin exactly where the one before ends. With both ends of the row checked
    // above, this leaves no gap, no overlap and nothing off the screen.
    for (std::size_t i = 1; i < items.size(); ++i)
      EXPECT_NEAR(lead(items[i].frame), tail(items[i - 1].frame), 1e-9) << "item " << i;
    // Every tile shrank alike, and the Dock with them: 61 tiles share the room.
    const double tile = (c.to - c.from) / 61;
    EXPECT_NEAR(items.back().frame.width(), tile, 1e-9);
    EXPECT_NEAR(items.back().frame.height(), tile, 1e-9);
    const ScreenRect visible = session.screens().front().visibleFrame;
    // An item includes 4 points beyond its tile, and the Dock is 16 points deeper than the tile.
    // At the bottom that is 23.6 - 4 + 16, about 35.6 points, which the visible frame gives up on
    // the Dock's side.
    const double depth = tile - 4 + 16;
    EXPECT_NEAR(vertical ? 1440 - visible.width() : 900 - 25 - visible.height(), depth, 1e-9);

    // The last item takes its click.
    ASSERT_TRUE(driver.clickDockItem("com.example.App58"));
    const SimClickOutcome& outcome = driver.presses().back().outcome;
    EXPECT_EQ(outcome.target, SimClickTarget::dockItem);
    EXPECT_EQ(outcome.bundleId, "com.example.App58");
    // App59 was frontmost before, so App58 in front shows that the click reached the shrunken item
    // under the pointer.
    EXPECT_EQ(driver.frontmostBundleId(), "com.example.App58");
  }
}

TEST(CrowdedDock, AShortDockKeepsTheChosenTileSize) {
  VirtualDispatch dispatch;
  SimDesktop desktop(dispatch, dockConfig());
  const auto items = desktop.session.dockItems();
  // 6 tiles of 52 and a separator of 12, centred on 1440.
  EXPECT_EQ(items.front().frame, GlobalRect(558, 900 - 6 - 52, 52, 52));
  // The items take 6 × 52 + 12 = 324 points, which leaves 1116, or 558 on either side. Nothing
  // needs to shrink, so the tiles keep their 52.
  EXPECT_EQ(items.back().frame.maxX(), 1440 - 558);
}

// Reads of the Dock's items between two changes use one layout; each change that a read
// follows lays it out again, and the read sees the change.
TEST_F(DockTest, IsLaidOutOncePerChangeAndAgainAfterEachChange) {
  control.setAccessibilityTrusted(true);
  const pid_t dock = pidOf(kDockBundleId);
  // Reads the Dock as an accessibility client would: the list's children for the count, then each
  // item's position. The ten extra size reads per item are there to show that repeated reads don't
  // lay the Dock out again.
  auto positions = [&] {
    std::vector<GlobalPoint> read;
    const SimElementKey list{dock, SimElementKind::dockList, 0};
    auto children = session.copyAttributeValue(list, kAXChildren);
    for (std::size_t i = 0; i < std::get<std::vector<AXUIElementRef>>(*children.value).size();
         ++i) {
      const SimElementKey item{dock, SimElementKind::dockItem, static_cast<std::uint32_t>(i)};
      for (int again = 0; again < 10; ++again) session.copyAttributeValue(item, kAXSize);
      read.push_back(std::get<GlobalPoint>(*session.copyAttributeValue(item, kAXPosition).value));
    }
    return read;
  };
  // The cases run one after another on the same session, so itemsAdded is relative to the case
  // before. The item count goes 7, 7, 8, 7, 7, 7, and Chess is still running when Notes quits.
  struct Case {
    const char* name;
    void (*change)(DockWorld&);
    std::ptrdiff_t itemsAdded;
  } cases[] = {
      {"nothing changed", [](DockWorld&) {}, 0},
      {"an application launches",
       [](DockWorld& t) { t.session.launchApplication("com.apple.Chess"); }, 1},
      {"one quits",
       [](DockWorld& t) { t.session.terminateApplication(t.pidOf("com.apple.Notes")); }, -1},
      {"the tile size changes",
       [](DockWorld& t) {
         SimDockSettings settings = t.session.dockSettings();
         settings.tileSize = 32;
         t.session.setDockSettings(settings);
       },
       0},
      {"the edge changes",
       [](DockWorld& t) {
         SimDockSettings settings = t.session.dockSettings();
         settings.edge = DockEdge::left;
         t.session.setDockSettings(settings);
       },
       0},
  };
  // This first read makes sure a layout exists, without which the "nothing changed" case would
  // count one.
  std::vector<GlobalPoint> before = positions();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(*this);
    // Taken after the change and before the reads, so that only layouts caused by reading are
    // counted.
    const int layouts = control.dockLayoutCount();
    const std::vector<GlobalPoint> after = positions();
    // Found by the case's name, so the text here and in the table must stay the same.
    const bool unchanged = std::string(c.name) == "nothing changed";
    EXPECT_EQ(control.dockLayoutCount() - layouts, unchanged ? 0 : 1)
        << "at most one layout for every read of every item";
    // The sizes are made signed before subtracting; when Notes quits the difference is 7 - 8,
    // which would wrap round in an unsigned type.
    EXPECT_EQ(
        static_cast<std::ptrdiff_t>(after.size()) - static_cast<std::ptrdiff_t>(before.size()),
        c.itemsAdded);
    // Every real change has to show in the positions, which catches a kept layout that should have
    // been dropped.
    EXPECT_EQ(after == before, unchanged);
    before = after;
  }
}

TEST(DockScript, TheDockVerbChangesTheSettings) {
  auto script = parseScenarioScript(
      "dock edge left\ndock size 32\ndock autohide on\ndock recents on\n"
      "dock minimized-tiles on\ndock trash off\ndock refill 0\n",
      "s.txt");
  // Stops the test here if the script does not parse, since the commands are dereferenced below.
  ASSERT_TRUE(script.commands) << script.error;
  VirtualDispatch dispatch;
  SimDesktop desktop(dispatch, dockConfig());
  ScenarioDriver driver(desktop, dispatch);
  CapturedOutput out;
  EXPECT_EQ(driver.run(*script.commands, out), 0) << out.text();
  // The extras in braces are the Trash, off, then the two switched on, then the refill time.
  // Comparing the whole settings also shows that no verb disturbed what another had set.
  SimDockSettings expected{DockEdge::left, 32, true, {false, true, true, 0}};
  EXPECT_EQ(desktop.session.dockSettings(), expected);
}

}  // namespace
}  // namespace brellow
