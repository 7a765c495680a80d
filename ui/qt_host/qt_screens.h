#pragma once

// The displays as Qt sees them, for any thread: a snapshot taken on the main thread at start
// and whenever a screen comes, goes or changes its geometry or available area (the menu bar
// and the Dock), answered from on any thread. The main screen is the primary one, the display
// with the menu bar. The pointer is read on the main thread.

#include <QObject>

class QScreen;
#include <vector>

#include "base/atomic_snapshot.h"
#include "platform/screens.h"

namespace brellow::ui {

class QtScreens final : public Screens {
 public:
  // On the main thread, with a QGuiApplication that outlives it.
  QtScreens();
  ~QtScreens() override;

  std::optional<ScreenInfo> mainScreen() override;
  std::vector<ScreenInfo> screens() override;
  ScreenPoint mouseLocation() override;

 private:
  void takeSnapshot();
  void watch(QScreen* screen);

  AtomicSnapshot<std::vector<ScreenInfo>> snapshot_;  // the primary display first
  QObject context_;                                   // the connections' lifetime
};

}  // namespace brellow::ui
