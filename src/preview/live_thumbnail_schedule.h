#pragma once

// When each card of the bar on screen is captured again: the card under the pointer about
// every half second, the other cards in view about every two seconds, cards scrolled out of
// view never. A wake-up also takes the cards that come due within a quarter of a second, so
// the two rhythms share their wake-ups instead of waking the process twice.
//
// A card is measured from the start of its last capture (or from when its thumbnail last
// changed hands: a load, a capture after a click). It waits while a capture of it is under
// way, and a capture that gave nothing (the window closed, the permission was withdrawn)
// pauses it until the list is read again: its last image stays, and nothing is asked of the
// window server for it in the meantime.
//
// Plain decisions on the times it is given (dispatch clock seconds); no timers of its own.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace brellow {

class LiveThumbnailSchedule {
 public:
  static constexpr double hoveredInterval = 0.5;
  static constexpr double visibleInterval = 2.0;
  // Cards due this much after a wake-up are captured with the ones due at it.
  static constexpr double coalescingWindow = 0.25;

  // What the bar shows: the cards in view (in the bar's order) and the one under the pointer.
  struct Cards {
    std::vector<std::uint32_t> visible;
    std::optional<std::uint32_t> hovered;
  };

  // Everything forgotten: the bar lists `listed`, every card captured at `now`.
  void restart(const std::vector<std::uint32_t>& listed, double now);
  // The list was read again: cards new to it count as captured at `now` (the read captured
  // them), cards it no longer has are forgotten, and no card is paused any more.
  void relist(const std::vector<std::uint32_t>& listed, double now);
  // The card's thumbnail was replaced at `now` by another capture.
  void replaced(std::uint32_t windowId, double now);

  // The cards to capture at `now`: none unless one is due by now; then every card in view that
  // is due within the coalescing window, neither waiting for a capture nor paused.
  std::vector<std::uint32_t> due(const Cards& cards, double now) const;
  // When the next card in view comes due; nothing when none will (no timer is needed).
  std::optional<double> nextDue(const Cards& cards) const;

  // Captures of the cards began at `now`.
  void started(const std::vector<std::uint32_t>& windowIds, double now);
  // The card's capture came back; `captured` false pauses it until the next relist.
  void finished(std::uint32_t windowId, bool captured);
  // The captures under way will not be answered (the bar left the screen, the setting went
  // off): no card waits for one any more.
  void abandonCaptures();

  bool isCapturing(std::uint32_t windowId) const;
  bool isPaused(std::uint32_t windowId) const;

 private:
  struct Card {
    double lastCapture = 0;
    bool capturing = false;
    bool paused = false;
  };
  // When the card comes due, for a card that may be captured at all.
  std::optional<double> dueTime(std::uint32_t windowId, const Cards& cards) const;

  std::map<std::uint32_t, Card> cards_;
};

}  // namespace brellow
