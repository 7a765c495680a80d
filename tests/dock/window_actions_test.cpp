// Acting on single windows for the preview, on the default session. (The reads and actions a
// card click takes are tested through the click decision in tests/preview; restoring and
// minimizing an application's windows through window toggling.)
#include "dock/window_actions.h"

#include <gtest/gtest.h>

#include "app/shared_services.h"
#include "dock/dock_notifications.h"
#include "sim/default_session.h"
#include "support/test_platform.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {
namespace {

struct WindowActionsTest : ::testing::Test {
  testing::TestPlatform p{testing::defaultSessionConfig()};
  SharedServices services{p.platform()};
  WindowActions& actions = services.windowActions();
};

TEST_F(WindowActionsTest, CloseWindowPressesTheCloseButtonAndAnnounces) {
  std::vector<std::int64_t> closed;
  auto token = p.notifications.addObserver(kWindowDidClose, [&](const Notification& n) {
    closed.push_back(n.value<std::int64_t>("windowId").value_or(-1));
  });
  auto windows = services.windowThumbnailService().getWindows("com.apple.Safari");
  ASSERT_FALSE(windows.empty());
  const WindowInfo target = windows.front();
  actions.closeWindow(target);
  EXPECT_FALSE(p.session.window(target.windowId));
  EXPECT_EQ(closed, (std::vector<std::int64_t>{target.windowId}));

  WindowInfo noButton = windows.back();
  noButton.closeButton = nullptr;
  actions.closeWindow(noButton);
  EXPECT_TRUE(p.session.window(noButton.windowId));
  EXPECT_EQ(closed.size(), 1u);
}

}  // namespace
}  // namespace brellow
