/*
 * Applies both limits, since which thread pool Qt's painting uses depends on its version.
 */
#include "ui/paint_threads.h"

#include <QThreadPool>
#include <cstdlib>

namespace brellow::ui {

void keepPaintingOnOneThread() {
  ::setenv("QT_NO_GUI_THREADPOOL", "1", 0);
  QThreadPool::globalInstance()->setMaxThreadCount(1);
}

}  // namespace brellow::ui
