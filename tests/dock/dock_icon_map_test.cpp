// The Dock icon map read from a simulated Dock: which items enter it and under which bundle
// identifier, how a point finds its icon, and what each refresh does to the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/shared_services.h"
#include "dock/dock_icon_cache_manager.h"
#include "settings/settings_manager.h"
#include "support/test_platform.h"

namespace brellow {
namespace {

SimApplicationSpec application(std::string bundleId, std::string name, bool running = true,
                               std::string bundlePath = "") {
  SimApplicationSpec app;
  app.bundleId = std::move(bundleId);
  app.name = std::move(name);
  app.running = running;
  app.bundlePath = std::move(bundlePath);
  return app;
}

SimDockItemSpec appItem(std::string bundleId) {
  return {SimDockItemKind::application, std::move(bundleId)};
}
SimDockItemSpec urlOnlyItem(std::string bundleId) {
  return {SimDockItemKind::applicationByURL, std::move(bundleId)};
}

// A simulated Dock and the application's icon map over it, after the map's first refresh.
struct DockWorld {
  explicit DockWorld(SimSessionConfig config) : p(withPermission(std::move(config))) {
    icons().startAutoUpdate();
    p.dispatch.runUntilIdle();  // the first refresh, and the map's replacement on the main queue
  }

  testing::TestPlatform p;
  SharedServices services{p.platform()};

  // The one place in this file where services are obtained.
  DockIconCacheManager& icons() { return services.dockIconCacheManager(); }
  SettingsManager& settings() { return services.settings(); }

  void nextRefresh() { p.dispatch.advance(kDockIconRefreshInterval); }

  std::vector<std::string> mapped() {
    std::vector<std::string> ids;
    for (const DockIconInfo& icon : *icons().cachedIcons()) ids.push_back(icon.bundleId);
    return ids;
  }
  // The middle of the first Dock item of this kind (and application).
  GlobalPoint middleOf(SimDockItemKind kind, const std::string& bundleId = "") const {
    for (const SimDockItemState& item : p.session.dockItems())
      if (item.kind == kind && item.bundleId == bundleId)
        return {item.frame.midX(), item.frame.midY()};
    ADD_FAILURE() << "no such Dock item: " << bundleId;
    return {};
  }

 private:
  static SimSessionConfig withPermission(SimSessionConfig config) {
    config.accessibilityGranted = true;
    return config;
  }
};

// Every kind of item: application items, URL-only items (resolved through the bundle at their
// path, or, under Downloads, only through a running application), the Downloads folder and a
// separator.
SimSessionConfig everyKindOfItem() {
  SimSessionConfig config;
  config.applications = {
      application("com.apple.Safari", "Safari"),
      application("com.test.Blocked", "Blocked"),
      application("com.test.Managed", "Managed"),
      application("com.apple.calculator", "Calculator", false,
                  "/System/Applications/Calculator.app"),
      application("com.test.Fetched", "Fetched", true, "/Users/sim/Downloads/Fetched.app"),
      application("com.test.Unpacked", "Unpacked", false, "/Users/sim/Downloads/Unpacked.app"),
  };
  config.applications.front().frontmost = true;
  config.dockItems = {
      appItem("com.apple.Safari"),      appItem("com.test.Blocked"),
      appItem("com.test.Managed"),      urlOnlyItem("com.apple.calculator"),
      urlOnlyItem("com.test.Fetched"),  urlOnlyItem("com.test.Unpacked"),
      {SimDockItemKind::separator, ""}, {SimDockItemKind::downloads, ""},
  };
  return config;
}

TEST(DockIconMap, EachKindOfItemAndWhatItMapsTo) {
  DockWorld dock(everyKindOfItem());
  EXPECT_EQ(dock.mapped(), (std::vector<std::string>{"com.apple.finder", "com.apple.Safari",
                                                     "com.test.Blocked", "com.test.Managed",
                                                     "com.apple.calculator", "com.test.Fetched"}));
  struct Case {
    const char* name;
    SimDockItemKind kind;
    std::string bundleId;
    std::optional<std::string> found;
  } cases[] = {
      {"application item", SimDockItemKind::application, "com.apple.Safari", "com.apple.Safari"},
      {"URL only: through the bundle at its path, not running", SimDockItemKind::applicationByURL,
       "com.apple.calculator", "com.apple.calculator"},
      {"URL only under Downloads: through the running application",
       SimDockItemKind::applicationByURL, "com.test.Fetched", "com.test.Fetched"},
      {"URL only under Downloads, not running: no entry although a bundle is there",
       SimDockItemKind::applicationByURL, "com.test.Unpacked", std::nullopt},
      {"the Downloads folder matches no running application", SimDockItemKind::downloads, "",
       std::nullopt},
      {"separator", SimDockItemKind::separator, "", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dock.icons().getBundleId(dock.middleOf(c.kind, c.bundleId)), c.found) << c.name;
}

TEST(DockIconMap, ExcludedApplicationsLeaveTheMapAtTheNextRefresh) {
  DockWorld dock(everyKindOfItem());
  const GlobalPoint blocked = dock.middleOf(SimDockItemKind::application, "com.test.Blocked");
  const GlobalPoint managed = dock.middleOf(SimDockItemKind::application, "com.test.Managed");
  ASSERT_EQ(dock.icons().getBundleId(blocked), "com.test.Blocked");
  ASSERT_EQ(dock.icons().getBundleId(managed), "com.test.Managed");

  dock.settings().setBlacklistedBundleIDs({"com.test.Blocked"});
  dock.p.home.write(SettingsManager::kEdgeShelfManagedAppsFile, R"(["com.test.Managed"])");
  dock.p.distributed.post(std::string(SettingsManager::kEdgeShelfManagedAppsDidChange));
  dock.nextRefresh();

  EXPECT_EQ(dock.icons().getBundleId(blocked), std::nullopt);
  EXPECT_EQ(dock.icons().getBundleId(managed), std::nullopt);
  EXPECT_EQ(dock.mapped(), (std::vector<std::string>{"com.apple.finder", "com.apple.Safari",
                                                     "com.apple.calculator", "com.test.Fetched"}));
}

TEST(DockIconMap, AnItemWithABundleIdentifierIsMappedWithoutReadingItsURL) {
  SimSessionConfig config;
  config.applications = {application("com.apple.Safari", "Safari"),
                         application("com.apple.Notes", "Notes", false)};
  config.dockItems = {appItem("com.apple.Safari"), appItem("com.apple.Notes")};
  config.dockExtras.trash = false;  // it has a URL only
  // Every URL read on the Dock fails and is counted.
  config.faults.readFaults = {{kDockBundleId, std::nullopt, "AXURL", AXError::cannotComplete}};
  DockWorld dock(config);
  EXPECT_EQ(dock.mapped(),
            (std::vector<std::string>{"com.apple.finder", "com.apple.Safari", "com.apple.Notes"}));
  EXPECT_EQ(dock.p.control.readFaultHits(), 0);

  // The fault is live: an item known by its URL alone is read through it, and drops out.
  config.dockItems.push_back(urlOnlyItem("com.apple.Notes"));
  dock.p.session.setDockItems(config.dockItems);
  dock.nextRefresh();
  EXPECT_EQ(dock.mapped(), (std::vector<std::string>{"com.apple.Safari", "com.apple.Notes"}));
  EXPECT_GT(dock.p.control.readFaultHits(), 0);
}

// The Dock's item list unreadable, as while it is busy: each refresh ends without touching the
// map, which keeps what it had; the first refresh that reads the list again follows the Dock.
TEST(DockIconMap, AnUnreadableItemListKeepsTheMapAsItWas) {
  SimSessionConfig config;
  config.applications = {application("com.apple.Safari", "Safari"),
                         application("com.apple.Notes", "Notes")};
  config.dockItems = {appItem("com.apple.Safari"), appItem("com.apple.Notes")};
  DockWorld dock(config);
  const auto before = dock.mapped();
  ASSERT_EQ(before,
            (std::vector<std::string>{"com.apple.finder", "com.apple.Safari", "com.apple.Notes"}));
  const GlobalPoint safari = dock.middleOf(SimDockItemKind::application, "com.apple.Safari");

  dock.p.control.addReadFault({kDockBundleId, std::nullopt, "AXChildren", AXError::cannotComplete});
  dock.p.session.setDockItems({appItem("com.apple.Notes")});  // a change the map would follow
  for (int refresh = 0; refresh < 3; ++refresh) dock.nextRefresh();
  EXPECT_GT(dock.p.control.readFaultHits(), 0);
  EXPECT_EQ(dock.mapped(), before);
  EXPECT_EQ(dock.icons().getBundleId(safari), "com.apple.Safari");

  dock.p.control.clearReadFaults();
  dock.nextRefresh();
  // Safari, no longer kept, keeps an item while it runs: after the kept ones.
  EXPECT_EQ(dock.mapped(), (std::vector<std::string>{"com.apple.Notes", "com.apple.Safari"}));
}

// A running application the Dock does not keep has an item after the kept ones while it runs,
// and its icon is clicked like a kept one's: the map holds it, and a click toggles it.
TEST(DockIconMap, ARunningApplicationNotKeptIsMappedUntilItQuits) {
  SimSessionConfig config;
  config.applications = {application("com.apple.Safari", "Safari"),
                         application("com.apple.Notes", "Notes", false)};
  config.dockItems = {appItem("com.apple.Safari"),
                      {SimDockItemKind::separator, ""},
                      {SimDockItemKind::downloads, ""}};
  DockWorld dock(config);
  const std::vector<std::string> kept{"com.apple.finder", "com.apple.Safari"};
  ASSERT_EQ(dock.mapped(), kept);

  const auto notes = dock.p.session.launchApplication("com.apple.Notes");
  ASSERT_TRUE(notes);
  dock.nextRefresh();
  EXPECT_EQ(dock.mapped(),
            (std::vector<std::string>{"com.apple.finder", "com.apple.Safari", "com.apple.Notes"}));
  const GlobalPoint at = dock.middleOf(SimDockItemKind::application, "com.apple.Notes");
  EXPECT_EQ(dock.icons().getBundleId(at), "com.apple.Notes");

  ASSERT_TRUE(dock.p.session.terminateApplication(*notes));
  dock.nextRefresh();
  EXPECT_EQ(dock.mapped(), kept);
}

TEST(DockIconMap, OverlappingFramesGiveTheItemListedFirst) {
  // Two icons overlapping by half, as while the Dock magnifies.
  const GlobalRect a(300, 800, 60, 60), b(330, 800, 60, 60);
  struct Case {
    const char* name;
    bool aFirst;
    GlobalPoint point;
    std::optional<std::string> found;
  } cases[] = {
      {"overlap, A listed first", true, {345, 830}, "com.test.A"},
      {"overlap, B listed first", false, {345, 830}, "com.test.B"},
      {"A's right edge lies outside A", true, {360, 830}, "com.test.B"},
      {"A's left edge lies inside A", false, {300, 830}, "com.test.A"},
      {"the bottom edge lies outside both", true, {345, 860}, std::nullopt},
  };
  for (const Case& c : cases) {
    SimSessionConfig config;
    config.applications = {application("com.test.A", "A"), application("com.test.B", "B")};
    SimDockItemSpec itemA = appItem("com.test.A"), itemB = appItem("com.test.B");
    itemA.frame = a;
    itemB.frame = b;
    config.dockItems = c.aFirst ? std::vector{itemA, itemB} : std::vector{itemB, itemA};
    DockWorld dock(config);
    EXPECT_EQ(dock.icons().getBundleId(c.point), c.found) << c.name;
  }
}

TEST(DockIconMap, ADockWithoutApplicationItemsEmptiesTheMap) {
  struct Case {
    const char* name;
    std::vector<SimDockItemSpec> items;
  } cases[] = {
      {"no items at all", {}},
      {"a separator and the Downloads folder",
       {{SimDockItemKind::separator, ""}, {SimDockItemKind::downloads, ""}}},
  };
  for (const Case& c : cases) {
    SimSessionConfig config;
    // Not running: a running application has an item whether kept or not.
    config.applications = {application("com.apple.Safari", "Safari", false)};
    config.dockItems = {appItem("com.apple.Safari")};
    DockWorld dock(config);
    const GlobalPoint safari = dock.middleOf(SimDockItemKind::application, "com.apple.Safari");
    ASSERT_EQ(dock.icons().getBundleId(safari), "com.apple.Safari") << c.name;

    dock.p.session.setDockItems(c.items);
    dock.nextRefresh();
    EXPECT_TRUE(dock.icons().cachedIcons()->empty()) << c.name;
    EXPECT_EQ(dock.icons().getBundleId(safari), std::nullopt) << c.name;
  }
}

}  // namespace
}  // namespace brellow
