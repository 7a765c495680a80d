// The exclusion lists read from other threads while the main thread assigns them, on real
// threads (meaningful under the thread sanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/real_dispatch.h"
#include "platform/posix/captured_output.h"
#include "platform/posix/file_user_defaults.h"
#include "platform/posix/in_memory_user_defaults.h"
#include "platform/sim/seams/sim_accessibility.h"
#include "platform/sim/seams/sim_distributed_notifications.h"
#include "platform/sim/seams/sim_login_items.h"
#include "settings/settings_manager.h"
#include "support/temp_home.h"

namespace brellow {
namespace {

using Strings = std::vector<std::string>;

TEST(SettingsThreads, BackgroundReadersSeeWholeListsWhileTheMainThreadAssigns) {
  testing::TempHome home;
  RealDispatch dispatch;
  NotificationCenter notifications;
  CapturedOutput output;
  InMemoryUserDefaults defaults;
  SimLoginItems loginItems;
  SimDistributedNotifications distributed(dispatch);
  SimAccessibility accessibility;
  // Declared after the services it is given, so it is destroyed before them.
  SettingsManager settings(Platform{.dispatch = dispatch,
                                    .notifications = notifications,
                                    .standardOutput = output,
                                    .userDefaults = defaults,
                                    .loginItems = loginItems,
                                    .distributedNotifications = distributed,
                                    .accessibility = accessibility,
                                    .homeFolder = home.path(),
                                    .localeIdentifier = "en_US"});

  const Strings shortList = {"com.a"};
  const Strings longList = {"com.a", "com.b", "com.c", "com.d"};
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  std::atomic<bool> torn{false};
  auto finished = dispatch.makeSemaphore(0);
  dispatch.global(QualityOfService::background).async([&] {
    // The second condition forces at least one pass when the assignments finish before this task
    // gets to run; otherwise the final check on reads could fail by timing alone.
    while (!done.load() || reads.load() == 0) {
      const auto list = settings.blacklistSnapshot();
      // Empty is allowed because reading can begin before the first assignment. Other contents
      // would be a mix of the two lists.
      if (*list != shortList && *list != longList && !list->empty()) torn = true;
      // The two calls may see different lists, yet com.a is in both of them: once com.b has been
      // found, com.a must be found too.
      if (settings.shouldSkipApp("com.b") && !settings.shouldSkipApp("com.a")) torn = true;
      (void)settings.edgeShelfSnapshot()->size();
      reads.fetch_add(1);
    }
    finished->signal();
  });

  // Even i assigns the long list and odd i the short one, so the size changes between 4 and 1 at
  // each step.
  for (int i = 0; i < 500; ++i) settings.setBlacklistedBundleIDs(i % 2 ? shortList : longList);
  done = true;
  // done is set first because the reader loops until it sees it. Waiting keeps the locals captured
  // by reference alive while the task uses them.
  ASSERT_TRUE(finished->waitFor(30));
  EXPECT_FALSE(torn.load());
  EXPECT_GT(reads.load(), 0);
}

TEST(SettingsThreads, FileDefaultsTakeChangesFromSeveralThreads) {
  testing::TempHome home;
  CapturedOutput output;
  const auto file = FileUserDefaults::standardLocation(home.path());
  {
    // Closing this object before reopening the file makes the checks below depend on what was
    // written out.
    FileUserDefaults defaults(file, output);
    // The prefixes keep the keys apart, a0 to a19 and b0 to b19, so a change lost between the
    // threads shows up as an absent key.
    auto writer = [&](const char* prefix) {
      for (int i = 0; i < 20; ++i) {
        defaults.set(prefix + std::to_string(i), i);
        (void)defaults.object("a0");
      }
    };
    std::thread first(writer, "a");
    std::thread second(writer, "b");
    first.join();
    second.join();
  }
  FileUserDefaults reopened(file, output);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(reopened.object("a" + std::to_string(i)), DefaultsValue(i));
    EXPECT_EQ(reopened.object("b" + std::to_string(i)), DefaultsValue(i));
  }
  EXPECT_EQ(output.text(), "");
}

}  // namespace
}  // namespace brellow
