/*
 * Drives the settings store through simulated platform services and checks what it reads, stores,
 * announces and prints. A test seeds defaults, locale or the companion file in a SettingsSession,
 * then calls start(), which builds the store and drains the main queue; seeds placed later would
 * miss the initial load. Assignments flow from a setter to the defaults, to notifications recorded
 * in posted and, for the login switch, to the simulated login items. The companion list takes its
 * own path: a file, read at start and again on a distributed notification, whose entries stay out
 * of the defaults.
 */
#include "settings/settings_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "base/json_file.h"
#include "platform/posix/file_user_defaults.h"
#include "settings/settings_session.h"
#include "support/hostile_files.h"

namespace brellow {
namespace {

using Strings = std::vector<std::string>;

TEST(SettingsManager, FirstStartWritesOnlyTheThreeSwitchesThatDefaultToOn) {
  SettingsSession s;
  auto settings = s.start();

  // The full snapshot is compared, not single keys, so one extra entry written at first start
  // fails the test just as a missing one does.
  const auto stored = s.memoryDefaults.snapshot();
  const std::map<std::string, DefaultsValue, std::less<>> expected = {
      {"showInMenuBar", true},
      {"hoverPreviewEnabled", true},
      {"enableIndependentWindowControl", true}};
  EXPECT_EQ(stored, expected);

  EXPECT_FALSE(settings->launchAtLogin.get());
  EXPECT_TRUE(settings->showInMenuBar.get());
  EXPECT_EQ(settings->language.get(), AppLanguage::english);
  EXPECT_TRUE(settings->hoverPreviewEnabled.get());
  EXPECT_TRUE(settings->enableIndependentWindowControl.get());
  // These two read as true although the snapshot above has no entry for them: their default comes
  // from the absent key and is not written back.
  EXPECT_TRUE(settings->enableOriginalPreview.get());
  EXPECT_TRUE(settings->liveThumbnailsEnabled.get());
  EXPECT_TRUE(settings->blacklistedBundleIDs.get().empty());
  EXPECT_TRUE(settings->edgeShelfManagedBundleIDs.get().empty());
  // Initial values have no effects.
  EXPECT_TRUE(s.posted.empty());
  // Loading the default false must not unregister a login item.
  EXPECT_EQ(s.loginItems.callCount(), 0);
  EXPECT_EQ(s.output.text(), "");
}

TEST(SettingsManager, StoredLanguageWinsOnlyWhenExactOtherwiseTheLocaleDecides) {
  struct Case {
    std::optional<DefaultsValue> stored;
    std::string locale;
    AppLanguage expected;
  };
  // A stored code counts when it is exactly en or zh-Hans; another spelling or a number is treated
  // like an absent key. So zh-hans gives English under en_US but Chinese under zh_HK. The zh
  // locales here, zh-Hant_TW included, all lead to simplifiedChinese.
  const Case cases[] = {
      {std::nullopt, "zh_CN", AppLanguage::simplifiedChinese},
      {std::nullopt, "zh-Hant_TW", AppLanguage::simplifiedChinese},
      {std::nullopt, "fr_FR", AppLanguage::english},
      {"en", "zh_CN", AppLanguage::english},
      {"zh-Hans", "en_US", AppLanguage::simplifiedChinese},
      {"zh-hans", "en_US", AppLanguage::english},
      {"zh-hans", "zh_HK", AppLanguage::simplifiedChinese},
      {42, "en_US", AppLanguage::english},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale + " / " + (c.stored ? c.stored->dump() : "absent"));
    SettingsSession s;
    // Both seeds go in before start(), because platform() hands over the locale and the defaults
    // when the store is built.
    s.locale = c.locale;
    if (c.stored) s.memoryDefaults.set("appLanguage", *c.stored);
    auto settings = s.start();
    EXPECT_EQ(settings->language.get(), c.expected);
    // t() takes the Chinese text first and the English one second, so this ties the choice of text
    // to the language just resolved.
    EXPECT_EQ(settings->t("中文", "English"),
              c.expected == AppLanguage::simplifiedChinese ? "中文" : "English");
    // Whatever was stored (or not) is left as it was.
    EXPECT_EQ(s.memoryDefaults.object("appLanguage"), c.stored);
  }
}

TEST(SettingsManager, StoredValuesOfOtherTypesFollowTheConversionRules) {
  struct Case {
    std::string key;
    DefaultsValue stored;
    // Returning DefaultsValue lets one table compare switches and lists with the same equality
    // check.
    std::function<DefaultsValue(const SettingsManager&)> read;
    DefaultsValue expected;
  };
  auto showInMenuBar = [](const SettingsManager& m) {
    return DefaultsValue(m.showInMenuBar.get());
  };
  auto hover = [](const SettingsManager& m) { return DefaultsValue(m.hoverPreviewEnabled.get()); };
  auto independent = [](const SettingsManager& m) {
    return DefaultsValue(m.enableIndependentWindowControl.get());
  };
  auto launch = [](const SettingsManager& m) { return DefaultsValue(m.launchAtLogin.get()); };
  auto original = [](const SettingsManager& m) {
    return DefaultsValue(m.enableOriginalPreview.get());
  };
  auto live = [](const SettingsManager& m) { return DefaultsValue(m.liveThumbnailsEnabled.get()); };
  auto blacklist = [](const SettingsManager& m) {
    return DefaultsValue(m.blacklistedBundleIDs.get());
  };
  // Three conversions are at work. The first four switches convert loosely: "NO", "0", 0 and an
  // empty array give false, "true" and 2.5 give true. enableOriginalPreview and
  // liveThumbnailsEnabled accept only a real boolean, so 0 and "NO" leave them at their default
  // true. The blacklist needs an array made up of strings; one number in it, or a bare string,
  // gives an empty list.
  const Case cases[] = {
      {"showInMenuBar", "NO", showInMenuBar, false},
      {"showInMenuBar", DefaultsValue::array(), showInMenuBar, false},
      {"hoverPreviewEnabled", 0, hover, false},
      {"enableIndependentWindowControl", "0", independent, false},
      {"launchAtLogin", "true", launch, true},
      {"launchAtLogin", 2.5, launch, true},
      {"enableOriginalPreview", false, original, false},
      {"enableOriginalPreview", 0, original, true},
      {"enableOriginalPreview", "NO", original, true},
      {"liveThumbnailsEnabled", false, live, false},
      {"liveThumbnailsEnabled", 0, live, true},
      {"liveThumbnailsEnabled", "NO", live, true},
      {"blacklistedBundleIDs", Strings{"b", "a", "b"}, blacklist, Strings{"b", "a", "b"}},
      {"blacklistedBundleIDs", DefaultsValue::parse(R"(["a", 1])"), blacklist, Strings{}},
      {"blacklistedBundleIDs", "com.apple.Safari", blacklist, Strings{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " = " + c.stored.dump());
    // A new session for each row keeps one seeded key from affecting the next and starts the call
    // and post records empty.
    SettingsSession s;
    s.memoryDefaults.set(c.key, c.stored);
    auto settings = s.start();
    EXPECT_EQ(c.read(*settings), c.expected);
    EXPECT_EQ(s.memoryDefaults.object(c.key), c.stored);  // never rewritten at start
    EXPECT_EQ(s.loginItems.callCount(), 0);
    EXPECT_TRUE(s.posted.empty());
  }
}

TEST(SettingsManager, EveryAssignmentStoresThenAnnouncesEvenWithAnEqualValue) {
  struct Case {
    const char* what;
    std::function<void(SettingsManager&)> assign;
    std::string key;
    DefaultsValue stored;
    // Empty for settings that are stored without a notification; the test then expects silence
    // rather than skipping the check.
    std::optional<std::string> notification;
  };
  const Case cases[] = {
      {"launchAtLogin", [](SettingsManager& m) { m.setLaunchAtLogin(false); }, "launchAtLogin",
       false, std::nullopt},
      {"showInMenuBar", [](SettingsManager& m) { m.setShowInMenuBar(true); }, "showInMenuBar", true,
       "menuBarIconVisibilityChanged"},
      {"language zh", [](SettingsManager& m) { m.setLanguage(AppLanguage::simplifiedChinese); },
       "appLanguage", "zh-Hans", "languageChanged"},
      {"language en", [](SettingsManager& m) { m.setLanguage(AppLanguage::english); },
       "appLanguage", "en", "languageChanged"},
      {"hoverPreviewEnabled", [](SettingsManager& m) { m.setHoverPreviewEnabled(false); },
       "hoverPreviewEnabled", false, "hoverPreviewChanged"},
      {"enableIndependentWindowControl",
       [](SettingsManager& m) { m.setEnableIndependentWindowControl(false); },
       "enableIndependentWindowControl", false, std::nullopt},
      {"enableOriginalPreview", [](SettingsManager& m) { m.setEnableOriginalPreview(true); },
       "enableOriginalPreview", true, std::nullopt},
      {"liveThumbnailsEnabled", [](SettingsManager& m) { m.setLiveThumbnailsEnabled(false); },
       "liveThumbnailsEnabled", false, std::nullopt},
      {"blacklistedBundleIDs",
       [](SettingsManager& m) {
         m.setBlacklistedBundleIDs({"com.b", "com.a"});
       },
       "blacklistedBundleIDs", Strings{"com.b", "com.a"}, "blacklistChanged"},
      {"through the observable", [](SettingsManager& m) { m.hoverPreviewEnabled = true; },
       "hoverPreviewEnabled", true, "hoverPreviewChanged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsSession s;
    auto settings = s.start();
    std::vector<std::optional<DefaultsValue>> storedWhenPosted;
    // An empty name observes every notification. The callback reads the defaults while the post is
    // still running, so a store that announced first and wrote afterwards would be caught with the
    // old value or none.
    auto token = s.notifications.addObserver("", [&](const Notification&) {
      storedWhenPosted.push_back(s.memoryDefaults.object(c.key));
    });

    // The second assignment repeats the value the first one set, so a store that skipped unchanged
    // values would post once instead of the two names expected below. Some rows, such as
    // showInMenuBar true, already begin at the value they assign.
    c.assign(*settings);
    c.assign(*settings);

    // For launchAtLogin false and language en the key did not exist after the first start;
    // assigning a value equal to the default still stores it.
    EXPECT_EQ(s.memoryDefaults.object(c.key), c.stored);
    if (c.notification) {
      EXPECT_EQ(s.posted, Strings(2, *c.notification));
      for (const auto& seen : storedWhenPosted) EXPECT_EQ(seen, c.stored);
    } else {
      EXPECT_TRUE(s.posted.empty());
    }
  }
}

TEST(SettingsManager, SubscribersHearEveryAssignment) {
  SettingsSession s;
  auto settings = s.start();
  std::vector<AppLanguage> heard;
  auto sub = settings->language.subscribe([&](const AppLanguage& l) { heard.push_back(l); });
  settings->setLanguage(AppLanguage::simplifiedChinese);
  settings->setLanguage(AppLanguage::simplifiedChinese);
  // Exactly two entries: subscribing does not deliver the current value, and the repeated
  // assignment is not collapsed into one.
  EXPECT_EQ(heard, (std::vector{AppLanguage::simplifiedChinese, AppLanguage::simplifiedChinese}));
  EXPECT_EQ(settings->t("设置", "Settings"), "设置");
  // An empty Chinese text is returned as it is, without falling back to the English one.
  EXPECT_EQ(settings->t("", "Settings"), "");
}

TEST(SettingsManager, LaunchAtLoginChangesTheLoginItemOnEveryAssignmentAndPrintsFailures) {
  SettingsSession s;
  s.memoryDefaults.set("launchAtLogin", true);
  auto settings = s.start();
  EXPECT_EQ(s.loginItems.callCount(), 0);  // taken as stored at start

  // The switch is already true, yet assigning it still calls the login item service; this is the
  // first call.
  settings->setLaunchAtLogin(true);
  s.loginItems.setFailure("The operation couldn’t be completed.");
  // A failed call is counted but undoes nothing: the item stays registered from the first call,
  // and the setting and its stored value remain true. Success prints nothing, so two calls leave
  // one line.
  settings->setLaunchAtLogin(true);
  EXPECT_EQ(s.loginItems.callCount(), 2);
  EXPECT_TRUE(s.loginItems.isRegistered());
  EXPECT_EQ(s.output.lines(),
            Strings{"Failed to update launch at login: The operation couldn’t be completed."});
  EXPECT_TRUE(settings->launchAtLogin.get());
  EXPECT_EQ(s.memoryDefaults.object("launchAtLogin"), DefaultsValue(true));

  s.loginItems.setFailure(std::nullopt);
  // With the failure cleared, turning the switch off makes the third call and unregisters the item
  // without a second line.
  settings->setLaunchAtLogin(false);
  EXPECT_EQ(s.loginItems.callCount(), 3);
  EXPECT_FALSE(s.loginItems.isRegistered());
  EXPECT_EQ(s.output.lines().size(), 1u);
}

TEST(SettingsManager, ShouldSkipAppMatchesEitherListExactly) {
  SettingsSession s;
  s.writeCompanion(R"(["com.edge.Only", "com.in.Both"])");
  auto settings = s.start();
  settings->setBlacklistedBundleIDs({"com.user.Blocked", "com.in.Both"});

  // Matching uses the whole identifier and its case: the prefix com.user, the longer
  // com.user.Blocked2 and the differently cased COM.EDGE.ONLY do not match, nor does an empty
  // string while neither list holds one.
  const std::pair<const char*, bool> cases[] = {
      {"com.user.Blocked", true},   {"com.edge.Only", true},
      {"com.in.Both", true},        {"com.user.blocked", false},
      {"COM.EDGE.ONLY", false},     {"com.user", false},
      {"com.user.Blocked2", false}, {"", false},
      {"com.other.App", false},
  };
  for (const auto& [bundleId, skipped] : cases)
    EXPECT_EQ(settings->shouldSkipApp(bundleId), skipped) << bundleId;

  // Off the blacklist, still on EdgeShelf's list.
  settings->setBlacklistedBundleIDs({"com.user.Blocked"});
  EXPECT_TRUE(settings->shouldSkipApp("com.in.Both"));
  // Each list has its own snapshot, so assigning the blacklist leaves the companion entries and
  // their order untouched.
  EXPECT_EQ(*settings->blacklistSnapshot(), Strings{"com.user.Blocked"});
  EXPECT_EQ(*settings->edgeShelfSnapshot(), (Strings{"com.edge.Only", "com.in.Both"}));
}

TEST(SettingsManager, BlacklistObserversAlreadySeeTheNewList) {
  SettingsSession s;
  auto settings = s.start();
  // Stays empty until the observer runs, which tells a notification that never came from an
  // outdated list, which would give false.
  std::optional<bool> skippedWhenPosted;
  auto token = s.notifications.addObserver("blacklistChanged", [&](const Notification&) {
    // Asked from inside the post: an observer that rechecks applications must not be answered from
    // the previous list.
    skippedWhenPosted = settings->shouldSkipApp("com.a");
  });
  settings->setBlacklistedBundleIDs({"com.a"});
  EXPECT_EQ(skippedWhenPosted, true);
}

TEST(SettingsManager, CompanionListArrivesOneMainTurnAfterConstruction) {
  SettingsSession s;
  s.writeCompanion(R"(["com.b", "com.a", "com.b"])");
  // Built directly instead of with start(), which would drain the queue and hide the interval in
  // which the companion list is still empty.
  SettingsManager settings(s.platform());
  EXPECT_TRUE(settings.edgeShelfManagedBundleIDs.get().empty());
  EXPECT_FALSE(settings.shouldSkipApp("com.a"));

  s.dispatch.runUntilIdle();
  // File order and the repeated com.b survive; the list is not reduced to a set.
  EXPECT_EQ(settings.edgeShelfManagedBundleIDs.get(), (Strings{"com.b", "com.a", "com.b"}));
  EXPECT_TRUE(settings.shouldSkipApp("com.a"));
  // The arrival is announced once, under the same name as a change to the user's own blacklist.
  EXPECT_EQ(s.posted, Strings{"blacklistChanged"});
  EXPECT_FALSE(s.memoryDefaults.hasKey("edgeShelfManagedBundleIDs"));
}

TEST(SettingsManager, CompanionFileReReadOnEdgeShelfNotification) {
  // Valid JSON that ends just past kMaxJsonFileBytes, so its failure comes from the size and not
  // from a syntax error.
  std::string huge = "[";
  while (huge.size() <= kMaxJsonFileBytes) huge += "\"com.example.Application\",";
  huge += "\"x\"]";

  // replaced takes the new list and posts; emptiedSilently clears the list without a post; the
  // other two keep the previous list, and of these only failureLine prints.
  enum class Outcome { replaced, emptiedSilently, unchangedSilently, failureLine };
  struct Case {
    const char* what;
    std::optional<std::string> contents;  // nothing: the file is deleted
    Outcome outcome;
    Strings list = {};
  };
  // No file clears the list, an array of strings replaces it, valid JSON of another shape is
  // ignored, and contents that cannot be read as JSON print a line. One wrong element rejects the
  // whole array, so ["a", 1, null] does not yield "a". The UTF-16 row passes the length 6 because
  // its literal contains zero bytes, at the first of which a plain C string would end.
  const Case cases[] = {
      {"deleted", std::nullopt, Outcome::emptiedSilently},
      {"empty array", "[]", Outcome::replaced, {}},
      {"file order, duplicates kept", R"(["z", "a", "z"])", Outcome::replaced, {"z", "a", "z"}},
      {"with a byte order mark", "\xEF\xBB\xBF[\"a\"]", Outcome::replaced, {"a"}},
      {"an object", R"({"apps": ["a"]})", Outcome::unchangedSilently},
      {"a string", R"("a")", Outcome::unchangedSilently},
      {"mixed array", R"(["a", 1, null])", Outcome::unchangedSilently},
      {"nested arrays", R"([["a"]])", Outcome::unchangedSilently},
      {"invalid JSON", R"(["a",)", Outcome::failureLine},
      {"a number out of range", R"(["a", 1e999])", Outcome::failureLine},
      {"empty file", "", Outcome::failureLine},
      {"not UTF-8", "[\"com.\xFF\xFE\"]", Outcome::failureLine},
      {"UTF-16", std::string("\xFF\xFE[\0]\0", 6), Outcome::failureLine},
      {"deeply nested", std::string(200000, '[') + std::string(200000, ']'), Outcome::failureLine},
      {"huge", huge, Outcome::failureLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsSession s;
    s.writeCompanion(R"(["previous"])");
    auto settings = s.start();
    // A non-empty starting list lets the later checks tell an emptied list from an unchanged one.
    ASSERT_EQ(settings->edgeShelfManagedBundleIDs.get(), Strings{"previous"});
    // Loading the first list already posted blacklistChanged; dropping it leaves only what the
    // re-read causes.
    s.posted.clear();

    if (c.contents) {
      s.writeCompanion(*c.contents);
    } else {
      std::filesystem::remove(s.companionFile());
    }
    s.announceCompanionChange();

    const auto& list = settings->edgeShelfManagedBundleIDs.get();
    const auto lines = s.output.lines();
    switch (c.outcome) {
      case Outcome::replaced:
        EXPECT_EQ(list, c.list);
        EXPECT_EQ(s.posted, Strings{"blacklistChanged"});
        EXPECT_TRUE(lines.empty());
        break;
      case Outcome::emptiedSilently:
        EXPECT_TRUE(list.empty());
        EXPECT_TRUE(s.posted.empty());
        EXPECT_TRUE(lines.empty());
        break;
      case Outcome::unchangedSilently:
        EXPECT_EQ(list, Strings{"previous"});
        EXPECT_TRUE(s.posted.empty());
        EXPECT_TRUE(lines.empty());
        break;
      case Outcome::failureLine: {
        EXPECT_EQ(list, Strings{"previous"});
        EXPECT_TRUE(s.posted.empty());
        ASSERT_EQ(lines.size(), 1u);
        const std::string prefix = "[Brellow] 读取 EdgeShelf 共享文件失败: ";
        // rfind with position 0 can match only at the start, so this is a prefix test; the next
        // check asks for a reason after the prefix.
        EXPECT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
        EXPECT_GT(lines[0].size(), prefix.size());
        break;
      }
    }
    // The snapshot must agree with the observable in each outcome, also where the list was left
    // alone.
    EXPECT_EQ(*settings->edgeShelfSnapshot(), list);
    // Reading must neither recreate a deleted file nor remove a bad one.
    EXPECT_TRUE(std::filesystem::exists(s.companionFile()) == c.contents.has_value());
  }
}

// Start-up reads the companion file on the main thread: a named pipe in its place (no writer
// will ever come) or a file this user may not read must not hold it.
TEST(SettingsManager, CompanionFileThatCannotBeReadIsReportedWithoutWaiting) {
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "a named pipe" : "no permission");
    SettingsSession s;
    if (pipe) {
      testing::makeNamedPipe(s.companionFile());
    } else {
      s.writeCompanion(R"(["a"])");
      std::filesystem::permissions(s.companionFile(), std::filesystem::perms::none);
    }
    // Mode bits do not stop a superuser from reading, so start() runs without those rights. The
    // store it returns is dropped at once; the checks below need only the session's output and
    // posts.
    testing::runWithoutReadingRights(
        [&] { testing::expectNoWaitOn(s.companionFile(), [&] { s.start(); }); });
    const auto lines = s.output.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string("[Brellow] 读取 EdgeShelf 共享文件失败: ") +
                            (pipe ? "not a regular file (a named pipe)" : "Permission denied"));
    EXPECT_TRUE(s.posted.empty());
  }
}

TEST(SettingsManager, QueuedCompanionListIsDroppedWhenTheStoreIsGone) {
  SettingsSession s;
  s.writeCompanion(R"(["a"])");
  // Destroyed before the queue has run, so the list from construction has not been delivered yet.
  // The notification posted next must not find the store either: when the queue drains, neither
  // path may touch the destroyed object or post.
  std::make_unique<SettingsManager>(s.platform()).reset();
  s.distributed.post("com.hollet.EdgeShelf.managedAppsDidChange");
  s.dispatch.runUntilIdle();
  EXPECT_TRUE(s.posted.empty());
}

TEST(SettingsManager, PersistsThroughFileBackedDefaults) {
  SettingsSession s;
  const auto file = FileUserDefaults::standardLocation(s.home.path());
  {
    // The inner scope ends both the store and its defaults, so the second start can only get its
    // values from the file. settings is declared after defaults and is therefore destroyed before
    // it.
    FileUserDefaults defaults(file, s.output);
    // platform() dereferences this pointer when start() runs, so it must point to a live object
    // before each start; it is set again below for the reopened defaults.
    s.defaults = &defaults;
    auto settings = s.start();
    settings->setBlacklistedBundleIDs({"com.a"});
    settings->setLanguage(AppLanguage::simplifiedChinese);
  }
  FileUserDefaults reopened(file, s.output);
  s.defaults = &reopened;
  auto settings = s.start();
  EXPECT_EQ(settings->blacklistedBundleIDs.get(), Strings{"com.a"});
  EXPECT_EQ(settings->language.get(), AppLanguage::simplifiedChinese);
  // The first start wrote this default through to the file, while launchAtLogin, which was not
  // assigned, still has no entry after two starts.
  EXPECT_EQ(reopened.object("showInMenuBar"), DefaultsValue(true));
  EXPECT_FALSE(reopened.hasKey("launchAtLogin"));
  EXPECT_EQ(s.output.text(), "");
}

}  // namespace
}  // namespace brellow

namespace brellow {
namespace {

// Brellow is almost never the active application, and the system holds an inactive
// application's distributed notifications unless it asked for them at once: EdgeShelf's change
// must still reach it when it is posted.
TEST(SettingsManager, ACompanionChangeReachesTheInactiveApplicationAtOnce) {
  SettingsSession s;
  // The probe reports a suspended application for the whole test, so the change has to arrive
  // without any switch to the active state.
  s.distributed.setSuspensionProbe([] { return true; });  // inactive throughout
  s.writeCompanion(R"(["com.example.before"])");
  auto settings = s.start();
  ASSERT_EQ(settings->edgeShelfManagedBundleIDs.get(),
            std::vector<std::string>{"com.example.before"});

  // The file is rewritten before the announcement, because the announcement triggers the re-read
  // and the reverse order would load the old contents again.
  s.writeCompanion(R"(["com.example.after"])");
  s.announceCompanionChange();
  EXPECT_EQ(settings->edgeShelfManagedBundleIDs.get(),
            std::vector<std::string>{"com.example.after"});
  EXPECT_TRUE(settings->shouldSkipApp("com.example.after"));
}

}  // namespace
}  // namespace brellow

namespace brellow {
namespace {

// The user switched Brellow's login item off in System Settings: turning "Launch at Login" on
// prints where to approve it and leaves the switch on; the item is registered by the next
// assignment after the approval.
TEST(SettingsManager, ALoginItemThatNeedsApprovalSaysWhereAndKeepsTheUsersChoice) {
  SettingsSession s;
  auto settings = s.start();
  s.loginItems.setNeedsApproval(true);
  settings->setLaunchAtLogin(true);
  EXPECT_FALSE(s.loginItems.isRegistered());
  EXPECT_EQ(s.output.lines(),
            (std::vector<std::string>{std::string("Failed to update launch at login: ") +
                                      kLoginItemNeedsApproval}));
  EXPECT_TRUE(settings->launchAtLogin.get());
  EXPECT_EQ(s.memoryDefaults.object("launchAtLogin"), DefaultsValue(true));

  s.loginItems.setNeedsApproval(false);
  // The switch is already on, so this registers the item only because an equal assignment still
  // calls the service. The one printed line remains that of the refusal.
  settings->setLaunchAtLogin(true);
  EXPECT_TRUE(s.loginItems.isRegistered());
  EXPECT_EQ(s.output.lines().size(), 1u);
}

}  // namespace
}  // namespace brellow
