#pragma once

// Draws a modal alert from the request the logic gave the dialogs seam, as the layout placed
// it (views/alert_layout.h): the application's icon, the title, the message, the buttons.

#include <QImage>

#include "views/alert_layout.h"

namespace brellow::ui {

// The alert with room for its shadow, at a device pixel ratio.
QImage alertPicture(const AlertRequest& request, ImageRef appIcon, const TextMetrics& metrics,
                    double scale, Appearance appearance = Appearance::light);

}  // namespace brellow::ui
