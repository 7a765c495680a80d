#include "views/accessibility.h"

namespace brellow {

std::string_view rawValue(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::window:
      return "window";
    case AccessibleRole::group:
      return "group";
    case AccessibleRole::list:
      return "list";
    case AccessibleRole::listItem:
      return "listItem";
    case AccessibleRole::button:
      return "button";
    case AccessibleRole::link:
      return "link";
    case AccessibleRole::toggle:
      return "toggle";
    case AccessibleRole::tabList:
      return "tabList";
    case AccessibleRole::tab:
      return "tab";
    case AccessibleRole::popUpButton:
      return "popUpButton";
    case AccessibleRole::menu:
      return "menu";
    case AccessibleRole::menuItem:
      return "menuItem";
    case AccessibleRole::heading:
      return "heading";
    case AccessibleRole::staticText:
      return "staticText";
    case AccessibleRole::image:
      return "image";
    case AccessibleRole::indicator:
      return "indicator";
    case AccessibleRole::alert:
      return "alert";
  }
  return "";
}

const AccessibleElement* findAccessible(const AccessibleElement& root, std::string_view id) {
  if (root.id == id) return &root;
  for (const AccessibleElement& child : root.children)
    if (const AccessibleElement* found = findAccessible(child, id)) return found;
  return nullptr;
}

const AccessibleElement* accessibleChildAt(const AccessibleElement& parent, ViewPoint point) {
  const AccessibleElement* best = nullptr;
  for (const AccessibleElement& child : parent.children) {
    if (child.isOffscreen || !child.rect.contains(point)) continue;
    const double area = child.rect.width() * child.rect.height();
    if (!best || area < best->rect.width() * best->rect.height()) best = &child;
  }
  return best;
}

AccessibleElement placedAccessible(AccessibleElement element, ViewPoint offset, double scale,
                                   std::string_view prefix) {
  const ViewRect& r = element.rect;
  element.rect = ViewRect((r.minX() + offset.x) * scale, (r.minY() + offset.y) * scale,
                          r.width() * scale, r.height() * scale);
  element.id.insert(0, prefix);
  for (AccessibleElement& child : element.children)
    child = placedAccessible(std::move(child), offset, scale, prefix);
  return element;
}

namespace {

void outline(const AccessibleElement& e, int depth, std::string& out) {
  out.append(static_cast<std::size_t>(2 * depth), ' ');
  out += rawValue(e.role);
  out += " \"" + e.name + "\"";
  if (!e.value.empty()) out += " = \"" + e.value + "\"";
  if (!e.description.empty()) out += " (" + e.description + ")";
  std::string states;
  const auto add = [&states](std::string_view state) {
    if (!states.empty()) states += ' ';
    states += state;
  };
  if (!e.isEnabled) add("disabled");
  if (e.isSelected) add("selected");
  if (e.isHighlighted) add("highlighted");
  if (e.isChecked) add(*e.isChecked ? "checked" : "unchecked");
  if (e.isOffscreen) add("offscreen");
  if (e.isPressable) add("pressable");
  if (!states.empty()) out += " [" + states + "]";
  out += '\n';
  for (const AccessibleElement& child : e.children) outline(child, depth + 1, out);
}

bool sameShape(const AccessibleElement& a, const AccessibleElement& b) {
  if (a.id != b.id || a.children.size() != b.children.size()) return false;
  for (std::size_t i = 0; i < a.children.size(); ++i)
    if (!sameShape(a.children[i], b.children[i])) return false;
  return true;
}

void compare(const AccessibleElement& before, const AccessibleElement& after,
             AccessibleChanges& changes) {
  AccessibleChanges::Change change{
      .id = after.id,
      .name = before.name != after.name || before.description != after.description,
      .value = before.value != after.value,
      .state = before.isEnabled != after.isEnabled || before.isSelected != after.isSelected ||
               before.isHighlighted != after.isHighlighted || before.isChecked != after.isChecked ||
               before.isOffscreen != after.isOffscreen || before.isPressable != after.isPressable ||
               before.role != after.role,
      .place = before.rect != after.rect};
  if (change.name || change.value || change.state || change.place)
    changes.changed.push_back(std::move(change));
  for (const AccessibleElement& child : after.children)
    if (const AccessibleElement* old = findAccessible(before, child.id))
      compare(*old, child, changes);
}

}  // namespace

AccessibleChanges compareAccessibility(const AccessibleElement& before,
                                       const AccessibleElement& after) {
  AccessibleChanges changes;
  changes.structure = !sameShape(before, after);
  compare(before, after, changes);
  return changes;
}

std::string accessibilityOutline(const AccessibleElement& root) {
  std::string out;
  outline(root, 0, out);
  return out;
}

}  // namespace brellow
