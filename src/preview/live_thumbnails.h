#pragma once

// Live thumbnails: while the bar is on screen, its cards follow their windows. The cards in
// view are captured again on the rhythm of LiveThumbnailSchedule (the hovered one about every
// half second, the others about every two seconds, none scrolled out of view), through the
// thumbnail loader (captured at the thumbnail's size where the system can, on its workers), and
// a card's thumbnail is replaced only when its pixels changed, so an unchanged window costs no
// redraw. A window that gives no picture (it closed, the permission went) keeps its last image
// until the list is read again.
//
// One per run, told by the bar controller when the bar comes on screen over a model (follow)
// and when it leaves (stop). Between those, and while the setting "liveThumbnailsEnabled" is
// on, one timer waits for the next card due; otherwise none is left: the process sleeps.
// Main thread only.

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
#include "windows/thumbnail_loader.h"

namespace brellow {

class PreviewBarViewModel;
class SettingsManager;

class LiveThumbnails {
 public:
  struct Dependencies {
    Dispatch& dispatch;
    const SettingsManager& settings;  // liveThumbnailsEnabled
    ThumbnailLoader& loader;          // must outlive the service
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
  // Captures asked for since the service was made.
  std::size_t captureCount() const { return captureCount_; }
  const LiveThumbnailSchedule& schedule() const { return schedule_; }

 private:
  // A new picture of a card, waiting to be shown with the others that came in this turn.
  struct Arrival {
    ImageRef image;
    ImageRef before;  // the card's thumbnail it was compared with
  };

  bool isActive() const;
  LiveThumbnailSchedule::Cards cards() const;
  // Starts the captures due now and waits for the next card due, or for nothing.
  void reschedule();
  void capture(const std::vector<std::uint32_t>& windowIds);
  void delivered(std::uint32_t windowId, ImageRef thumbnail);
  // Shows the pictures that came in, in one change of the model's thumbnails.
  void applyArrivals();
  // The cards' thumbnails as last seen, to tell another capture's replacements from ours.
  void noteThumbnails();
  // Drops what is asked for: the answers still coming are not applied.
  void abandon();

  Dependencies deps_;
  std::weak_ptr<PreviewBarViewModel> model_;
  LiveThumbnailSchedule schedule_;
  std::vector<Subscription> modelSubscriptions_;
  Subscription settingSubscription_;
  std::map<std::uint32_t, ImageRef> seen_;
  std::unique_ptr<ThumbnailLoader::Client> requests_;
  std::vector<std::uint32_t> asked_;  // cards asked for and not answered yet, most wanted first
  std::map<std::uint32_t, Arrival> arrivals_;
  bool arrivalsQueued_ = false;
  WorkItemRef timer_;
  double timerDue_ = 0;
  std::size_t captureCount_ = 0;
  bool applying_ = false;
  AsyncLifetime lifetime_;  // last: queued steps end before the members go
};

}  // namespace brellow
