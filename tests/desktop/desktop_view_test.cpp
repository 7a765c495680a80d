// The simulated desktop's window and camera, offscreen on the virtual clock: the mouse takes
// the scripts' road into the session, the window redraws only after a change, and pictures of
// the screen match their references.

#include "brellow_sim/desktop/desktop_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <fstream>
#include <nlohmann/json.hpp>

#include "accessible_reading.h"
#include "app/app_delegate.h"
#include "base/virtual_dispatch.h"
#include "brellow_sim/desktop/desktop_camera.h"
#include "brellow_sim/desktop/desktop_toolkit.h"
#include "brellow_sim/sim_application.h"
#include "picture_compare.h"
#include "preview/preview_bar_content.h"
#include "preview/preview_bar_view_model.h"
#include "settings/settings_manager.h"
#include "settings_window/settings_window_content.h"
#include "sim/default_session.h"
#include "support/temp_home.h"
#include "ui/qt_text_metrics.h"

namespace brellow::sim {
namespace {

// Runs the whole application on a simulated desktop shown in a half-size view, and drives it with
// Qt mouse events or accessibility actions sent to that view. Their effects are read back from the
// session, the view's current picture, its paint count, or images compared with references.
// Simulated time moves only when a test advances the virtual clock, so an action is usually
// followed by settle(), which runs the due work and then Qt's pending events. Camera pictures come
// from the same desktop without passing through the view.
SimOptions optionsIn(const std::filesystem::path& home) {
  SimOptions options;
  options.home = home;
  // Off the network: nothing listens on this port.
  options.updateInfoURL = "http://127.0.0.1:9/brellow/updates/version.json";
  return options;
}

class DesktopViewTest : public ::testing::Test {
 protected:
  // The launch flag must be set before the launch runs. The launch is queued on the main queue and
  // happens while the clock advances, so each test starts with an application that has finished
  // launching.
  DesktopViewTest() {
    addDesktopPainters(painters);
    // Not the first launch: the settings window stays closed.
    app.userDefaults.set(kHasLaunchedBeforeKey, true);
    dispatch.main().async([this] { app.delegate.applicationDidFinishLaunching(); });
    dispatch.advance(0.1);
  }

  // Takes a point of the simulated screen and converts it to the view's own coordinates. As in Qt,
  // `button` is the one that caused the event and `buttons` those held down after it; the defaults
  // describe a plain move.
  void mouse(QEvent::Type type, GlobalPoint at, Qt::MouseButton button = Qt::NoButton,
             Qt::MouseButtons buttons = Qt::NoButton) {
    const QPointF local = view.widgetPoint(at);
    QMouseEvent event(type, local, view.mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
  }
  // Moves first so that the pointer is already there when the button goes down. No time passes
  // here: the caller settles before checking what the click did.
  void click(GlobalPoint at) {
    mouse(QEvent::MouseMove, at);
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  GlobalPoint dockIcon(const char* bundleId) {
    // The frame is dereferenced unchecked: the application must have an item in the Dock.
    const auto frame = app.desktop.session.dockItemFrame(bundleId);
    return {frame->midX(), frame->midY()};
  }
  // Lets queued work and the desktop's repaint run.
  void settle(double seconds) {
    // The clock goes first: the work it runs can ask for a repaint, which Qt then delivers in
    // processEvents. The other way round, that repaint would still be pending when the test looks.
    dispatch.advance(seconds);
    QApplication::processEvents();
  }
  bool settingsShown() const {
    for (const auto& w : view.picture().ownWindows)
      if (dynamic_cast<const SettingsWindowContent*>(w.content.get())) return true;
    return false;
  }
  // A bar that is still fading counts as absent. The pointer leads into the view's current
  // picture, so the tests ask again rather than keep it across a settle().
  const OwnWindowPicture* bar() const {
    for (const auto& w : view.picture().ownWindows)
      if (dynamic_cast<const PreviewBarContent*>(w.content.get()) && w.alpha > 0.99) return &w;
    return nullptr;
  }

  // Members are built in this order: the application needs the folder, clock and metrics, and the
  // view needs the application's desktop and the painters. Destruction in reverse takes the view
  // away before the desktop it shows.
  testing::TempHome home;
  VirtualDispatch dispatch;
  ui::QtTextMetrics metrics;
  ui::ContentPainters painters;
  SimApplication app{dispatch, testing::defaultSessionConfig(), optionsIn(home.path()), metrics};
  DesktopView view{app.desktop, dispatch, painters, metrics, 0.5};
};

TEST_F(DesktopViewTest, RestingOnADockIconOpensTheBarAndAClickOnTheFrontmostIconHidesIt) {
  view.show();
  mouse(QEvent::MouseMove, dockIcon("com.apple.Safari"));
  // Half a second has to cover both the wait over the icon and the bar's fade to full opacity,
  // since bar() ignores a translucent one.
  settle(0.5);
  ASSERT_NE(bar(), nullptr);
  EXPECT_TRUE(testing::matchesPicture(view.grab().toImage(), "desktop-preview-bar"));
  // A screenshot of the same moment is the same picture.
  DesktopCamera camera(app.desktop, dispatch.clock(), painters, metrics, home.path() / "shots",
                       0.5);
  const auto shot = camera.take("bar");
  ASSERT_TRUE(shot.path) << shot.error;
  EXPECT_TRUE(testing::matchesPicture(QImage(QString::fromStdString(shot.path->string()))
                                          .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                                      "desktop-preview-bar"));

  // Safari is frontmost: a click on its icon puts its windows away.
  ASSERT_EQ(app.desktop.session.process(*app.desktop.session.frontmostPid())->bundleId,
            "com.apple.Safari");
  click(dockIcon("com.apple.Safari"));
  settle(0.5);
  EXPECT_TRUE(app.desktop.session.runningApplication("com.apple.Safari")->hidden);
}

TEST_F(DesktopViewTest, ThePointerInTheLastRowOfPixelsIsAgainstTheScreensEdge) {
  // Drawn at half its points, the desktop's last row of pixels covers the screen's last two
  // points: the pointer there is pressed against the edge (where a Dock would move to it).
  view.show();
  const double bottom = primaryDisplayHeight(app.desktop.screens);
  const QPointF lastPixel(view.width() / 2.0, view.height() - 1);
  // The event is built by hand because mouse() starts from a screen point, and here the exact
  // widget pixel matters. On a screen 900 points tall the view has 450 rows; the last, row 449,
  // would simply scale to y = 898, yet the pointer must land between 899 and 900.
  QMouseEvent move(QEvent::MouseMove, lastPixel, view.mapToGlobal(lastPixel), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &move);
  EXPECT_GE(app.desktop.session.pointer().y, bottom - 1);
  EXPECT_LT(app.desktop.session.pointer().y, bottom);
}

TEST_F(DesktopViewTest, TheMiddleButtonOnACardClosesItsWindowAndTheBackButtonDoesNot) {
  view.show();
  mouse(QEvent::MouseMove, dockIcon("com.apple.Safari"));
  settle(0.5);
  ASSERT_NE(bar(), nullptr);
  const auto weather = app.desktop.session.findWindow("com.apple.Safari", "Weather Forecast");
  ASSERT_TRUE(weather);
  // Holding the content by shared pointer keeps it usable after the view has moved on to another
  // picture.
  const auto content = std::dynamic_pointer_cast<PreviewBarContent>(bar()->content);
  ASSERT_TRUE(content);
  const GlobalPoint card = content->cardPoint(weather->number).value();
  const auto clickWith = [&](Qt::MouseButton button) {
    mouse(QEvent::MouseMove, card);
    mouse(QEvent::MouseButtonPress, card, button, button);
    mouse(QEvent::MouseButtonRelease, card, button, Qt::NoButton);
    settle(0.5);
  };
  // The back button goes first, while the window still exists: the same card then serves for the
  // middle button, which closes it.
  clickWith(Qt::BackButton);
  EXPECT_TRUE(app.desktop.session.window(weather->number));
  clickWith(Qt::MiddleButton);
  EXPECT_FALSE(app.desktop.session.window(weather->number));
  // The bar's own list must follow the closing as well, not just the session.
  EXPECT_EQ(content->viewModel()->windows.get().size(), 2u);
}

TEST_F(DesktopViewTest, AnOpenBarsCardFollowsItsWindowAndIsDrawnOnlyWhenItChanged) {
  view.show();
  mouse(QEvent::MouseMove, dockIcon("com.apple.Safari"));
  settle(0.5);
  ASSERT_NE(bar(), nullptr);
  const auto content = std::dynamic_pointer_cast<PreviewBarContent>(bar()->content);
  const auto weather = app.desktop.session.findWindow("com.apple.Safari", "Weather Forecast");
  // Kept to compare with later: an unchanged window must keep an equal thumbnail, a redrawn one
  // must get another.
  const ImageRef before = content->viewModel()->thumbnails.get().at(weather->number);
  // The live captures of unchanged windows draw nothing.
  const int painted = view.paintCount();
  settle(4.5);
  EXPECT_EQ(view.paintCount(), painted);
  EXPECT_EQ(content->viewModel()->thumbnails.get().at(weather->number), before);
  // Safari draws the forecast anew: within two seconds the desktop shows its card anew.
  app.desktop.session.redrawWindow(weather->number);
  // The redrawn window may itself cause a repaint on the desktop. This short wait lets it pass
  // before the count is taken, so that the rise checked below comes from the later refresh of the
  // card.
  settle(0.05);
  const int afterRedraw = view.paintCount();
  settle(2);
  EXPECT_NE(content->viewModel()->thumbnails.get().at(weather->number), before);
  EXPECT_GT(view.paintCount(), afterRedraw);
}

TEST_F(DesktopViewTest, RedrawsOnlyAfterAVisibleChange) {
  view.show();
  // Lets the first paints finish, so that the count below starts from a desktop at rest.
  settle(0.5);
  const int painted = view.paintCount();
  // Reads, a pointer move over the wallpaper and time passing draw nothing.
  (void)app.desktop.session.windowList(0, 0);
  mouse(QEvent::MouseMove, {700, 60});
  settle(5);
  EXPECT_EQ(view.paintCount(), painted);

  const auto front = app.desktop.session.frontmostPid();
  ASSERT_TRUE(app.desktop.session.hideApplication(*front));
  settle(0.1);
  // Exactly one more: everything that changes when the application is hidden is gathered into a
  // single repaint.
  EXPECT_EQ(view.paintCount(), painted + 1);
}

TEST_F(DesktopViewTest, DraggingATitleBarWithTheMouseMovesTheWindow) {
  view.show();
  SimWindowState w;
  // The list runs front to back, so the first window on screen is the front-most and no other
  // application window covers its title bar.
  for (const auto& candidate : app.desktop.session.windows())
    if (candidate.onScreen) {
      w = candidate;
      break;
    }
  const GlobalPoint grab{w.frame.midX(), w.frame.minY() + 10};
  mouse(QEvent::MouseMove, grab);
  mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
  // During a drag no button causes the move, but the left one is still held. Without it in
  // `buttons` this would be a plain move.
  mouse(QEvent::MouseMove, {grab.x + 100, grab.y + 50}, Qt::NoButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, {grab.x + 100, grab.y + 50}, Qt::LeftButton, Qt::NoButton);
  settle(0.1);
  // Distances are in screen points, whatever the view's scale: the drag of 100 by 50 points covers
  // 50 by 25 pixels of the half-size view.
  EXPECT_EQ(app.desktop.session.window(w.number)->frame.origin,
            (GlobalPoint{w.frame.minX() + 100, w.frame.minY() + 50}));
}

TEST_F(DesktopViewTest, TheStatusMenuOpensAndItsEntryOpensTheSettingsWindow) {
  view.show();
  const auto item = app.desktop.statusBar.items().front().frame;
  click({item.midX(), item.midY()});
  settle(0.1);
  ASSERT_TRUE(app.desktop.statusBar.openMenu());
  ASSERT_FALSE(view.picture().menuEntries.empty());
  const auto& entry = view.picture().menuEntries.front();
  EXPECT_EQ(entry.title, "Preferences");
  // The point is worked out from the entry before any event is sent, so the entry is no longer
  // read once the click changes the picture.
  click({entry.rect.midX(), entry.rect.midY()});
  settle(0.1);
  EXPECT_FALSE(app.desktop.statusBar.openMenu());
  EXPECT_TRUE(settingsShown());
}

TEST_F(DesktopViewTest, AScreenReaderOpensTheStatusMenuThenTheSettingsAndFlipsASwitch) {
  using testing::named;
  view.show();
  settle(0.1);
  QAccessibleInterface* desktop = QAccessible::queryAccessibleInterface(&view);
  ASSERT_TRUE(desktop);
  EXPECT_EQ(desktop->role(), QAccessible::Window);

  // The status item is a button named for the application, where the menu bar draws it.
  QAccessibleInterface* item = named(desktop, "Brellow");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->role(), QAccessible::Button);
  const GlobalRect frame = app.desktop.statusBar.items().front().frame;
  // An accessible rectangle is in real screen coordinates: the item's corner goes through the
  // view, and its size is halved by the view's scale. Fractions are rounded outwards, so the
  // rectangle still contains the whole item.
  EXPECT_EQ(item->rect(), QRectF(view.mapToGlobal(view.widgetPoint(frame.origin)),
                                 QSizeF(frame.width() * 0.5, frame.height() * 0.5))
                              .toAlignedRect());
  item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  settle(0.1);
  ASSERT_TRUE(app.desktop.statusBar.openMenu());

  // Looked up only now, with the menu open, because the entry belongs to that menu.
  QAccessibleInterface* preferences = named(desktop, "Preferences");
  ASSERT_TRUE(preferences);
  EXPECT_EQ(preferences->role(), QAccessible::MenuItem);
  preferences->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  settle(0.1);
  EXPECT_FALSE(app.desktop.statusBar.openMenu());
  ASSERT_TRUE(settingsShown());

  // The settings window's tree, placed where the window is on the desktop.
  QAccessibleInterface* general = named(desktop, "General");
  ASSERT_TRUE(general);
  EXPECT_EQ(general->role(), QAccessible::PageTab);
  // The tab is pressed before the switch is looked up, so that the page holding the switch is
  // showing.
  general->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  settle(0.1);
  QAccessibleInterface* launch = named(desktop, "Launch at Login");
  ASSERT_TRUE(launch);
  EXPECT_EQ(launch->role(), QAccessible::CheckBox);
  launch->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  // Checked without a settle(): the toggle must reach the setting at once. The switch is then
  // looked up again, so its state is read from the current tree.
  EXPECT_TRUE(app.services.settings().launchAtLogin.get());
  EXPECT_TRUE(named(desktop, "Launch at Login")->state().checked);
}

TEST_F(DesktopViewTest, CameraWritesPlainNamesIntoItsFolderOnly) {
  DesktopCamera camera(app.desktop, dispatch.clock(), painters, metrics, home.path() / "shots",
                       0.25);
  const auto shot = camera.take("desktop");
  ASSERT_TRUE(shot.path) << shot.error;
  QImage written(QString::fromStdString(shot.path->string()));
  // A quarter of the simulated screen's 1440 by 900 points.
  EXPECT_EQ(written.size(), QSize(360, 225));
  for (const std::string name : {"../escape", "a/b", ".hidden", ""})
    EXPECT_FALSE(camera.take(name).path) << name;
  // From the camera's "shots" folder, "../escape" would lead to this path, one level up.
  EXPECT_FALSE(std::filesystem::exists(home.path() / "escape.png"));

  // The temporary stream is closed at the end of this statement, so a plain file stands where the
  // second camera expects its folder. Its take() must then report an error in words.
  std::ofstream(home.path() / "file") << "not a folder";
  DesktopCamera blocked(app.desktop, dispatch.clock(), painters, metrics, home.path() / "file",
                        0.25);
  EXPECT_NE(blocked.take("desktop").error, "");
}

}  // namespace
}  // namespace brellow::sim
