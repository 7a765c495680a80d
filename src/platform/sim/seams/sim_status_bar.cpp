/*
 * Keeps the menu bar's items, lays them out from right to left and turns mouse events into item
 * actions. Each item handle owns its state, while the bar holds weak references, so destroying the
 * handle removes the item. One mutex guards the item states and the bar's own fields. Methods copy
 * what they need under it, release it, and only then run actions or notify, because those
 * callbacks may call back into the bar and the mutex is not recursive.
 */
#include "platform/sim/seams/sim_status_bar.h"

#include <algorithm>
#include <utility>

#include "platform/sim/model/sim_mouse_events.h"

namespace brellow {

// Shared by the item handle and the bar; fields that can change after creation are read and
// written under the bar's mutex_.
struct SimStatusBar::ItemState {
  std::uint64_t id = 0;
  double length = 0;
  bool visible = true;
  StatusItemImage image;
  std::function<void()> action;
  unsigned sendActionOn = kStatusItemLeftMouseUp;
  MenuRef menu;
};

// One item; everything it knows is in its state, which the bar reads while the item lives.
class SimStatusBar::Item final : public StatusItem {
 public:
  Item(SimStatusBar& bar, std::shared_ptr<ItemState> state) : bar_(bar), state_(std::move(state)) {}
  ~Item() override {
    {
      std::lock_guard lock(bar_.mutex_);
      // The open menu records its item by id, so it is closed here only if this item opened it.
      if (bar_.openMenu_ && bar_.openMenu_->itemId == state_->id) bar_.openMenu_.reset();
    }
    bar_.changes_.notify();
  }

  void setImage(StatusItemImage image) override {
    {
      std::lock_guard lock(bar_.mutex_);
      state_->image = std::move(image);
    }
    bar_.changes_.notify();
  }
  void setVisible(bool visible) override {
    {
      std::lock_guard lock(bar_.mutex_);
      state_->visible = visible;
      // A menu does not stay open on an item that went away.
      if (!visible && bar_.openMenu_ && bar_.openMenu_->itemId == state_->id)
        bar_.openMenu_.reset();
    }
    bar_.changes_.notify();
  }
  bool isVisible() const override {
    std::lock_guard lock(bar_.mutex_);
    return state_->visible;
  }
  void setAction(std::function<void()> action, unsigned sendOn) override {
    std::lock_guard lock(bar_.mutex_);
    state_->action = std::move(action);
    state_->sendActionOn = sendOn;
  }
  void setMenu(MenuRef menu) override {
    std::lock_guard lock(bar_.mutex_);
    state_->menu = std::move(menu);
  }
  // An attached menu takes precedence over the action, which then does not run. Both are copied
  // under the lock, so the action can safely replace itself or the menu while it runs.
  void performClick() override {
    MenuRef menu;
    std::function<void()> action;
    {
      std::lock_guard lock(bar_.mutex_);
      menu = state_->menu;
      action = state_->action;
    }
    if (menu) {
      bar_.open(state_, std::move(menu));
    } else if (action) {
      action();
    }
  }

 private:
  SimStatusBar& bar_;
  std::shared_ptr<ItemState> state_;
};

std::unique_ptr<StatusItem> SimStatusBar::statusItem(double length) {
  auto state = std::make_shared<ItemState>();
  {
    std::lock_guard lock(mutex_);
    // Expired entries are dropped before the new one is appended, which keeps creation order and
    // thus the layout order.
    std::erase_if(items_, [](const auto& weak) { return weak.expired(); });
    state->id = nextId_++;
    state->length = length;
    items_.push_back(state);
  }
  changes_.notify();
  return std::make_unique<Item>(*this, std::move(state));
}

// The returned pointers keep the states alive while the caller uses them, even if an item handle
// is destroyed meanwhile.
std::vector<std::shared_ptr<SimStatusBar::ItemState>> SimStatusBar::alive() const {
  std::vector<std::shared_ptr<ItemState>> result;
  std::erase_if(items_, [](const auto& weak) { return weak.expired(); });
  for (const auto& weak : items_)
    if (auto s = weak.lock()) result.push_back(std::move(s));
  return result;
}

// Walks the items in creation order, moving the right edge left by each visible width. On a
// 1440-point screen the edge starts at 1440 - 150 = 1290; a first square item gets x = 1268 (width
// 22), and a second of length 40 gets x = 1228. The item is matched by address, so it must be one
// the bar still holds, otherwise the frame is empty.
GlobalRect SimStatusBar::frameOf(const ItemState& item) const {
  if (!item.visible) return {};
  const auto screens = session_.screens();
  double right = (screens.empty() ? 0 : screens.front().frame.width()) - kSystemItemsWidth;
  for (const auto& other : alive()) {
    if (!other->visible) continue;
    const double width = other->length == kSquareStatusItemLength ? kThickness : other->length;
    right -= width;
    if (other.get() == &item) return GlobalRect(right, 0, width, kMenuBarHeight);
  }
  return {};
}

std::vector<SimStatusItemSnapshot> SimStatusBar::items() const {
  std::lock_guard lock(mutex_);
  std::vector<SimStatusItemSnapshot> result;
  for (const auto& s : alive())
    result.push_back(
        {s->id, s->length, s->visible, frameOf(*s), s->image, s->sendActionOn, s->menu != nullptr});
  return result;
}

std::optional<SimOpenMenu> SimStatusBar::openMenu() const {
  std::lock_guard lock(mutex_);
  return openMenu_;
}

int SimStatusBar::terminateRequests() const {
  std::lock_guard lock(mutex_);
  return terminateRequests_;
}

void SimStatusBar::setTerminateHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  terminateHandler_ = std::move(handler);
}

void SimStatusBar::open(const std::shared_ptr<ItemState>& item, MenuRef menu) {
  {
    std::lock_guard lock(mutex_);
    // performClick released the lock before calling this, so visibility is checked under the new
    // one. The frame stored with the menu is the one at opening and does not follow later layout
    // changes.
    if (!item->visible) return;
    openMenu_ = SimOpenMenu{item->id, frameOf(*item), std::move(menu)};
  }
  changes_.notify();
}

std::shared_ptr<SimStatusBar::ItemState> SimStatusBar::itemAt(GlobalPoint location) const {
  std::lock_guard lock(mutex_);
  for (const auto& s : alive())
    if (frameOf(*s).contains(location)) return s;
  return nullptr;
}

// Handles a click as two calls: the press stores its item in pressedItem_, and the release
// compares that with the item now under the pointer. Events other than presses and releases are
// left to others.
bool SimStatusBar::handleMouse(const CGEvent& event) {
  const auto mouse = mouseEventKind(event);
  const bool press = mouse && mouse->action == MouseAction::press;
  const bool release = mouse && mouse->action == MouseAction::release;
  if (!press && !release) return false;
  // itemAt takes the mutex itself, so it must run before the lock below.
  const auto item = itemAt(event.location);

  std::function<void()> action;
  {
    std::lock_guard lock(mutex_);
    if (press && !openMenu_) {
      // A press outside the items stores null, which clears any earlier press, and is not taken.
      pressedItem_ = item;
      return item != nullptr;
    }
    if (release) {
      // The press that closed a menu set this flag; its release is consumed once and sends no
      // action.
      if (std::exchange(swallowRelease_, false)) return true;
      const auto pressed = pressedItem_.lock();
      pressedItem_.reset();
      if (!pressed) return false;
      // Stays 0 for buttons other than left and right, so the mask test fails and no action runs,
      // though the release still counts as taken.
      unsigned button = 0;
      if (mouse->button == MouseButton::left) button = kStatusItemLeftMouseUp;
      if (mouse->button == MouseButton::right) button = kStatusItemRightMouseUp;
      if (pressed == item && (pressed->sendActionOn & button)) action = pressed->action;
    } else {  // a press anywhere closes the open menu
      openMenu_.reset();
      swallowRelease_ = true;
    }
  }
  if (release) {
    if (action) action();
  } else {
    changes_.notify();
  }
  return true;
}

bool SimStatusBar::chooseMenuItem(std::string_view title) {
  MenuItem chosen;
  std::function<void()> terminate;
  {
    std::lock_guard lock(mutex_);
    if (!openMenu_) return false;
    const auto& entries = openMenu_->menu->items;
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const MenuItem& entry) {
      return entry.kind == MenuItem::Kind::entry && entry.title == title;
    });
    if (it == entries.end()) return false;
    // Copied before the menu is reset, since that may free the menu and the entry with it.
    chosen = *it;
    openMenu_.reset();
    if (chosen.standardAction == MenuItem::StandardAction::terminate) {
      ++terminateRequests_;
      terminate = terminateHandler_;
    }
  }
  changes_.notify();
  // The standard action wins over an action of the entry's own, and is counted even when no
  // handler is set.
  if (chosen.standardAction == MenuItem::StandardAction::terminate) {
    if (terminate) terminate();
  } else if (chosen.action) {
    chosen.action();
  }
  return true;
}

bool SimStatusBar::dismissMenu() {
  bool wasOpen = false;
  {
    std::lock_guard lock(mutex_);
    wasOpen = openMenu_.has_value();
    openMenu_.reset();
  }
  // Notifies only if a menu was really closed.
  if (wasOpen) changes_.notify();
  return wasOpen;
}

}  // namespace brellow
