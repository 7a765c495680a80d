#include "views/scene.h"

#include <type_traits>

namespace brellow {

namespace {

ViewRect moved(const ViewRect& r, double dx, double dy) {
  return ViewRect(r.minX() + dx, r.minY() + dy, r.width(), r.height());
}

}  // namespace

void moveBy(SceneItem& item, double dx, double dy) {
  std::visit(
      [&](auto& i) {
        using T = std::decay_t<decltype(i)>;
        if constexpr (std::is_same_v<T, SceneSymbol>) {
          i.box = moved(i.box, dx, dy);
        } else if constexpr (std::is_same_v<T, SceneClip>) {
          if (i.rect) i.rect = moved(*i.rect, dx, dy);
        } else if constexpr (std::is_same_v<T, SceneGroup>) {
          if (i.reach) i.reach = moved(*i.reach, dx, dy);
          i.scaleCentre = {i.scaleCentre.x + dx, i.scaleCentre.y + dy};
          for (SceneItem& inner : i.items) moveBy(inner, dx, dy);
        } else {
          i.rect = moved(i.rect, dx, dy);
          if constexpr (std::is_same_v<T, SceneGradient>) i.outline = moved(i.outline, dx, dy);
        }
      },
      item);
}

}  // namespace brellow
