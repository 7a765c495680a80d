/*
 * Keeps a list of the displays in screen space and answers queries from it. The constructor
 * watches the screens present and the application's signals, then takes the first snapshot; a
 * screen added, removed, resized or made primary rebuilds the whole list. mainScreen and screens
 * read the stored list, while mouseLocation asks Qt each time.
 */
#include "ui/qt_host/qt_screens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "ui/qt_host/qt_geometry.h"

namespace brellow::ui {

QtScreens::QtScreens() {
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  // With context_ as the receiver, the connections end when it is destroyed, so no lambda runs on
  // a dead object.
  QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &context_, [this](QScreen* screen) {
    watch(screen);
    takeSnapshot();
  });
  QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &context_,
                   [this](QScreen*) { takeSnapshot(); });
  QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &context_,
                   [this](QScreen*) { takeSnapshot(); });
  takeSnapshot();
}

QtScreens::~QtScreens() = default;

void QtScreens::watch(QScreen* screen) {
  QObject::connect(screen, &QScreen::geometryChanged, &context_, [this] { takeSnapshot(); });
  QObject::connect(screen, &QScreen::availableGeometryChanged, &context_,
                   [this] { takeSnapshot(); });
}

void QtScreens::takeSnapshot() {
  std::vector<ScreenInfo> infos;
  // Every rectangle is flipped by the primary display's height, not its own, so all displays share
  // one origin.
  const double height = primaryScreenHeight();
  QList<QScreen*> all = QGuiApplication::screens();
  QScreen* primary = QGuiApplication::primaryScreen();
  // Moves the primary screen to the front, where mainScreen expects it; the other screens keep
  // their order.
  all.removeAll(primary);
  if (primary) all.prepend(primary);
  for (const QScreen* screen : all) {
    infos.push_back({toScreenSpace(globalRect(screen->geometry()), height),
                     toScreenSpace(globalRect(screen->availableGeometry()), height),
                     screen->devicePixelRatio()});
  }
  // Replaces the old list only once the new one is complete.
  snapshot_.store(std::move(infos));
}

std::optional<ScreenInfo> QtScreens::mainScreen() {
  const auto screens = snapshot_.load();
  if (screens->empty()) return std::nullopt;
  return screens->front();
}

std::vector<ScreenInfo> QtScreens::screens() {
  return *snapshot_.load();
}

ScreenPoint QtScreens::mouseLocation() {
  const QPoint p = QCursor::pos();
  return toScreenSpace(GlobalPoint{double(p.x()), double(p.y())}, primaryScreenHeight());
}

}  // namespace brellow::ui
