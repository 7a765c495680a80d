#pragma once

// Reading a scene in tests: the items of one kind wherever they lie (inside groups too), the
// groups that stand for something (a card's window number), and where an item draws once the
// groups around it have scaled it.

#include <algorithm>
#include <optional>
#include <variant>
#include <vector>

#include "views/scene.h"

namespace brellow::testing {

// Every item of kind T, in drawing order, groups' items included.
template <class T>
void collectItems(const std::vector<SceneItem>& items, std::vector<T>& into) {
  for (const SceneItem& item : items) {
    if (const auto* found = std::get_if<T>(&item)) into.push_back(*found);
    if (const auto* group = std::get_if<SceneGroup>(&item)) collectItems(group->items, into);
  }
}
template <class T>
std::vector<T> itemsOf(const std::vector<SceneItem>& items) {
  std::vector<T> found;
  collectItems(items, found);
  return found;
}
template <class T>
std::vector<T> itemsOf(const Scene& scene) {
  return itemsOf<T>(scene.items);
}
template <class T>
std::vector<T> itemsOf(const SceneGroup& group) {
  return itemsOf<T>(group.items);
}

// The groups directly in the scene that stand for something (id not 0): the preview bar's
// cards, in drawing order.
inline std::vector<SceneGroup> idGroupsOf(const Scene& scene) {
  std::vector<SceneGroup> groups;
  for (const SceneItem& item : scene.items)
    if (const auto* group = std::get_if<SceneGroup>(&item); group && group->id != 0)
      groups.push_back(*group);
  return groups;
}

// The group with that id, if the scene holds one.
inline std::optional<SceneGroup> idGroup(const Scene& scene, std::uint64_t id) {
  for (const SceneGroup& group : idGroupsOf(scene))
    if (group.id == id) return group;
  return std::nullopt;
}

// Where each item draws, as its groups scale it: rectangles and images with the reach of their
// shadow's blur (`shadowReach` blur radii; ringed shadows also reach by their offset), texts,
// symbols and gradients by their rects.
inline void collectDrawnRects(const std::vector<SceneItem>& items, double shadowReach, double scale,
                              ViewPoint centre, std::vector<ViewRect>& into) {
  const auto scaled = [&](const ViewRect& r) {
    return ViewRect(centre.x + (r.minX() - centre.x) * scale,
                    centre.y + (r.minY() - centre.y) * scale, r.width() * scale,
                    r.height() * scale);
  };
  const auto withShadow = [&](ViewRect r, const std::optional<Shadow>& shadow) {
    if (!shadow) return r;
    const double blur = shadowReach * shadow->radius;
    const ViewRect cast(r.minX() - blur, r.minY() - blur + shadow->offsetY, r.width() + 2 * blur,
                        r.height() + 2 * blur);
    return r.united(cast);
  };
  for (const SceneItem& item : items) {
    if (const auto* r = std::get_if<SceneRect>(&item)) {
      into.push_back(scaled(withShadow(r->rect, r->shadow)));
    } else if (const auto* i = std::get_if<SceneImage>(&item)) {
      into.push_back(scaled(withShadow(i->rect, i->shadow)));
    } else if (const auto* t = std::get_if<SceneText>(&item)) {
      into.push_back(scaled(t->rect));
    } else if (const auto* s = std::get_if<SceneSymbol>(&item)) {
      into.push_back(scaled(s->box));
    } else if (const auto* g = std::get_if<SceneGradient>(&item)) {
      into.push_back(scaled(g->rect));
    } else if (const auto* group = std::get_if<SceneGroup>(&item)) {
      // The inner scale about its centre, then the outer one.
      std::vector<ViewRect> inner;
      collectDrawnRects(group->items, shadowReach, group->scale, group->scaleCentre, inner);
      for (const ViewRect& r : inner) into.push_back(scaled(r));
    }
  }
}
inline std::vector<ViewRect> drawnRects(const std::vector<SceneItem>& items, double shadowReach) {
  std::vector<ViewRect> rects;
  collectDrawnRects(items, shadowReach, 1, {}, rects);
  return rects;
}

}  // namespace brellow::testing
