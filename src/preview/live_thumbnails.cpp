#include "preview/live_thumbnails.h"

#include <algorithm>
#include <utility>

#include "preview/preview_bar_view_model.h"
#include "settings/settings_manager.h"

namespace brellow {

namespace {

// The same picture: the same size and the same pixels. Comparing the bytes of a thumbnail (at
// most 1280 × 800 pixels) costs a fraction of what its capture and scaling cost, and unlike a
// hash it cannot take a changed picture for the old one.
bool samePicture(const Image& image, const ImageRef& before) {
  return before && image.width == before->width && image.height == before->height &&
         image.pointSize == before->pointSize && image.pixels == before->pixels;
}

std::vector<std::uint32_t> windowIdsOf(const std::vector<WindowInfo>& windows) {
  std::vector<std::uint32_t> ids;
  ids.reserve(windows.size());
  for (const WindowInfo& w : windows) ids.push_back(w.windowId);
  return ids;
}

}  // namespace

LiveThumbnails::LiveThumbnails(Dependencies deps) : deps_(std::move(deps)) {
  settingSubscription_ = deps_.settings.liveThumbnailsEnabled.subscribe([this](const bool& on) {
    // Off: what is under way is not applied; on again: the cards in view are due at once.
    if (!on) abandon();
    reschedule();
  });
}

LiveThumbnails::~LiveThumbnails() {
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
  ++generation_;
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
  std::vector<std::pair<std::uint32_t, ImageRef>> jobs;
  const auto& thumbs = model->thumbnails.get();
  for (std::uint32_t id : windowIds) {
    const auto it = thumbs.find(id);
    jobs.emplace_back(id, it == thumbs.end() ? nullptr : it->second);
  }
  // The capture stays behind the one function the composition root gives, so the window
  // service's own scheduling of captures can take its place.
  deps_.dispatch.global(QualityOfService::utility)
      .async(lifetime_.guard([this, jobs = std::move(jobs), generation = generation_] {
        std::vector<Result> results;
        results.reserve(jobs.size());
        for (const auto& [id, before] : jobs) {
          Result r{id, deps_.capture(id), before, false};
          r.changed = r.image && !samePicture(*r.image, before);
          results.push_back(std::move(r));
        }
        deps_.dispatch.main().async(lifetime_.guard(
            [this, generation, results = std::move(results)] { apply(generation, results); }));
      }));
}

void LiveThumbnails::apply(std::uint64_t generation, const std::vector<Result>& results) {
  if (generation != generation_) return;  // the bar left, or another one came since
  const auto model = model_.lock();
  if (!model) return;
  for (const Result& r : results) schedule_.finished(r.windowId, r.image != nullptr);

  auto thumbs = model->thumbnails.get();
  const auto& listed = model->windows.get();
  bool changed = false;
  for (const Result& r : results) {
    if (!r.changed) continue;
    const bool stillListed = std::any_of(listed.begin(), listed.end(), [&](const WindowInfo& w) {
      return w.windowId == r.windowId;
    });
    const auto it = thumbs.find(r.windowId);
    const ImageRef current = it == thumbs.end() ? nullptr : it->second;
    // A load or a click's capture that replaced the thumbnail meanwhile is newer.
    if (!stillListed || current != r.before) continue;
    thumbs[r.windowId] = r.image;
    changed = true;
  }
  if (changed) {
    applying_ = true;
    model->thumbnails = std::move(thumbs);
    applying_ = false;
    noteThumbnails();
  }
  reschedule();
}

}  // namespace brellow
