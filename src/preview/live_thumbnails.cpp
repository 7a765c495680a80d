#include "preview/live_thumbnails.h"

#include <algorithm>
#include <utility>

#include "preview/preview_bar_view_model.h"
#include "settings/settings_manager.h"

namespace brellow {

namespace {

std::vector<std::uint32_t> windowIdsOf(const std::vector<WindowInfo>& windows) {
  std::vector<std::uint32_t> ids;
  ids.reserve(windows.size());
  for (const WindowInfo& w : windows) ids.push_back(w.windowId);
  return ids;
}

}  // namespace

LiveThumbnails::LiveThumbnails(Dependencies deps) : deps_(std::move(deps)) {
  requests_ = deps_.loader.makeClient([this](std::uint32_t windowId, ImageRef thumbnail) {
    delivered(windowId, std::move(thumbnail));
  });
  settingSubscription_ = deps_.settings.liveThumbnailsEnabled.subscribe([this](const bool& on) {
    // Off: what is under way is not applied; on again: the cards in view are due at once.
    if (!on) abandon();
    reschedule();
  });
}

LiveThumbnails::~LiveThumbnails() {
  requests_.reset();  // nothing more is handed back
  lifetime_.close();
  if (timer_) timer_->cancel();
}

void LiveThumbnails::follow(const std::shared_ptr<PreviewBarViewModel>& model) {
  // The same bar shown again (the pointer back on its icon): its rhythm goes on.
  if (model && model == model_.lock()) {
    reschedule();
    return;
  }
  stop();
  if (!model) return;
  model_ = model;
  const double now = deps_.dispatch.clock().now();
  schedule_.restart(windowIdsOf(model->windows.get()), now);
  noteThumbnails();
  auto changed = [this](const auto&) { reschedule(); };
  modelSubscriptions_.push_back(model->windows.subscribe([this](const std::vector<WindowInfo>& w) {
    schedule_.relist(windowIdsOf(w), deps_.dispatch.clock().now());
    reschedule();
  }));
  modelSubscriptions_.push_back(
      model->thumbnails.subscribe([this](const std::map<std::uint32_t, ImageRef>& thumbs) {
        if (applying_) return;
        // Another capture (a load, the one after a click) replaced these: they are fresh.
        const double at = deps_.dispatch.clock().now();
        for (const auto& [id, image] : thumbs) {
          const auto it = seen_.find(id);
          if (it == seen_.end() || it->second != image) schedule_.replaced(id, at);
        }
        noteThumbnails();
        reschedule();
      }));
  modelSubscriptions_.push_back(model->hoveredWindowId.subscribe(changed));
  modelSubscriptions_.push_back(model->scrollTargetId.subscribe(changed));
  reschedule();
}

void LiveThumbnails::stop() {
  abandon();
  modelSubscriptions_.clear();
  model_.reset();
  seen_.clear();
  if (timer_) timer_->cancel();
  timer_.reset();
}

void LiveThumbnails::abandon() {
  asked_.clear();
  arrivals_.clear();
  if (requests_) requests_->want({});
  schedule_.abandonCaptures();
}

bool LiveThumbnails::isActive() const {
  return !model_.expired() && deps_.settings.liveThumbnailsEnabled.get();
}

LiveThumbnailSchedule::Cards LiveThumbnails::cards() const {
  const auto model = model_.lock();
  if (!model) return {};
  return {model->visibleWindowIds(), model->hoveredWindowId.get()};
}

void LiveThumbnails::noteThumbnails() {
  const auto model = model_.lock();
  seen_ = model ? model->thumbnails.get() : std::map<std::uint32_t, ImageRef>{};
}

void LiveThumbnails::reschedule() {
  if (!isActive()) {
    if (timer_) timer_->cancel();
    timer_.reset();
    return;
  }
  const double now = deps_.dispatch.clock().now();
  const LiveThumbnailSchedule::Cards shown = cards();
  const auto due = schedule_.due(shown, now);
  if (!due.empty()) capture(due);
  const auto next = schedule_.nextDue(shown);
  if (!next) {
    if (timer_) timer_->cancel();
    timer_.reset();
    return;
  }
  // A wake-up already coming sooner decides again then: no cancelled timers pile up while the
  // pointer moves from card to card.
  if (timer_ && timerDue_ <= *next) return;
  if (timer_) timer_->cancel();
  timerDue_ = *next;
  timer_ = deps_.dispatch.main().asyncAfter(std::max(0.0, *next - now), lifetime_.guard([this] {
    timer_.reset();
    reschedule();
  }));
}

void LiveThumbnails::capture(const std::vector<std::uint32_t>& windowIds) {
  const auto model = model_.lock();
  if (!model) return;
  schedule_.started(windowIds, deps_.dispatch.clock().now());
  captureCount_ += windowIds.size();
  for (std::uint32_t id : windowIds)
    if (std::find(asked_.begin(), asked_.end(), id) == asked_.end()) asked_.push_back(id);
  // What is still asked for stays wanted, in the order asked; the loader captures a window for
  // this service once at a time.
  std::vector<ThumbnailRequest> requests;
  for (std::uint32_t id : asked_) {
    ThumbnailRequest request{id, std::nullopt};
    for (const WindowInfo& w : model->windows.get())
      if (w.windowId == id) request.windowSize = w.bounds.size;
    requests.push_back(request);
  }
  requests_->want(std::move(requests));
}

void LiveThumbnails::delivered(std::uint32_t windowId, ImageRef thumbnail) {
  const auto asked = std::find(asked_.begin(), asked_.end(), windowId);
  if (asked == asked_.end()) return;  // dropped since: the bar left, the switch went off
  asked_.erase(asked);
  schedule_.finished(windowId, thumbnail != nullptr);
  const auto model = model_.lock();
  if (thumbnail && model) {
    const auto& thumbs = model->thumbnails.get();
    const auto it = thumbs.find(windowId);
    const ImageRef current = it == thumbs.end() ? nullptr : it->second;
    if (!current || *thumbnail != *current)
      arrivals_[windowId] = Arrival{std::move(thumbnail), current};
  }
  // The pictures that come in during one turn of the main queue are shown together.
  if (!arrivals_.empty() && !arrivalsQueued_) {
    arrivalsQueued_ = true;
    deps_.dispatch.main().async(lifetime_.guard([this] {
      arrivalsQueued_ = false;
      applyArrivals();
    }));
  }
  reschedule();
}

void LiveThumbnails::applyArrivals() {
  const auto arrivals = std::exchange(arrivals_, {});
  const auto model = model_.lock();
  if (!model || arrivals.empty()) return;
  auto thumbs = model->thumbnails.get();
  const auto& listed = model->windows.get();
  bool changed = false;
  for (const auto& [id, arrival] : arrivals) {
    const bool stillListed = std::any_of(listed.begin(), listed.end(),
                                         [&](const WindowInfo& w) { return w.windowId == id; });
    const auto it = thumbs.find(id);
    const ImageRef current = it == thumbs.end() ? nullptr : it->second;
    // The model's own picture that came in meanwhile is as new (the loader captures a window
    // once at a time, in the order asked), and a card scrolled away keeps none.
    if (!stillListed || current != arrival.before) continue;
    thumbs[id] = arrival.image;
    changed = true;
  }
  if (!changed) return;
  applying_ = true;
  model->thumbnails = std::move(thumbs);
  applying_ = false;
  noteThumbnails();
}

}  // namespace brellow
