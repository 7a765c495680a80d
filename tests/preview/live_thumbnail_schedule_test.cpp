// When the cards of the bar on screen are captured again: the rhythms of the hovered card and
// of the others in view, cards out of view, the shared wake-ups, captures under way, captures
// that gave nothing, and the list read again.
#include "preview/live_thumbnail_schedule.h"

#include <gtest/gtest.h>

namespace brellow {
namespace {

using Ids = std::vector<std::uint32_t>;
using Cards = LiveThumbnailSchedule::Cards;

// Runs the schedule as its owner does: at each wake-up the cards due start and come back
// captured at once; returns, per card, the times it was captured, up to `until`.
std::map<std::uint32_t, std::vector<double>> run(LiveThumbnailSchedule& schedule,
                                                 const Cards& cards, double until,
                                                 int* wakeUps = nullptr) {
  std::map<std::uint32_t, std::vector<double>> captured;
  int wakes = 0;
  for (auto next = schedule.nextDue(cards); next && *next <= until;
       next = schedule.nextDue(cards)) {
    ++wakes;
    const Ids due = schedule.due(cards, *next);
    EXPECT_FALSE(due.empty()) << "a wake-up at " << *next << " with nothing to do";
    schedule.started(due, *next);
    for (std::uint32_t id : due) {
      captured[id].push_back(*next);
      schedule.finished(id, true);
    }
  }
  if (wakeUps) *wakeUps = wakes;
  return captured;
}

TEST(LiveThumbnailSchedule, TheHoveredCardEveryHalfSecondTheOthersInViewEveryTwoNoneOutOfView) {
  LiveThumbnailSchedule schedule;
  schedule.restart({1, 2, 3, 4}, 0);
  // Card 4 is scrolled out of view; the pointer rests on card 2.
  const Cards cards{{1, 2, 3}, 2};
  int wakeUps = 0;
  const auto captured = run(schedule, cards, 4.0, &wakeUps);
  EXPECT_EQ(captured.at(2), (std::vector<double>{0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4}));
  EXPECT_EQ(captured.at(1), (std::vector<double>{2, 4}));
  EXPECT_EQ(captured.at(3), (std::vector<double>{2, 4}));
  EXPECT_FALSE(captured.count(4));
  EXPECT_EQ(wakeUps, 8);  // the two rhythms share their wake-ups

  // Nothing in view, or no card at all: no wake-up is needed.
  EXPECT_FALSE(schedule.nextDue(Cards{{}, std::nullopt}));
  LiveThumbnailSchedule empty;
  EXPECT_FALSE(empty.nextDue(cards));
}

TEST(LiveThumbnailSchedule, CardsDueSoonAfterAWakeUpJoinItAndTheRhythmsFallIntoStep) {
  LiveThumbnailSchedule schedule;
  schedule.restart({1, 2}, 0);
  // The pointer came onto card 1 at 0.3 s, after its load: it is captured then and every 0.5 s.
  schedule.restart({1, 2}, 0);
  schedule.started({1}, 0.3);
  schedule.finished(1, true);
  const Cards cards{{1, 2}, 1};
  int wakeUps = 0;
  const auto captured = run(schedule, cards, 4.3, &wakeUps);
  EXPECT_EQ(captured.at(1), (std::vector<double>{0.8, 1.3, 1.8, 2.3, 2.8, 3.3, 3.8, 4.3}));
  // Card 2, due at 2.0, goes with the wake-up at 1.8 (within 0.25 s) and then keeps its step.
  EXPECT_EQ(captured.at(2), (std::vector<double>{1.8, 3.8}));
  EXPECT_EQ(wakeUps, 8);

  // Due further away than the window: not taken early.
  LiveThumbnailSchedule apart;
  apart.restart({1, 2}, 0);
  apart.started({1}, 0.2);
  apart.finished(1, true);
  EXPECT_EQ(apart.due(cards, 1.7), (Ids{1}));  // card 2 is due at 2.0, 0.3 s later
}

TEST(LiveThumbnailSchedule, ACaptureUnderWayIsNotAskedAgainAndTheRhythmCountsFromItsStart) {
  LiveThumbnailSchedule schedule;
  schedule.restart({1}, 0);
  const Cards cards{{1}, 1};
  EXPECT_EQ(schedule.due(cards, 0.5), (Ids{1}));
  schedule.started({1}, 0.5);
  EXPECT_TRUE(schedule.isCapturing(1));
  // A slow capture: nothing more of the card meanwhile, and no wake-up.
  EXPECT_TRUE(schedule.due(cards, 1.5).empty());
  EXPECT_FALSE(schedule.nextDue(cards));
  schedule.finished(1, true);
  EXPECT_EQ(schedule.nextDue(cards), 1.0);  // 0.5 after the start: due at once
  EXPECT_EQ(schedule.due(cards, 1.5), (Ids{1}));

  // The bar left while it was under way: its answer is not awaited any more.
  schedule.started({1}, 1.5);
  schedule.abandonCaptures();
  EXPECT_FALSE(schedule.isCapturing(1));
  EXPECT_EQ(schedule.nextDue(cards), 2.0);
}

TEST(LiveThumbnailSchedule, ACaptureThatGaveNothingPausesTheCardUntilTheListIsReadAgain) {
  LiveThumbnailSchedule schedule;
  schedule.restart({1, 2}, 0);
  const Cards cards{{1, 2}, std::nullopt};
  schedule.started({1, 2}, 2);
  schedule.finished(1, false);  // the window closed behind the bar's back
  schedule.finished(2, true);
  EXPECT_TRUE(schedule.isPaused(1));
  const auto captured = run(schedule, cards, 10);
  EXPECT_FALSE(captured.count(1));
  EXPECT_EQ(captured.at(2), (std::vector<double>{4, 6, 8, 10}));

  // The list read again: card 1 is still there (its application drew it again) and is tried
  // once more; a new card counts as captured by the read; card 2, gone, is forgotten.
  schedule.relist({1, 3}, 10.5);
  EXPECT_FALSE(schedule.isPaused(1));
  const Cards after{{1, 3}, std::nullopt};
  EXPECT_EQ(schedule.due(after, 10.5), (Ids{1}));
  schedule.started({1}, 10.5);
  schedule.finished(1, true);
  EXPECT_TRUE(schedule.due(after, 12.2).empty());
  EXPECT_EQ(schedule.nextDue(after), 12.5);
  EXPECT_EQ(schedule.due(after, 12.5), (Ids{1, 3}));
  EXPECT_FALSE(schedule.nextDue(Cards{{2}, std::nullopt}));
}

TEST(LiveThumbnailSchedule, AThumbnailReplacedByAnotherCaptureIsFresh) {
  LiveThumbnailSchedule schedule;
  schedule.restart({1, 2}, 0);
  // A click's capture 0.3 s later replaced card 1's thumbnail at 1.5 s.
  schedule.replaced(1, 1.5);
  const Cards cards{{1, 2}, std::nullopt};
  EXPECT_EQ(schedule.due(cards, 2), (Ids{2}));
  EXPECT_EQ(schedule.nextDue(Cards{{1}, std::nullopt}), 3.5);
}

}  // namespace
}  // namespace brellow
