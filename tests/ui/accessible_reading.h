#pragma once

// Reading Qt's accessibility in tests, as an assistive application does: the element named so
// anywhere under an interface, found by walking the children.

#include <QAccessible>
#include <string>

namespace brellow::testing {

inline QAccessibleInterface* named(QAccessibleInterface* iface, const std::string& name) {
  if (iface->text(QAccessible::Name).toStdString() == name) return iface;
  for (int i = 0; i < iface->childCount(); ++i)
    if (QAccessibleInterface* found = named(iface->child(i), name)) return found;
  return nullptr;
}

}  // namespace brellow::testing
