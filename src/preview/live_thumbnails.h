#pragma once

// Live thumbnails: while the bar is on screen, its cards follow their windows. The cards in
// view are captured again on the rhythm of LiveThumbnailSchedule (the hovered one about every
// half second, the others about every two seconds, none scrolled out of view), the captures
// and their scaling run on a background queue, and a card's thumbnail is replaced only when
// its pixels changed, so an unchanged window costs no redraw. A window that gives no picture
// (it closed, the permission went) keeps its last image until the list is read again.
//
// One per run, told by the bar controller when the bar comes on screen over a model (follow)
// and when it leaves (stop). Between those, and while the setting "liveThumbnailsEnabled" is
// on, one timer waits for the next card due; otherwise none is left: the process sleeps.
// Main thread only; the captures run on the utility queue, and destroying the service waits
// for one under way.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/async_lifetime.h"
#include "base/dispatch.h"
#include "base/image.h"
#include "base/subscription.h"
#include "preview/live_thumbnail_schedule.h"

namespace brellow {

class PreviewBarViewModel;
class SettingsManager;

class LiveThumbnails {
 public:
  // The window's thumbnail as it shows now (capture and scaling), or nothing. Called on a
  // background queue, several at a time.
  using Capture = std::function<ImageRef(std::uint32_t windowId)>;

  struct Dependencies {
    Dispatch& dispatch;
    const SettingsManager& settings;  // liveThumbnailsEnabled
    Capture capture;
  };

  explicit LiveThumbnails(Dependencies deps);
  ~LiveThumbnails();
  LiveThumbnails(const LiveThumbnails&) = delete;
  LiveThumbnails& operator=(const LiveThumbnails&) = delete;

  // The bar shows `model` on screen from now on; its thumbnails count as just captured. The
  // model already followed: nothing changes (a show again while the bar is up).
  void follow(const std::shared_ptr<PreviewBarViewModel>& model);
  // The bar left the screen: no capture starts, none under way is applied, no timer is left.
  void stop();

  bool isFollowing() const { return !model_.expired(); }
  // A wake-up is pending (for tests: none while the bar is hidden).
  bool isTimerPending() const { return timer_ != nullptr; }
  // Captures started since the service was made.
  std::size_t captureCount() const { return captureCount_; }
  const LiveThumbnailSchedule& schedule() const { return schedule_; }

 private:
  struct Result {
    std::uint32_t windowId = 0;
    ImageRef image;   // nothing: no picture
    ImageRef before;  // the thumbnail the capture was compared with
    bool changed = false;
  };

  bool isActive() const;
  LiveThumbnailSchedule::Cards cards() const;
  // Starts the captures due now and waits for the next card due, or for nothing.
  void reschedule();
  void wake();
  void capture(const std::vector<std::uint32_t>& windowIds);
  void apply(std::uint64_t generation, const std::vector<Result>& results);
  // The cards' thumbnails as last seen, to tell another capture's replacements from ours.
  void noteThumbnails();
  // Drops what is under way: its answers are not applied.
  void abandon();

  Dependencies deps_;
  std::weak_ptr<PreviewBarViewModel> model_;
  LiveThumbnailSchedule schedule_;
  std::vector<Subscription> modelSubscriptions_;
  Subscription settingSubscription_;
  std::map<std::uint32_t, ImageRef> seen_;
  WorkItemRef timer_;
  double timerDue_ = 0;
  std::uint64_t generation_ = 0;
  std::size_t captureCount_ = 0;
  bool applying_ = false;
  AsyncLifetime lifetime_;  // last: work under way ends before the members go
};

}  // namespace brellow
