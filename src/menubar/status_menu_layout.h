#pragma once

// The pop-up menu of the status item as the platform draws it below the item: its panel, one
// row per entry (symbol, title, key equivalent) and a thin line per separator, an entry
// highlighted while the pointer is on it. A painter draws the scene; the rows say where each
// entry is; the scene's accessible tree is the menu with one item per entry ("item.N", N the
// entry's index in the menu), which pressing chooses.

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/status_bar.h"
#include "views/scene.h"

namespace brellow {

struct StatusMenuLayout {
  Scene scene{};
  ViewRect panel{};                 // the menu itself (the scene adds room for its shadow)
  std::vector<ViewRect> entries{};  // one per menu item; empty for separators
};

StatusMenuLayout layoutStatusMenu(const Menu& menu, std::optional<std::size_t> highlighted,
                                  const TextMetrics& metrics,
                                  Appearance appearance = Appearance::light);

}  // namespace brellow
