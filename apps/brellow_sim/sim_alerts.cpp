/*
 * Shows the application's alerts as windows on the simulated desktop and turns clicks on their
 * buttons into answers. SimAlerts registers itself as the alert host; each request gets an
 * AlertContent in a window of its own, kept in shown_ until the closure returned by show() removes
 * it. A chosen button reports its index first and then wakes whoever waits.
 */
#include "brellow_sim/sim_alerts.h"

#include <algorithm>

namespace brellow::sim {

AlertContent::AlertContent(AlertRequest request, ImageRef icon, const TextMetrics& metrics,
                           std::function<void(int)> choose)
    : request_(std::move(request)),
      layout_(layoutAlert(request_, std::move(icon), metrics)),
      choose_(std::move(choose)) {}

// Titles and rectangles are paired by index, so the loop stops at the shorter list. With equal
// titles the first button is taken.
std::optional<ViewPoint> AlertContent::buttonMiddle(std::string_view title) const {
  for (std::size_t i = 0; i < request_.buttons.size() && i < layout_.buttons.size(); ++i)
    if (request_.buttons[i] == title)
      return ViewPoint{layout_.buttons[i].midX(), layout_.buttons[i].midY()};
  return std::nullopt;
}

std::optional<std::size_t> AlertContent::buttonAt(ViewPoint point) const {
  for (std::size_t i = 0; i < layout_.buttons.size(); ++i)
    if (layout_.buttons[i].contains(point)) return i;
  return std::nullopt;
}

void AlertContent::handlePointer(const PointerEvent& event) {
  if (event.button != PointerEvent::Button::left) return;
  if (event.kind == PointerEvent::Kind::pressed) {
    pressed_ = buttonAt(event.location);
  } else if (event.kind == PointerEvent::Kind::released) {
    const auto released = buttonAt(event.location);
    const auto pressed = std::exchange(pressed_, std::nullopt);
    // A click counts only when press and release hit the same button: pressed on 1 and released on
    // 0 chooses nothing. The exchange has already cleared the press, so a stray release cannot
    // choose again.
    if (pressed && released == pressed && choose_) choose_(static_cast<int>(*pressed));
  }
}

SimAlerts::SimAlerts(SimDesktop& desktop, const TextMetrics& metrics, Waiting waiting)
    : desktop_(desktop), metrics_(metrics), waiting_(std::move(waiting)) {
  auto host = std::make_shared<SimDialogs::AlertHost>();
  host->show = [this](const AlertRequest& request, std::function<void(int)> choose) {
    return show(request, std::move(choose));
  };
  host->wait = [this](const std::function<bool()>& answered) {
    if (waiting_.wait) waiting_.wait(answered);
  };
  desktop_.dialogs.setAlertHost(std::move(host));
}

SimAlerts::~SimAlerts() {
  // The host's closures capture `this`, so they must be withdrawn before the object goes.
  desktop_.dialogs.setAlertHost(nullptr);
}

std::function<void()> SimAlerts::show(const AlertRequest& request,
                                      std::function<void(int)> choose) {
  auto content =
      std::make_shared<AlertContent>(request, desktop_.currentApplication.imageNamed("AppIcon"),
                                     metrics_, [this, choose = std::move(choose)](int index) {
                                       // The answer is recorded before the wake, so a waiter that
                                       // checks again finds it.
                                       choose(index);
                                       if (waiting_.wake) waiting_.wake();
                                     });
  const Size size = content->layout().scene.size;
  auto window = desktop_.floatingWindows.createWindow(ScreenRect(0, 0, size.width, size.height));
  window->setLevel(kModalPanelWindowLevel);
  window->center();
  window->setContent(content);
  window->orderFront();
  FloatingWindow* const shown = window.get();
  shown_.push_back({std::move(window), std::move(content)});
  return [this, shown] {
    const auto it = std::find_if(shown_.begin(), shown_.end(),
                                 [&](const Shown& s) { return s.window.get() == shown; });
    // A second call finds no entry and does nothing. The search by window lets alerts be closed in
    // any order.
    if (it == shown_.end()) return;
    it->window->orderOut();
    it->window->setContent(nullptr);
    shown_.erase(it);
  };
}

const AlertContent* SimAlerts::shown() const {
  return shown_.empty() ? nullptr : shown_.back().content.get();
}

std::optional<GlobalPoint> SimAlerts::buttonPoint(std::string_view title) const {
  if (shown_.empty()) return std::nullopt;
  const auto middle = shown_.back().content->buttonMiddle(title);
  const auto main = desktop_.screens.mainScreen();
  if (!middle || !main) return std::nullopt;
  const ScreenRect frame = shown_.back().window->frame();
  const GlobalRect global = toGlobalSpace(frame, main->frame.height());
  // The offset inside the window is added to its global corner: corner (100, 50) and middle (30,
  // 20) give (130, 70).
  return GlobalPoint{global.minX() + middle->x, global.minY() + middle->y};
}

}  // namespace brellow::sim
