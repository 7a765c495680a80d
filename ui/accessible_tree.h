#pragma once

// Qt's accessibility for widgets that paint what a Qt-free half laid out. Such a widget is an
// AccessibleTreeSource: it hands over the tree its view computed (views/accessibility.h), and
// Qt's interface for it (QAccessible::queryAccessibleInterface) is the tree's root, with one
// child interface per element carrying the element's role, name, value, description, states
// and its rectangle on screen, and, where the element can be pressed, the press action, which
// goes back to the view by the element's id. Nothing is decided here: roles and states are
// mapped one to one onto Qt's, and the tree is asked for anew whenever Qt asks, so it is
// never stale and costs nothing while no assistive application looks.

#include <optional>
#include <string_view>

#include "views/accessibility.h"

class QWidget;

namespace brellow::ui {

class AccessibleTreeSource {
 public:
  virtual ~AccessibleTreeSource() = default;
  // The tree as it stands now, rectangles in the widget's coordinates (points); nothing: the
  // widget has none (it is then read as a plain widget).
  virtual std::optional<AccessibleElement> accessibleTree() const = 0;
  // Presses the element `id`; false when it cannot be pressed now.
  virtual bool pressAccessible(std::string_view id) = 0;
};

// Makes Qt read every widget that is an AccessibleTreeSource through its tree. Once is enough
// (later calls do nothing); needs the application object.
void installAccessibleTrees();

// Tells a listening assistive application what changed in `widget`'s tree since it was last
// told: elements that came or went, names, values, states and places. Nothing happens while
// none listens.
void accessibleTreeChanged(QWidget& widget);

}  // namespace brellow::ui
