#pragma once

// A modal alert as the platform draws it: a narrow panel with the application's icon on top,
// the title (bold) and the message centred below it, wrapped, and the buttons at the bottom:
// two side by side with the default (the first) on the right, one or three and more across
// the whole width, the default first. A painter draws the scene; the button rectangles say
// where each button is, in the order of the request. The scene's accessible tree is the alert
// named by its title, its title and message as texts, and its buttons ("button.N", N the
// button's place in the request).

#include <vector>

#include "platform/dialogs.h"
#include "views/scene.h"

namespace brellow {

struct AlertLayout {
  Scene scene{};
  ViewRect panel{};
  std::vector<ViewRect> buttons{};  // in the request's order
};

// `appIcon`: the application's icon (nothing: the application's symbol stands in).
AlertLayout layoutAlert(const AlertRequest& request, ImageRef appIcon, const TextMetrics& metrics,
                        Appearance appearance = Appearance::light);

}  // namespace brellow
