// The simulated desktop end to end on a real X server (Xvfb): a real pointer, moved and
// clicked through XTest, reaches the application through the X server, Qt and the session's
// event taps; what the X server then shows is checked against the picture the desktop drew.
// Skipped, saying why, only where Xvfb cannot start.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <string_view>

// Before X11's headers, whose macros (Success, None) would rename its names.
#include "brellow_sim/desktop/desktop_alerts.h"
#include "picture_compare.h"
#include "platform/sim/control/sim_session_control.h"
#include "preview/preview_bar_content.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"
#include "ui_test_main.h"
#include "update/update_checker.h"
#include "xvfb_desktop.h"

namespace brellow::testing {
namespace {

XvfbServer* server = nullptr;

// The fraction of pixels of `a` that differ from `b` by more than a small amount in a channel,
// inside `area` (the whole picture when empty).
double mismatch(const QImage& a, const QImage& b, QRect area = {}) {
  if (a.size() != b.size()) return 1;
  if (area.isEmpty()) area = a.rect();
  area &= a.rect();
  int differing = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      differing += std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 ||
                   std::abs(qBlue(p) - qBlue(q)) > 24;
    }
  }
  return double(differing) / std::max(1, area.width() * area.height());
}

// Qt's X11 platform plugin and libxcb come from Debian without ThreadSanitizer: their reader
// thread hands events over through synchronisation the sanitizer cannot see. The thread
// sanitizer suite leaves these tests to the release and address-sanitizer suites.
#if defined(__SANITIZE_THREAD__)
constexpr bool kUnderThreadSanitizer = true;
#else
constexpr bool kUnderThreadSanitizer = false;
#endif

class DesktopEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kUnderThreadSanitizer)
      GTEST_SKIP() << "the X11 platform of Qt is not instrumented for ThreadSanitizer; these "
                      "tests run in the release and asan suites";
    if (!server || !server->running())
      GTEST_SKIP() << "no X server for the end-to-end tests: " << (server ? server->error() : "");
    pointer = std::make_unique<RealPointer>(server->display());
    ASSERT_TRUE(pointer->ok()) << "the X server has no XTest extension";
    desktop = std::make_unique<LiveDesktop>(home.path());
  }
  void TearDown() override {
    desktop.reset();
    pointer.reset();
  }

  const sim::OwnWindowPicture* shownBar() {
    for (const auto& w : desktop->view().picture().ownWindows)
      if (dynamic_cast<const PreviewBarContent*>(w.content.get()) && w.alpha > 0.99 && !w.animating)
        return &w;
    return nullptr;
  }
  void click(QPoint at) {
    pointer->moveTo(at);
    desktop->waitFor([] { return false; }, 0.05);  // the move arrives before the press
    pointer->press();
    pointer->release();
  }
  // The screen shows what the desktop drew (once its frame has reached the X server), tile by
  // tile as the picture tests compare.
  void expectScreenShowsPicture() {
    PictureDifference last;
    EXPECT_TRUE(desktop->waitFor(
        [&] { return (last = comparePictures(desktop->screen(), desktop->expected())).matches(); },
        5))
        << last.mismatches << " pixels differ from the picture, " << last.worstTile
        << " in the tile at (" << last.worstTileAt.x() << ", " << last.worstTileAt.y() << ")";
  }
  QRect onScreen(const GlobalRect& r) {
    const QPoint a = desktop->screenPoint({r.minX(), r.minY()});
    const QPoint b = desktop->screenPoint({r.maxX(), r.maxY()});
    return QRect(a, b - QPoint(1, 1));
  }

  TempHome home;
  std::unique_ptr<RealPointer> pointer;
  std::unique_ptr<LiveDesktop> desktop;
};

TEST_F(DesktopEndToEndTest, PointingAtADockIconPutsTheBarOnScreenAndACardClickBringsItsWindow) {
  pointer->moveTo(desktop->screenPoint({700, 400}));
  desktop->waitFor([] { return false; }, 0.2);
  const QImage before = desktop->screen();

  pointer->moveTo(desktop->dockIcon("com.apple.Notes"));
  ASSERT_TRUE(desktop->waitFor([&] { return shownBar() != nullptr; }, 5));
  const QRect barArea = onScreen(shownBar()->frame);
  // The bar's pixels reach the X server's screen where its frame says.
  EXPECT_TRUE(
      desktop->waitFor([&] { return mismatch(desktop->screen(), before, barArea) > 0.5; }, 5));
  expectScreenShowsPicture();

  // Up into the bar and onto a card: its window comes to the front.
  auto& bar = dynamic_cast<const PreviewBarContent&>(*shownBar()->content);
  const auto windows = desktop->app().desktop.session.windows();
  std::uint32_t target = 0;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (it->bundleId == "com.apple.Notes" && bar.cardPoint(it->number)) target = it->number;
  ASSERT_NE(target, 0u);
  const GlobalPoint card = *bar.cardPoint(target);
  pointer->moveTo(desktop->screenPoint({card.x, card.y - 20}));
  desktop->waitFor([] { return false; }, 0.05);
  click(desktop->screenPoint(card));
  ASSERT_TRUE(desktop->waitFor(
      [&] {
        for (const auto& w : desktop->app().desktop.session.windows())
          if (w.onScreen) return w.number == target;
        return false;
      },
      5));
  EXPECT_EQ(desktop->app()
                .desktop.session.process(*desktop->app().desktop.session.frontmostPid())
                ->bundleId,
            "com.apple.Notes");
  pointer->moveTo(desktop->screenPoint({700, 300}));
  EXPECT_TRUE(desktop->waitFor([&] { return shownBar() == nullptr; }, 5));
  expectScreenShowsPicture();
}

TEST_F(DesktopEndToEndTest, ClickingTheFrontmostApplicationsIconPutsItsWindowsAway) {
  auto& session = desktop->app().desktop.session;
  const auto front = session.process(*session.frontmostPid());
  // Where its front-most window is.
  QRect area;
  for (const auto& w : session.windows()) {
    if (w.onScreen && w.pid == front->pid) {
      area = onScreen(w.frame);
      break;
    }
  }
  ASSERT_FALSE(area.isEmpty());
  desktop->waitFor([] { return false; }, 0.1);
  const QImage before = desktop->screen();

  click(desktop->dockIcon(front->bundleId.c_str()));
  ASSERT_TRUE(
      desktop->waitFor([&] { return session.runningApplication(front->bundleId)->hidden; }, 5));
  pointer->moveTo(desktop->screenPoint({700, 300}));
  EXPECT_TRUE(desktop->waitFor([&] { return shownBar() == nullptr; }, 5));
  // The windows' pixels leave the X server's screen (once the desktop's next frame is there).
  EXPECT_TRUE(desktop->waitFor([&] { return mismatch(desktop->screen(), before, area) > 0.3; }, 5));
  expectScreenShowsPicture();

  // The next click brings them back.
  click(desktop->dockIcon(front->bundleId.c_str()));
  EXPECT_TRUE(
      desktop->waitFor([&] { return !session.runningApplication(front->bundleId)->hidden; }, 5));
}

TEST_F(DesktopEndToEndTest, TheStatusMenuOpensAndItsPreferencesOpenTheSettingsWindow) {
  const auto item = desktop->app().desktop.statusBar.items().front().frame;
  click(desktop->screenPoint({item.midX(), item.midY()}));
  ASSERT_TRUE(desktop->waitFor([&] { return !desktop->view().picture().menuEntries.empty(); }, 5));
  expectScreenShowsPicture();

  const auto entry = desktop->view().picture().menuEntries.front();
  ASSERT_EQ(entry.title, "Preferences");
  click(desktop->screenPoint({entry.rect.midX(), entry.rect.midY()}));
  ASSERT_TRUE(desktop->waitFor(
      [&] {
        for (const auto& w : desktop->view().picture().ownWindows)
          if (dynamic_cast<const SettingsWindowContent*>(w.content.get())) return true;
        return false;
      },
      5));
  EXPECT_TRUE(desktop->view().picture().menuEntries.empty());
  expectScreenShowsPicture();
}

TEST_F(DesktopEndToEndTest, TheRealPointerAnswersAnUpdateAlertAndTheDesktopSaysWhatOpened) {
  LocalHttpServer server;
  const std::string download = "https://brellow.example/download/Brellow-9.9.dmg";  // not fetched
  server.serve("/brellow/updates/version.json",
               R"({"version": "9.9", "download_url": ")" + download + R"("})");
  desktop.reset();
  desktop =
      std::make_unique<LiveDesktop>(home.path(), 1, server.url("/brellow/updates/version.json"));
  sim::DesktopModalLoop modal;
  sim::SimAlerts alerts(desktop->app().desktop, desktop->metrics(), modal.waiting());
  // The user, while the alert waits in Qt's loop: once the X server shows the alert, the
  // pointer goes to "Download" and clicks.
  enum class Step { waiting, moved, clicked } step = Step::waiting;
  bool shownOnScreen = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (step == Step::waiting) {
      const auto button = alerts.buttonPoint("Download");
      const sim::OwnWindowPicture* window = nullptr;
      for (const auto& w : desktop->view().picture().ownWindows)
        if (dynamic_cast<const sim::AlertContent*>(w.content.get())) window = &w;
      if (!button || !window) return;
      if (mismatch(desktop->screen(), desktop->expected(), onScreen(window->frame)) > 0.01) return;
      shownOnScreen = true;
      pointer->moveTo(desktop->screenPoint(*button));
      step = Step::moved;
    } else if (step == Step::moved) {
      pointer->press();
      pointer->release();
      step = Step::clicked;
    }
  });
  user.start(20);
  // Should the alert never be answered, the wait ends rather than the test hanging.
  QTimer::singleShot(15'000, [&] { modal.giveUp(); });
  desktop->dispatch().main().async(
      [&] { desktop->app().services.updateChecker().checkForUpdates(true); });
  ASSERT_TRUE(desktop->waitFor(
      [&] { return !SimSessionControl(desktop->app().desktop.session).openedURLs().empty(); }, 20));
  user.stop();
  EXPECT_TRUE(shownOnScreen);
  EXPECT_EQ(step, Step::clicked);
  EXPECT_EQ(SimSessionControl(desktop->app().desktop.session).openedURLs(),
            std::vector<std::string>{download});
  EXPECT_TRUE(desktop->app().desktop.dialogs.shownAlerts().empty());
  // The notice of the opened address is on the screen.
  ASSERT_TRUE(desktop->waitFor(
      [&] {
        const auto& items = desktop->view().picture().menuBar.items;
        return std::any_of(items.begin(), items.end(), [&](const SceneItem& item) {
          const auto* text = std::get_if<SceneText>(&item);
          return text && text->text == download;
        });
      },
      5));
  expectScreenShowsPicture();
}

// Qt's X11 platform on a server of our own, before the application object exists; none just to
// list the tests, nor under ThreadSanitizer (the tests skip there).
void startXServer(bool listingTests) {
  static std::unique_ptr<XvfbServer> xvfb;
  if (!listingTests && !kUnderThreadSanitizer) xvfb = std::make_unique<XvfbServer>();
  server = xvfb.get();
  if (xvfb && xvfb->running()) {
    ::setenv("DISPLAY", xvfb->display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  } else {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
}
const bool kOnXServer = installQtPlatformSetUp(startXServer);

}  // namespace
}  // namespace brellow::testing
