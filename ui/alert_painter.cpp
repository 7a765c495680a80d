/*
 * Lays the alert out with the given metrics and appearance, then renders the resulting scene at
 * the given scale.
 */
#include "ui/alert_painter.h"

#include "ui/scene_painter.h"

namespace brellow::ui {

QImage alertPicture(const AlertRequest& request, ImageRef appIcon, const TextMetrics& metrics,
                    double scale, Appearance appearance) {
  return scenePicture(layoutAlert(request, std::move(appIcon), metrics, appearance).scene, scale);
}

}  // namespace brellow::ui
