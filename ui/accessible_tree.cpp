/*
 * Presents the element tree that a widget supplies to Qt's accessibility layer, so that parts of
 * the widget which are not widgets themselves can be read and pressed. A factory gives each widget
 * that is also an AccessibleTreeSource a root interface, and the root makes one interface per
 * element on request. Interfaces hold an id rather than element data, so each question asks the
 * source for its tree again and searches it. Changes travel the other way: after the tree has
 * changed, accessibleTreeChanged makes the root compare it with the one last announced and send Qt
 * the differences. The factory has to be installed before Qt first makes an interface for such a
 * widget, because Qt caches what it made.
 */
#include "ui/accessible_tree.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QRectF>
#include <QWidget>
#include <map>
#include <string>

namespace brellow::ui {

namespace {

QString qt(const std::string& text) {
  return QString::fromStdString(text);
}

// The switch has no default case, so a compiler that checks enum switches can point out a role
// added without a mapping. The return after it covers a value outside the listed ones.
QAccessible::Role qtRole(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::window:
      return QAccessible::Window;
    case AccessibleRole::group:
      return QAccessible::Grouping;
    case AccessibleRole::list:
      return QAccessible::List;
    case AccessibleRole::listItem:
      return QAccessible::ListItem;
    case AccessibleRole::button:
      return QAccessible::Button;
    case AccessibleRole::link:
      return QAccessible::Link;
    case AccessibleRole::toggle:
      return QAccessible::CheckBox;  // Qt has no switch; the platform reads one as a check box
    case AccessibleRole::tabList:
      return QAccessible::PageTabList;
    case AccessibleRole::tab:
      return QAccessible::PageTab;
    case AccessibleRole::popUpButton:
      return QAccessible::ComboBox;
    case AccessibleRole::menu:
      return QAccessible::PopupMenu;
    case AccessibleRole::menuItem:
      return QAccessible::MenuItem;
    case AccessibleRole::heading:
      return QAccessible::Heading;
    case AccessibleRole::staticText:
      return QAccessible::StaticText;
    case AccessibleRole::image:
      return QAccessible::Graphic;
    case AccessibleRole::indicator:
      return QAccessible::Indicator;
    case AccessibleRole::alert:
      return QAccessible::AlertMessage;
  }
  return QAccessible::NoRole;
}

QAccessible::State qtState(const AccessibleElement& e) {
  QAccessible::State state;
  state.disabled = !e.isEnabled;
  state.selected = e.isSelected;
  state.selectable = e.role == AccessibleRole::tab;
  state.hotTracked = e.isHighlighted;
  // An absent isChecked means the element has no check state at all, while a present false means
  // it can be checked but is not. So nullopt gives neither flag, false gives checkable alone, and
  // true gives both.
  state.checkable = e.isChecked.has_value();
  state.checked = e.isChecked.value_or(false);
  state.offscreen = e.isOffscreen;
  state.hasPopup = e.role == AccessibleRole::popUpButton;
  return state;
}

// The states that differ between two.
QAccessible::State changedStates(const QAccessible::State& a, const QAccessible::State& b) {
  // In Qt's state change event a set bit means that this state changed, not that it is now on:
  // going from checked to unchecked yields checked = true here. The list must cover the same
  // fields as qtState, or a change in a field left out would be announced without its bit.
  QAccessible::State changed;
  changed.disabled = a.disabled != b.disabled;
  changed.selected = a.selected != b.selected;
  changed.selectable = a.selectable != b.selectable;
  changed.hotTracked = a.hotTracked != b.hotTracked;
  changed.checkable = a.checkable != b.checkable;
  changed.checked = a.checked != b.checked;
  changed.offscreen = a.offscreen != b.offscreen;
  changed.hasPopup = a.hasPopup != b.hasPopup;
  return changed;
}

QString textOf(const AccessibleElement& e, QAccessible::Text which) {
  switch (which) {
    case QAccessible::Name:
      return qt(e.name);
    case QAccessible::Value:
      return qt(e.value);
    case QAccessible::Description:
      return qt(e.description);
    default:
      return {};
  }
}

// The Qt action a press of the element stands for.
QStringList actionsOf(const AccessibleElement& e) {
  // doAction accepts only names from this list, so the empty list for a disabled or unpressable
  // element also blocks the press itself.
  if (!e.isPressable || !e.isEnabled) return {};
  switch (e.role) {
    case AccessibleRole::toggle:
      return {QAccessibleActionInterface::toggleAction()};
    case AccessibleRole::popUpButton:
      return {QAccessibleActionInterface::showMenuAction(),
              QAccessibleActionInterface::pressAction()};
    default:
      return {QAccessibleActionInterface::pressAction()};
  }
}

class ElementAccessible;

// The widget's own interface: the tree's root. It makes the elements' interfaces as they are
// asked for, keeps them by the elements' ids (Qt's cache owns them) and deletes them with
// itself or once their element is gone.
class TreeAccessible final : public QAccessibleWidget {
 public:
  // The tree at construction becomes the baseline, so the first announcement reports only what
  // changed after the interface was made.
  TreeAccessible(QWidget* widget, AccessibleTreeSource& source)
      : QAccessibleWidget(widget), source_(source), told_(source.accessibleTree()) {}
  ~TreeAccessible() override {
    // The element interfaces hold a reference to this object, so none may stay registered after it
    // is gone.
    for (const auto& [id, qtId] : elements_) QAccessible::deleteAccessibleInterface(qtId);
  }

  std::optional<AccessibleElement> tree() const { return source_.accessibleTree(); }
  AccessibleTreeSource& source() const { return source_; }
  // Returns the registered interface for the id or makes one. Ids must be unique within the tree,
  // since two elements with the same id would share one interface.
  QAccessibleInterface* interfaceFor(const std::string& id) const;
  // Where an element is on screen; nothing while the widget is hidden, as Qt's own widgets.
  QRect toScreen(const ViewRect& rect) const {
    if (!widget()->isVisible()) return {};
    const QPointF origin = widget()->mapToGlobal(QPointF(0, 0));
    // Rounds outwards to whole pixels so that the element stays covered: with the origin at x =
    // 100, an element from 10.5 to 30.5 spans 110.5 to 130.5 and becomes x = 110, width 21.
    return QRectF(origin.x() + rect.minX(), origin.y() + rect.minY(), rect.width(), rect.height())
        .toAlignedRect();
  }
  ViewPoint fromScreen(int x, int y) const {
    const QPointF local = widget()->mapFromGlobal(QPointF(x, y));
    return {local.x(), local.y()};
  }
  bool isShown() const { return widget()->isVisible(); }
  // The interface of `parent`'s child at a point on screen.
  QAccessibleInterface* childAt(const AccessibleElement& parent, int x, int y) const {
    if (!isShown()) return nullptr;
    const AccessibleElement* child = accessibleChildAt(parent, fromScreen(x, y));
    return child ? interfaceFor(child->id) : nullptr;
  }
  void announceChanges();

  QAccessible::Role role() const override {
    const auto root = tree();
    return root ? qtRole(root->role) : QAccessibleWidget::role();
  }
  QString text(QAccessible::Text which) const override {
    const auto root = tree();
    const QString own = root ? textOf(*root, which) : QString();
    // Where the source leaves a text empty, the widget's own text is used instead.
    return own.isEmpty() ? QAccessibleWidget::text(which) : own;
  }
  int childCount() const override {
    const auto root = tree();
    return root ? static_cast<int>(root->children.size()) : QAccessibleWidget::childCount();
  }
  QAccessibleInterface* child(int index) const override {
    const auto root = tree();
    if (!root) return QAccessibleWidget::child(index);
    if (index < 0 || index >= static_cast<int>(root->children.size())) return nullptr;
    return interfaceFor(root->children[static_cast<std::size_t>(index)].id);
  }
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override {
    const auto root = tree();
    return root ? childAt(*root, x, y) : QAccessibleWidget::childAt(x, y);
  }

 private:
  AccessibleTreeSource& source_;
  // Mutable because Qt's const queries, such as child(), create interfaces on the way. Ids are
  // stored instead of pointers, so an interface that Qt no longer has is noticed on lookup and not
  // dereferenced.
  mutable std::map<std::string, QAccessible::Id> elements_;
  std::optional<AccessibleElement> told_;  // the tree as last announced
};

// One element, found again by its id in the tree as it stands whenever Qt asks.
class ElementAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  ElementAccessible(const TreeAccessible& tree, std::string id) : tree_(tree), id_(std::move(id)) {}

  const std::string& id() const { return id_; }

  bool isValid() const override { return tree_.isValid() && found().has_value(); }
  // An element has no QObject behind it, so Qt can reach its interface only through the id it was
  // registered under.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return tree_.window(); }

  QAccessibleInterface* parent() const override {
    const auto f = found();
    // A top-level element and one no longer in the tree both answer with the root. The const_cast
    // is needed because Qt's signature returns a non-const pointer from a const method.
    if (!f || f->parentId.empty()) return const_cast<TreeAccessible*>(&tree_);
    return tree_.interfaceFor(f->parentId);
  }
  int childCount() const override {
    const auto f = found();
    return f ? static_cast<int>(f->element.children.size()) : 0;
  }
  QAccessibleInterface* child(int index) const override {
    const auto f = found();
    if (!f || index < 0 || index >= static_cast<int>(f->element.children.size())) return nullptr;
    return tree_.interfaceFor(f->element.children[static_cast<std::size_t>(index)].id);
  }
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override {
    const auto f = found();
    return f ? tree_.childAt(f->element, x, y) : nullptr;
  }

  QString text(QAccessible::Text which) const override {
    const auto f = found();
    return f ? textOf(f->element, which) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const auto f = found();
    return f ? tree_.toScreen(f->element.rect) : QRect();
  }
  QAccessible::Role role() const override {
    const auto f = found();
    return f ? qtRole(f->element.role) : QAccessible::NoRole;
  }
  QAccessible::State state() const override {
    const auto f = found();
    QAccessible::State state;
    if (f) state = qtState(f->element);
    // An assistive application may still hold an interface whose element has left the tree; it
    // then reads as invalid, with the other element states unset.
    state.invalid = !f;
    state.invisible = !tree_.isShown();
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast matters because the result is a void pointer: the action interface is the second
    // base class, so its address can differ from that of this object.
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }
  QStringList actionNames() const override {
    const auto f = found();
    return f ? actionsOf(f->element) : QStringList();
  }
  void doAction(const QString& action) override {
    // The names are worked out afresh, so an element disabled since the application read the list
    // is not pressed. Each accepted name leads to the same press, showing the menu of a pop-up
    // button included.
    if (actionNames().contains(action)) tree_.source().pressAccessible(id_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Holds a copy of the element, because the tree it was found in is a temporary that ends with
  // found().
  struct Found {
    AccessibleElement element;
    std::string parentId;  // empty: the tree's root
  };
  std::optional<Found> found() const {
    const auto root = tree_.tree();
    if (!root) return std::nullopt;
    return search(*root, "");
  }
  // Searches depth first and passes down the id of the parent. With a root holding "tabs", which
  // holds "first", looking for "first" gives the parent id "tabs", and looking for "tabs" gives an
  // empty one. Element ids must therefore not be empty, or their children would name the root as
  // parent.
  std::optional<Found> search(const AccessibleElement& parent, const std::string& parentId) const {
    for (const AccessibleElement& child : parent.children) {
      if (child.id == id_) return Found{child, parentId};
      if (auto inside = search(child, child.id)) return inside;
    }
    return std::nullopt;
  }

  const TreeAccessible& tree_;
  std::string id_;
};

// Compares ids, not pointers. An interface that is not an ElementAccessible, or whose id is not
// among these children, gives -1.
int indexById(const std::vector<AccessibleElement>& children, const QAccessibleInterface* child) {
  const auto* element = dynamic_cast<const ElementAccessible*>(child);
  if (!element) return -1;
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i].id == element->id()) return static_cast<int>(i);
  return -1;
}

int TreeAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto root = tree();
  return root ? indexById(root->children, child) : QAccessibleWidget::indexOfChild(child);
}

int ElementAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto f = found();
  return f ? indexById(f->element.children, child) : -1;
}

QAccessibleInterface* TreeAccessible::interfaceFor(const std::string& id) const {
  if (const auto it = elements_.find(id); it != elements_.end())
    if (QAccessibleInterface* existing = QAccessible::accessibleInterface(it->second))
      return existing;
  auto* made = new ElementAccessible(*this, id);
  elements_[id] = QAccessible::registerAccessibleInterface(made);
  return made;
}

void TreeAccessible::announceChanges() {
  const auto now = tree();
  // With no tree on one of the two sides there is nothing to compare, so the present state is only
  // stored as the next baseline.
  if (!now || !told_) {
    told_ = now;
    return;
  }
  const AccessibleChanges changes = compareAccessibility(*told_, *now);
  if (changes.structure) {
    // One event on the widget stands for all structural changes, wherever in the tree they
    // happened.
    QAccessibleEvent reorder(widget(), QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
  }
  for (const AccessibleChanges::Change& change : changes.changed) {
    // Only what an assistive application has looked at needs telling.
    QAccessibleInterface* iface = nullptr;
    // The root is not in elements_, as its interface is this object.
    if (change.id == now->id) {
      iface = this;
    } else if (const auto it = elements_.find(change.id); it != elements_.end()) {
      iface = QAccessible::accessibleInterface(it->second);
    }
    const AccessibleElement* before = findAccessible(*told_, change.id);
    const AccessibleElement* after = findAccessible(*now, change.id);
    // An element present in only one of the two trees has no earlier or later state to compare.
    if (!iface || !before || !after) continue;
    if (change.name) {
      QAccessibleEvent event(iface, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&event);
    }
    if (change.value) {
      QAccessibleValueChangeEvent event(iface, qt(after->value));
      QAccessible::updateAccessibility(&event);
    }
    if (change.state) {
      QAccessibleStateChangeEvent event(iface, changedStates(qtState(*before), qtState(*after)));
      QAccessible::updateAccessibility(&event);
    }
    if (change.place) {
      QAccessibleEvent event(iface, QAccessible::LocationChanged);
      QAccessible::updateAccessibility(&event);
    }
  }
  // The interfaces of elements that went away.
  for (auto it = elements_.begin(); it != elements_.end();) {
    if (findAccessible(*now, it->first)) {
      ++it;
      continue;
    }
    // Removal comes after the events, and erase supplies the next iterator because the current one
    // becomes invalid.
    QAccessible::deleteAccessibleInterface(it->second);
    it = elements_.erase(it);
  }
  // Replaced last, since the loop above reads the earlier states from it.
  told_ = now;
}

QAccessibleInterface* treeFactory(const QString& /*className*/, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  auto* source = dynamic_cast<AccessibleTreeSource*>(widget);
  // A null result for other objects lets Qt go on to its other factories. The dynamic_cast also
  // covers a non-widget, as casting a null pointer gives null.
  return source ? new TreeAccessible(widget, *source) : nullptr;
}

}  // namespace

void installAccessibleTrees() {
  QAccessible::installFactory(&treeFactory);  // installing it again changes nothing
}

void accessibleTreeChanged(QWidget& widget) {
  // Without an active assistive technology this avoids building and comparing trees on every
  // change. The query below would also create the interface if there were none; it then starts
  // from the present tree, so that first call finds no differences to announce.
  if (!QAccessible::isActive()) return;
  if (auto* tree = dynamic_cast<TreeAccessible*>(QAccessible::queryAccessibleInterface(&widget)))
    tree->announceChanges();
}

}  // namespace brellow::ui
