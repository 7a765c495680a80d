/*
 * Checks that the polled accessibility permission becomes an observable value and one notification
 * per change. Each test sets the permission on the test platform, advances its clock and reads the
 * fixture's count of notifications.
 */
#include "app/accessibility_manager.h"

#include <gtest/gtest.h>

#include "support/test_platform.h"

namespace brellow {
namespace {

struct AccessibilityManagerTest : ::testing::Test {
  testing::TestPlatform p;
  int posted = 0;
  // Declared after p and posted, so the token is destroyed before the notifications it came from
  // and the counter its callback writes.
  NotificationToken token = p.notifications.addObserver(kAccessibilityStatusChanged,
                                                        [this](const Notification&) { ++posted; });
};

TEST_F(AccessibilityManagerTest, AlreadyGrantedAtCreationReadsTrueAtOnce) {
  p.control.setAccessibilityTrusted(true);
  AccessibilityManager manager(p.dispatch, p.notifications, p.accessibility);
  manager.start();
  EXPECT_TRUE(manager.isAccessibilityEnabled().get());
  EXPECT_EQ(posted, 1);  // posted before the delegate could listen, hence the direct read
}

TEST_F(AccessibilityManagerTest, GrantAndRevokeAreSeenWithinASecondWithOneNotificationEach) {
  AccessibilityManager manager(p.dispatch, p.notifications, p.accessibility);
  manager.start();
  std::vector<bool> published;
  auto sub = manager.isAccessibilityEnabled().subscribe([&](bool v) { published.push_back(v); });
  EXPECT_FALSE(manager.isAccessibilityEnabled().get());
  EXPECT_EQ(posted, 0);

  p.control.setAccessibilityTrusted(true);
  // Stops just short of the one-second poll; the next millisecond reaches it.
  p.dispatch.advance(0.999);
  EXPECT_EQ(posted, 0);
  p.dispatch.advance(0.001);
  EXPECT_TRUE(manager.isAccessibilityEnabled().get());
  EXPECT_EQ(posted, 1);

  p.control.setAccessibilityTrusted(false);
  p.dispatch.advance(1.0);
  EXPECT_FALSE(manager.isAccessibilityEnabled().get());
  EXPECT_EQ(posted, 2);
  // The subscriber hears changes only: the initial false is not in the list.
  EXPECT_EQ(published, (std::vector<bool>{true, false}));
}

TEST_F(AccessibilityManagerTest, UnchangedPermissionPostsNothingOverManyTicks) {
  p.control.setAccessibilityTrusted(true);
  AccessibilityManager manager(p.dispatch, p.notifications, p.accessibility);
  manager.start();
  // Drops the notification that start posts when permission is already granted.
  posted = 0;
  p.dispatch.advance(600);
  EXPECT_EQ(posted, 0);
}

TEST_F(AccessibilityManagerTest, ADestroyedManagerNoLongerPolls) {
  {
    AccessibilityManager manager(p.dispatch, p.notifications, p.accessibility);
    manager.start();
  }
  // A poll that survived the manager would see false turn to true and post.
  p.control.setAccessibilityTrusted(true);
  p.dispatch.advance(5);
  EXPECT_EQ(posted, 0);
}

}  // namespace
}  // namespace brellow
