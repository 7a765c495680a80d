/*
 * Keeps the last capture time and two flags for each listed window, and works out from them, and
 * from the cards now in view, what to capture and when to wake next. A caller asks due, reports
 * the batch through started and each answer through finished, and sets its timer from nextDue. No
 * clock is read here, so the times passed in must all come from the same one.
 */
#include "preview/live_thumbnail_schedule.h"

#include <algorithm>

namespace brellow {

void LiveThumbnailSchedule::restart(const std::vector<std::uint32_t>& listed, double now) {
  cards_.clear();
  for (std::uint32_t id : listed) cards_[id] = Card{now};
}

void LiveThumbnailSchedule::relist(const std::vector<std::uint32_t>& listed, double now) {
  // A fresh map drops the ids no longer listed. A card that stays keeps its time and its capturing
  // flag, so a capture still under way is not asked for twice.
  std::map<std::uint32_t, Card> cards;
  for (std::uint32_t id : listed) {
    const auto it = cards_.find(id);
    Card card = it == cards_.end() ? Card{now} : it->second;
    card.paused = false;
    cards[id] = card;
  }
  cards_ = std::move(cards);
}

void LiveThumbnailSchedule::replaced(std::uint32_t windowId, double now) {
  if (auto it = cards_.find(windowId); it != cards_.end()) it->second.lastCapture = now;
}

std::optional<double> LiveThumbnailSchedule::dueTime(std::uint32_t windowId,
                                                     const Cards& cards) const {
  const auto it = cards_.find(windowId);
  if (it == cards_.end() || it->second.capturing || it->second.paused) return std::nullopt;
  // The interval is chosen at each query, so hovering takes effect at once: a card captured at
  // 10.0 is due at 12.0, but at 10.5 once the pointer is on it.
  const double interval = cards.hovered == windowId ? hoveredInterval : visibleInterval;
  return it->second.lastCapture + interval;
}

std::vector<std::uint32_t> LiveThumbnailSchedule::due(const Cards& cards, double now) const {
  const auto next = nextDue(cards);
  // The window only widens a wake-up that has a card due. At 10.0, with cards due at 10.0, 10.2
  // and 10.3, the first two are taken; were 10.2 the earliest, nothing would be.
  if (!next || *next > now) return {};
  std::vector<std::uint32_t> result;
  for (std::uint32_t id : cards.visible) {
    const auto at = dueTime(id, cards);
    if (at && *at <= now + coalescingWindow &&
        std::find(result.begin(), result.end(), id) == result.end())
      result.push_back(id);
  }
  return result;
}

std::optional<double> LiveThumbnailSchedule::nextDue(const Cards& cards) const {
  std::optional<double> next;
  for (std::uint32_t id : cards.visible) {
    const auto at = dueTime(id, cards);
    if (at && (!next || *at < *next)) next = at;
  }
  return next;
}

void LiveThumbnailSchedule::started(const std::vector<std::uint32_t>& windowIds, double now) {
  for (std::uint32_t id : windowIds) {
    if (auto it = cards_.find(id); it != cards_.end()) {
      it->second.capturing = true;
      // Counted from the start, so a capture slower than its interval leaves the card due as soon
      // as it finishes.
      it->second.lastCapture = now;
    }
  }
}

void LiveThumbnailSchedule::finished(std::uint32_t windowId, bool captured) {
  const auto it = cards_.find(windowId);
  // An answer can arrive after a relist has dropped its card; it must not bring the card back.
  if (it == cards_.end()) return;
  it->second.capturing = false;
  if (!captured) it->second.paused = true;
}

void LiveThumbnailSchedule::abandonCaptures() {
  // The capture times stay, so a card is next due one interval after the start of the abandoned
  // capture.
  for (auto& [id, card] : cards_) card.capturing = false;
}

bool LiveThumbnailSchedule::isCapturing(std::uint32_t windowId) const {
  const auto it = cards_.find(windowId);
  return it != cards_.end() && it->second.capturing;
}

bool LiveThumbnailSchedule::isPaused(std::uint32_t windowId) const {
  const auto it = cards_.find(windowId);
  return it != cards_.end() && it->second.paused;
}

}  // namespace brellow
