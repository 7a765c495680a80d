// The preview bar's model on the simulated session and the virtual clock: loading with change
// detection, scrolling, the gestures on a card and the notifications from the Dock click and
// window closing, read back from the model, the state manager and the session.
#include "preview/preview_bar_view_model.h"

#include <gtest/gtest.h>

#include <limits>

#include "dock/dock_event_monitor.h"
#include "platform/sim/script/scenario_driver.h"
#include "preview/preview_world.h"

namespace brellow {
namespace {

using testing::PreviewWorld;

// Keeps the order of the cards, so the comparisons in the tests check the order as well as the
// members.
std::vector<std::uint32_t> numbers(const std::vector<WindowInfo>& windows) {
  std::vector<std::uint32_t> result;
  for (const WindowInfo& w : windows) result.push_back(w.windowId);
  return result;
}

// The bar open over Safari (in front, three windows).
struct PreviewBarViewModelTest : ::testing::Test, PreviewWorld {
  // The window numbers below are member initializers, so they are known before this body opens the
  // bar.
  PreviewBarViewModelTest() { open("com.apple.Safari"); }

  // Follows the order of a real show: the state manager is told first, then a new model lists the
  // windows and appears. A second call, as in the test of the quitting application, replaces the
  // fixture's model with one for the other application.
  void open(const char* bundleId) {
    manager.showPreview(bundleId, {400, 870});
    model = makeModel();
    model->loadWindows(bundleId);
    model->onAppear();
    p.dispatch.runUntilIdle();  // the thumbnails come in from the workers
  }
  // The model's card for the window.
  WindowInfo card(const char* title) {
    // The title is looked up in the application the model shows, so something must be loaded
    // before: the bundle id is dereferenced unchecked. The result is a copy of the card as it is
    // now and does not follow later changes.
    const std::uint32_t wanted = number(model->currentBundleId()->c_str(), title);
    for (const WindowInfo& w : model->windows.get())
      if (w.windowId == wanted) return w;
    ADD_FAILURE() << "no card for " << title;
    return {};
  }
  // Reads the card in the model, which can differ from the session; the tests compare it with
  // window(id).minimized where both matter. A missing card fails the test, so the false returned
  // then cannot pass for a real answer.
  bool cardMinimized(std::uint32_t windowId) {
    for (const WindowInfo& w : model->windows.get())
      if (w.windowId == windowId) return w.isMinimized;
    ADD_FAILURE() << "no card " << windowId;
    return false;
  }

  std::shared_ptr<PreviewBarViewModel> model;
  std::uint32_t apple = number("com.apple.Safari", "Apple");
  std::uint32_t brellow = number("com.apple.Safari", "Brellow – Dock previews");
  std::uint32_t weather = number("com.apple.Safari", "Weather Forecast");
};

// ---- Loading.

TEST_F(PreviewBarViewModelTest, LoadingListsTheWindowsWithTheirThumbnails) {
  EXPECT_EQ(numbers(model->windows), (std::vector<std::uint32_t>{apple, brellow, weather}));
  EXPECT_EQ(model->thumbnails.get().size(), 3u);
  EXPECT_EQ(model->lastWindowCount.get(), 3);
  EXPECT_EQ(model->currentBundleId(), "com.apple.Safari");
  EXPECT_EQ(model->contentWidth(), 584);  // the strip: 3 cards of 176, 2 gaps of 8, 2 × 20
  EXPECT_EQ(model->scrollTargetId.get(), apple);
}

// The first half checks that a reload without changes leaves pictures and count alone, the second
// that one changed window renews all three pictures.
TEST_F(PreviewBarViewModelTest, AnUnchangedReloadCapturesNothing) {
  int thumbnailChanges = 0, countChanges = 0;
  auto a = model->thumbnails.subscribe([&](const auto&) { ++thumbnailChanges; });
  auto b = model->lastWindowCount.subscribe([&](const auto&) { ++countChanges; });
  // A copy of the map, kept to tell the old pictures from their successors further down.
  const auto before = model->thumbnails.get();
  const int captures = p.control.captureCount();

  model->loadWindows("com.apple.Safari");
  EXPECT_EQ(p.control.captureCount(), captures);
  EXPECT_EQ(model->thumbnails.get(), before);
  EXPECT_EQ(thumbnailChanges, 0);

  // A window minimized elsewhere: every thumbnail is captured again, and the pictures shown
  // stay until their successors come in.
  p.session.setWindowMinimized(brellow, true);
  model->loadWindows("com.apple.Safari");
  // The queue has not run since the reload, so the new captures have not come in and the old
  // pictures must still be there.
  EXPECT_EQ(model->thumbnails.get(), before);
  p.dispatch.runUntilIdle();
  // Exactly three more, which also counts anything the unchanged reload might have queued, since
  // this is the first time the queue runs after it.
  EXPECT_EQ(p.control.captureCount(), captures + 3);
  EXPECT_TRUE(cardMinimized(brellow));
  EXPECT_EQ(model->thumbnails.get().size(), 3u);
  for (const auto& [number, image] : model->thumbnails.get())
    EXPECT_NE(image, before.at(number)) << number;
  // Clearing the map before the new pictures arrive would show up here as an extra change.
  EXPECT_EQ(thumbnailChanges, 3) << "one per picture that came in";
  EXPECT_EQ(model->lastWindowCount.get(), 3);
  // The count is still 3, and subscribers are not told of a value that stays the same.
  EXPECT_EQ(countChanges, 0);
}

// ---- Scrolling.

// A screen that leaves the bar 1000 points, one application with three windows and one with
// ten.
SimSessionConfig scrollSession() {
  SimSessionConfig config;
  // The bar may take 0.95 of the screen's width: 1000 / 0.95 is about 1052.6 points, and 0.95 of
  // that is 1000 again. The division does not come out even, so the test of maxWidth allows a
  // tolerance.
  config.screens = {SimScreenSpec{{1000 / 0.95, 800}, 2}};
  config.accessibilityGranted = true;
  config.screenRecordingGranted = true;
  for (const auto& [bundleId, count] :
       {std::pair{"com.example.Three", 3}, {"com.example.Ten", 10}}) {
    SimApplicationSpec app;
    app.bundleId = bundleId;
    for (int i = 0; i < count; ++i)
      app.windows.push_back({.title = "Page " + std::to_string(i + 1),
                             .frame = {40.0 + 10 * i, 40.0 + 10 * i, 500, 400}});
    config.applications.push_back(app);
  }
  // The last application added is the one with ten windows.
  config.applications.back().frontmost = true;
  return config;
}

struct ScrollTest : ::testing::Test, PreviewWorld {
  ScrollTest() : PreviewWorld(scrollSession()) {}
  // Unlike the fixture above, this does not tell the state manager of a show and does not run the
  // queue: the scroll tests look at targets and indicators, not at pictures.
  std::shared_ptr<PreviewBarViewModel> open(const char* bundleId) {
    auto m = makeModel();
    m->loadWindows(bundleId);
    m->onAppear();
    return m;
  }
  std::uint32_t card(const PreviewBarViewModel& m, std::size_t index) {
    return m.windows.get().at(index).windowId;
  }
  void expectIndicators(const PreviewBarViewModel& m, bool left, bool right, const char* when) {
    EXPECT_EQ(m.canScrollLeft.get(), left) << when;
    EXPECT_EQ(m.canScrollRight.get(), right) << when;
  }
};

TEST_F(ScrollTest, ThreeWindowsFitAndNeverScroll) {
  auto m = open("com.example.Three");
  EXPECT_NEAR(m->maxWidth(), 1000, 1e-9);
  EXPECT_EQ(m->contentWidth(), 584);
  for (std::size_t i = 0; i < 3; ++i) {
    // Writing the target goes past handleManualScroll, so the indicators are brought up to date by
    // an explicit call.
    m->scrollTargetId = card(*m, i);
    m->updateScrollIndicators();
    expectIndicators(*m, false, false, "any target");
  }
}

TEST_F(ScrollTest, SmallDeltasMoveOneCardOnlyWhenTheyComeQuickly) {
  auto m = open("com.example.Ten");
  // 10 cards of 176, 9 gaps of 8 and 2 × 20 at the ends: 1760 + 72 + 40 = 1872, more than the 1000
  // points of the bar, so this one scrolls.
  EXPECT_EQ(m->contentWidth(), 1872);
  EXPECT_EQ(m->scrollTargetId.get(), card(*m, 0));
  expectIndicators(*m, false, true, "at the first card");

  // Neither delta passes 2.0 alone; 0.2 s apart they add up to -2.5 and move the target one card.
  // Negative deltas go towards the last card, positive ones towards the first.
  m->handleManualScroll(-1.5);
  p.dispatch.advance(0.2);
  m->handleManualScroll(-1.0);
  p.dispatch.runUntilIdle();
  EXPECT_EQ(m->scrollTargetId.get(), card(*m, 1));
  expectIndicators(*m, true, true, "at the second card");

  // A pause longer than 0.3 s starts the count again.
  m->handleManualScroll(-1.5);
  p.dispatch.advance(0.4);
  m->handleManualScroll(-1.0);
  p.dispatch.runUntilIdle();
  // Added up, the two deltas would be -2.5 and the target would be card 2; the pause made the -1.0
  // count alone.
  EXPECT_EQ(m->scrollTargetId.get(), card(*m, 1));

  // Back towards the start.
  p.dispatch.advance(1);
  // The pause of 1 s has also dropped the -1.0 left from before. Kept, it would make the sum 1.5,
  // and nothing would move.
  m->handleManualScroll(2.5);
  p.dispatch.runUntilIdle();
  EXPECT_EQ(m->scrollTargetId.get(), card(*m, 0));
  expectIndicators(*m, false, true, "back at the first card");
}

// The clock stands still between these deltas, so the 0.3 s pause cannot clear the sum and its
// arithmetic can be followed step by step.
TEST_F(ScrollTest, AtTheLastCardTheDeltasKeepAccumulating) {
  auto m = open("com.example.Ten");
  m->scrollTargetId = card(*m, 9);
  m->updateScrollIndicators();
  expectIndicators(*m, true, false, "at the last card");

  m->handleManualScroll(-1.5);
  m->handleManualScroll(-1.0);  // -2.5: nowhere to go, and kept
  EXPECT_EQ(m->scrollTargetId.get(), card(*m, 9));
  // Had the sum been cleared at the edge, 4.4 alone would be past 2.0 and would already move the
  // target to card 8.
  m->handleManualScroll(4.4);  // 1.9: not yet past 2.0
  EXPECT_EQ(m->scrollTargetId.get(), card(*m, 9));
  m->handleManualScroll(0.2);  // 2.1
  p.dispatch.runUntilIdle();
  EXPECT_EQ(m->scrollTargetId.get(), card(*m, 8));
  expectIndicators(*m, true, true, "one card back");
}

// ---- Thumbnails for the cards in view.

// Sixty windows on a 1440-point screen: the bar is 1368 points wide and shows cards 0 to 7
// (the eighth in part); the model keeps and asks for those and two more on either side.
SimSessionConfig sixtyWindowSession() {
  // Card i begins at 20 + 184 × i: card 7 at 1308 still reaches into the 1368 points, card 8 at
  // 1492 does not. With two more on the right that makes cards 0 to 9, the ten pictures the tests
  // expect at the start.
  SimSessionConfig config;
  config.accessibilityGranted = true;
  config.screenRecordingGranted = true;
  SimApplicationSpec app;
  app.bundleId = "com.example.Sixty";
  app.frontmost = true;
  for (int i = 0; i < 60; ++i)
    app.windows.push_back({.title = "Page " + std::to_string(i),
                           .frame = {20.0 + i, 40.0 + i, 600.0 + 10 * (i % 7), 400}});
  config.applications = {app};
  return config;
}

// Loads and shows the bar but leaves the queue alone, so a test can look at the model before any
// picture is made and then run the queue itself.
struct InViewTest : ::testing::Test, PreviewWorld {
  InViewTest() : PreviewWorld(sixtyWindowSession()) {
    model = makeModel();
    // Subscribed before the load, so that no arrival is missed. A window is entered at its first
    // picture and not again when the picture is renewed or comes back, which keeps the list in
    // order of first arrival.
    arrivals = model->thumbnails.subscribe([this](const auto& thumbs) {
      for (const auto& [number, image] : thumbs)
        if (std::find(arrived.begin(), arrived.end(), number) == arrived.end())
          arrived.push_back(number);
    });
    model->loadWindows("com.example.Sixty");
    model->onAppear();
  }
  // The cards from index from up to, but not including, index to.
  std::vector<std::uint32_t> cards(std::size_t from, std::size_t to) {
    std::vector<std::uint32_t> result;
    for (std::size_t i = from; i < to; ++i) result.push_back(model->windows.get().at(i).windowId);
    return result;
  }
  // A set, because the tests ask which pictures are kept and not in what order.
  std::set<std::uint32_t> kept() {
    std::set<std::uint32_t> result;
    for (const auto& [number, image] : model->thumbnails.get()) result.insert(number);
    return result;
  }
  // Each -2.5 is past 2.0 by itself and so moves one card. The queue runs after every step, so the
  // pictures for each position on the way are made too.
  void scrollRight(int cards) {
    for (int i = 0; i < cards; ++i) {
      model->handleManualScroll(-2.5);
      p.dispatch.runUntilIdle();
    }
  }

  std::shared_ptr<PreviewBarViewModel> model;
  std::vector<std::uint32_t> arrived;  // window numbers in the order their thumbnails came
  // Declared last and so destroyed first: its callback writes to arrived, which has to outlive it.
  Subscription arrivals;
};

// The constructor has queued the work but not run it, so the first check sees an empty map and the
// count of captures starts before the first one.
TEST_F(InViewTest, TheCardsInViewComeFirstAndOnlyTheyAndTheirNeighboursAreMade) {
  const int captures = p.control.captureCount();
  EXPECT_TRUE(model->thumbnails.get().empty()) << "nothing is made before the bar shows";
  p.dispatch.runUntilIdle();
  std::vector<std::uint32_t> expected = cards(0, 10);
  EXPECT_EQ(arrived, expected) << "in view first, left to right, then the next two";
  EXPECT_EQ(p.control.captureCount(), captures + 10);
  EXPECT_EQ(kept(), std::set<std::uint32_t>(expected.begin(), expected.end()));
}

TEST_F(InViewTest, ScrollingMakesTheCardsComingIntoViewAndLetsGoOfThoseLeftBehind) {
  p.dispatch.runUntilIdle();
  scrollRight(20);  // the target at card 20, centred: cards 16 to 24 reach into the bar
  const std::vector<std::uint32_t> wanted = model->windowsInView();
  // Card 20 is centred at 20 + 20 × 184 + 88 = 3788, so the bar covers 3104 to 4472. Card 16 ends
  // at 3140 and card 24 begins at 4436, which makes nine cards in view; two neighbours on either
  // side bring it to 13.
  ASSERT_EQ(wanted.size(), 13u);
  EXPECT_EQ(std::set<std::uint32_t>(wanted.begin(), wanted.end()), std::set<std::uint32_t>(kept()));
  const auto inView = cards(16, 25);
  // windowsInView lists the cards in view first, left to right, and the neighbours after them.
  EXPECT_EQ(std::vector<std::uint32_t>(wanted.begin(), wanted.begin() + 9), inView);
  // Every thumbnail the service keeps is bounded, whatever was scrolled past.
  EXPECT_LE(services.windowThumbnailService().thumbnailCache().size(),
            WindowThumbnailService::maxCachedThumbnails);

  // Back to the start within two seconds: the pictures come back from memory, nothing is made.
  const int captures = p.control.captureCount();
  for (int i = 0; i < 20; ++i) {
    model->handleManualScroll(2.5);
    p.dispatch.runUntilIdle();
  }
  // The first ten arrivals were cards 0 to 9, from before the scrolling, and those are the ones
  // wanted again at the start.
  EXPECT_EQ(kept(), std::set<std::uint32_t>(arrived.begin(), arrived.begin() + 10));
  EXPECT_LE(p.control.captureCount() - captures, 2)
      << "at most the neighbours that were pruned from memory meanwhile";
}

// A card whose capture failed is not asked for again by the bar coming into view or scrolling,
// only by the next fresh request (a click's refresh).
TEST(InViewFailures, AFailedCaptureWaitsForTheNextRefresh) {
  // A world of its own rather than InViewTest, whose constructor already loads: here the captures
  // are made to fail before the model asks for anything.
  PreviewWorld w(sixtyWindowSession());
  // All three ways to capture fail, so that none can stand in for another and yield a picture.
  w.p.control.setPrivateCaptureFailure(true);
  w.p.control.setPublicCaptureFails(true);
  w.p.control.setSizedCaptureUnavailable(true);
  auto model = w.makeModel();
  model->loadWindows("com.example.Sixty");
  w.p.dispatch.runUntilIdle();
  // Each attempt ends in "⚠️ Failed to capture window N".
  auto attempts = [&w] {
    int count = 0;
    for (const std::string& line : w.newLogLines())
      if (line.find("⚠️ Failed to capture window") != std::string::npos) ++count;
    return count;
  };
  EXPECT_EQ(attempts(), 10);
  model->onAppear();
  // Along the bar and back: only the cards that come near for the first time are tried.
  const auto first = model->windowsInView();
  std::set<std::uint32_t> tried(first.begin(), first.end());
  const std::size_t before = tried.size();
  // Six cards to the right and six back. With card 6 centred the bar covers 528 to 1896, so card
  // 10 at 1860 is the last in view and cards 11 and 12 are its neighbours: 13 cards tried in all,
  // 10 of them before.
  for (double delta : {-2.5, -2.5, -2.5, -2.5, -2.5, -2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5}) {
    model->handleManualScroll(delta);
    w.p.dispatch.runUntilIdle();
    for (std::uint32_t n : model->windowsInView()) tried.insert(n);
  }
  EXPECT_EQ(model->windowsInView(), first);
  // By the numbers above this is 3. The count also spans onAppear, so a retry made when the bar
  // comes into view would show here as well.
  EXPECT_EQ(attempts(), static_cast<int>(tried.size() - before));
  EXPECT_TRUE(model->thumbnails.get().empty());
  EXPECT_EQ(model->windows.get().size(), 60u) << "listed windows keep their cards";

  w.p.control.setPrivateCaptureFailure(false);
  w.p.control.setPublicCaptureFails(false);
  w.p.control.setSizedCaptureUnavailable(false);
  // The click asks for new pictures 0.3 s later; the 0.5 s that follow cover that. The cards that
  // failed before are included in this request.
  model->clickWindow(model->windows.get().front());
  w.p.dispatch.advance(0.5);
  EXPECT_EQ(model->thumbnails.get().size(), model->windowsInView().size());
}

TEST_F(InViewTest, APictureOlderThanTwoSecondsShowsAtOnceAndIsMadeAgain) {
  p.dispatch.runUntilIdle();
  const std::uint32_t first = model->windows.get().front().windowId;
  const ImageRef before = model->thumbnails.get().at(first);
  scrollRight(16);
  // Card 16 is centred now and the bar begins at 2368, far to the right of the first card, so the
  // model has let go of its picture.
  EXPECT_FALSE(model->thumbnails.get().count(first));
  p.dispatch.advance(2.5);
  // Back until the first card comes near again: its old picture shows at once.
  while (!model->thumbnails.get().count(first)) {
    // Ends the loop if the picture does not come back: at the first card there is nowhere further
    // to scroll, and the loop would run for ever.
    ASSERT_NE(model->scrollTargetId.get(), first);
    model->handleManualScroll(2.5);
  }
  // The queue has not run since the scroll, so this picture cannot be a new capture: it came from
  // memory.
  EXPECT_EQ(model->thumbnails.get().at(first), before);
  p.dispatch.runUntilIdle();
  EXPECT_NE(model->thumbnails.get().at(first), before) << "and a new one after it";
}

// ---- The pointer over a card.

TEST(PreviewBarHover, MovingFromOneCardToTheNextPeeksAtTheNextInEitherOrder) {
  // The leaving of one card and the entering of the next may be reported in either order; a new
  // world for each order keeps them apart.
  for (const bool enterFirst : {true, false}) {
    PreviewWorld w;
    w.manager.showPreview("com.apple.Safari", {400, 870});
    auto m = w.makeModel();
    m->loadWindows("com.apple.Safari");
    const WindowInfo a = m->windows.get()[0], b = m->windows.get()[1];
    m->hoverWindow(a, true);
    // Too short for a peek at A to begin, which is why the delegate must not have been asked for
    // one below.
    w.p.dispatch.advance(0.05);
    if (enterFirst) {
      m->hoverWindow(b, true);
      m->hoverWindow(a, false);  // late: A is no longer the hovered card
    } else {
      m->hoverWindow(a, false);
      m->hoverWindow(b, true);
    }
    w.p.dispatch.advance(0.1);
    EXPECT_EQ(m->hoveredWindowId.get(), b.windowId) << enterFirst;
    EXPECT_EQ(w.manager.currentState(), PreviewState::peeking(b.windowId)) << enterFirst;
    EXPECT_FALSE(w.delegate.called("peek " + std::to_string(a.windowId))) << enterFirst;

    // Leaving ends the peek at once: the clock is not advanced before the checks.
    m->hoverWindow(b, false);
    EXPECT_FALSE(m->hoveredWindowId.get()) << enterFirst;
    EXPECT_TRUE(w.manager.currentState().isShowing()) << enterFirst;
  }
}

// ---- Clicks.

TEST_F(PreviewBarViewModelTest, AClickChangesTheCardAtOnceAndRefreshesThePicturesLater) {
  const double clickedAt = p.dispatch.now();
  int captures = p.control.captureCount();
  newLogLines();

  model->clickWindow(card("Weather Forecast"));  // activated
  const std::string n = std::to_string(weather);
  EXPECT_TRUE(contains(newLogLines(), "⚡️ UI Update: Bumping window " + n + " (Lift Up)"));
  EXPECT_EQ(model->bumpTriggers.get(), (std::map<std::uint32_t, double>{{weather, clickedAt}}));
  EXPECT_FALSE(cardMinimized(weather));
  EXPECT_EQ(model->activeWindowIds.get(), std::set<std::uint32_t>{weather});
  p.dispatch.advance(0.299);
  EXPECT_EQ(p.control.captureCount(), captures);
  p.dispatch.advance(0.002);
  // The assignment inside the check raises the expected count by one capture per window.
  EXPECT_EQ(p.control.captureCount(), captures += 3);

  // The first click made this the active window, so the same click now minimizes it and leaves no
  // window active.
  model->clickWindow(card("Weather Forecast"));  // clicked again: minimized
  EXPECT_TRUE(contains(newLogLines(), "⚡️ UI Update: Minimized window " + n + " (Shrink)"));
  EXPECT_TRUE(cardMinimized(weather));
  EXPECT_TRUE(window(weather).minimized);
  EXPECT_TRUE(model->activeWindowIds.get().empty());

  p.dispatch.advance(1);
  model->clickWindow(card("Weather Forecast"));  // and back
  EXPECT_TRUE(contains(newLogLines(), "⚡️ UI Update: Unminimized window " + n + " (Expand)"));
  EXPECT_FALSE(cardMinimized(weather));
  EXPECT_FALSE(window(weather).minimized);
  // The trigger still holds the time of the first click, more than a second ago: coming back from
  // the Dock has its own animation and does not set it again.
  EXPECT_EQ(model->bumpTriggers.get().at(weather), clickedAt);  // no new lift-up
}

TEST_F(PreviewBarViewModelTest, WithoutIndependentWindowControlAClickDoesNothing) {
  // Changed after the model was made, so the click has to go by the setting as it is at that
  // moment.
  services.settings().setEnableIndependentWindowControl(false);
  const int captures = p.control.captureCount();
  newLogLines();
  model->clickWindow(card("Weather Forecast"));
  p.dispatch.advance(1);
  EXPECT_TRUE(newLogLines().empty());
  EXPECT_FALSE(window(weather).isMain);
  EXPECT_TRUE(model->bumpTriggers.get().empty());
  EXPECT_EQ(p.control.captureCount(), captures);
}

TEST_F(PreviewBarViewModelTest, AClickOnACardNoLongerListedStillReachesTheStateManager) {
  // A window of another application, for which the Safari bar has no card to animate: the click is
  // logged, but no line of a card update follows and the list stays as it was.
  const WindowInfo other = info("com.apple.TextEdit", "Shopping List.txt");
  newLogLines();
  model->clickWindow(other);
  const auto lines = newLogLines();
  EXPECT_TRUE(contains(lines, "👆 Clicked thumbnail for window " + std::to_string(other.windowId)));
  EXPECT_EQ(countStartingWith(lines, "⚡️"), 0u);
  EXPECT_EQ(numbers(model->windows), (std::vector<std::uint32_t>{apple, brellow, weather}));
}

// ---- Closing.

TEST_F(PreviewBarViewModelTest, ACloseComesBackAsAnAnnouncementAndTheLastOneHidesTheBar) {
  newLogLines();
  model->closeWindow(card("Brellow – Dock previews"));
  // The window is gone from the session at once, while its card waits for the announcement.
  EXPECT_FALSE(p.session.window(brellow));
  EXPECT_EQ(model->windows.get().size(), 3u);  // the announcement is handled on the main queue
  p.dispatch.runUntilIdle();
  EXPECT_EQ(numbers(model->windows), (std::vector<std::uint32_t>{apple, weather}));
  EXPECT_EQ(model->lastWindowCount.get(), 2);
  EXPECT_FALSE(model->thumbnails.get().count(brellow));
  auto lines = newLogLines();
  EXPECT_TRUE(
      contains(lines, "🖱️ User clicked close button for window " + std::to_string(brellow)));
  EXPECT_TRUE(contains(
      lines, "🗑️ UI Sync: Window " + std::to_string(brellow) + " closed, removing from list"));

  // Cleared so that the "hide" found below must come from closing the last two windows.
  delegate.calls.clear();
  model->closeWindow(card("Apple"));
  // Both closes come before the queue runs, so this card is still found and two announcements are
  // handled one after the other, the second emptying the list.
  model->closeWindow(card("Weather Forecast"));
  p.dispatch.runUntilIdle();
  EXPECT_TRUE(model->windows.get().empty());
  EXPECT_EQ(model->lastWindowCount.get(), 0);
  EXPECT_TRUE(contains(newLogLines(), "🗑️ All windows closed, hiding preview bar"));
  EXPECT_TRUE(delegate.called("hide"));
  EXPECT_TRUE(manager.currentState().isHidden());
  EXPECT_FALSE(model->canScrollLeft.get() || model->canScrollRight.get());
}

TEST_F(PreviewBarViewModelTest, ClosingThePeekedWindowEndsThePeek) {
  model->hoverWindow(card("Weather Forecast"), true);
  p.dispatch.advance(0.1);
  ASSERT_EQ(manager.currentState(), PreviewState::peeking(weather));
  // No hoverWindow(..., false) follows, so the model itself has to end the hover and the peek when
  // the card goes.
  model->closeWindow(card("Weather Forecast"));  // its close button is on the card
  p.dispatch.runUntilIdle();
  EXPECT_FALSE(model->hoveredWindowId.get());
  EXPECT_EQ(manager.currentState(), PreviewState::showing("com.apple.Safari"));
  EXPECT_TRUE(delegate.called("unpeek graceful"));
}

TEST_F(PreviewBarViewModelTest, AnnouncementsWithoutAUsableWindowNumberAreIgnored) {
  // The number must be a 64-bit integer that fits 32 bits without being cut. The value beyond 32
  // bits is 2^32 + apple: cut to its lower half it would be the number of the Apple window and
  // take away the wrong card.
  const std::vector<std::pair<const char*, UserInfo>> cases = {
      {"no number", {}},
      {"a text", {{"windowId", std::string("101")}}},
      {"a fraction", {{"windowId", 101.0}}},
      {"a flag", {{"windowId", true}}},
      {"negative", {{"windowId", std::int64_t{-1}}}},
      {"beyond 32 bits",
       {{"windowId", std::int64_t{std::numeric_limits<std::uint32_t>::max()} + apple + 1}}},
      {"another application's window",
       {{"windowId", std::int64_t{number("com.apple.TextEdit", "Shopping List.txt")}}}},
  };
  newLogLines();
  for (const auto& [name, userInfo] : cases) {
    p.notifications.post(kWindowDidClose, userInfo);
    // The announcements are handled on the main queue; without running it, three cards would prove
    // nothing.
    p.dispatch.runUntilIdle();
    EXPECT_EQ(model->windows.get().size(), 3u) << name;
  }
  EXPECT_TRUE(newLogLines().empty());
}

// ---- Clicks on the application's Dock icon.

TEST_F(PreviewBarViewModelTest, ADockClickIsReadWhereItIsPostedAndHandledOnTheMainQueue) {
  // One entry for each change of the cards or the bump triggers, true if it came on the main
  // thread.
  std::vector<bool> onMain;
  auto a =
      model->windows.subscribe([&](const auto&) { onMain.push_back(p.dispatch.isMainThread()); });
  auto b = model->bumpTriggers.subscribe(
      [&](const auto&) { onMain.push_back(p.dispatch.isMainThread()); });
  manager.setActiveWindowIds({});  // to see the focus come back
  newLogLines();

  bool unchangedOnThePostingThread = false;
  p.dispatch.global(QualityOfService::userInteractive).async([&] {
    // A failed ASSERT leaves just this block, and unchangedOnThePostingThread then stays false, so
    // the test still fails below.
    ASSERT_FALSE(p.dispatch.isMainThread());
    p.notifications.post(kDockIconClicked, {{"bundleId", std::string("com.apple.Safari")},
                                            {"action", std::string("activate")}});
    // Read right after post returns: the handler has run by then, but it may not have touched the
    // model on this thread.
    unchangedOnThePostingThread = onMain.empty();
  });
  p.dispatch.runUntilIdle();
  const double clickedAt = p.dispatch.now();
  EXPECT_TRUE(unchangedOnThePostingThread);
  // Exactly one change of the cards and one of the triggers, both on the main thread.
  EXPECT_EQ(onMain, (std::vector<bool>{true, true}));
  EXPECT_TRUE(contains(newLogLines(),
                       "⚡️ UI Sync: Bundle=com.apple.Safari, Action=activate, "
                       "IdentifyingShouldMinimize=false"));
  // A Dock click brings the whole application forward, so every card is bumped at the same time,
  // where a click on a card bumps that card alone.
  for (const WindowInfo& w : model->windows.get()) {
    EXPECT_FALSE(w.isMinimized);
    EXPECT_EQ(model->bumpTriggers.get().at(w.windowId), clickedAt);
  }

  // The focus is read again 0.15 s later, the pictures 0.3 s later.
  const int captures = p.control.captureCount();
  // The steps add up to 0.149, 0.151, 0.299 and 0.301 s after the click, one on either side of
  // each of the two deadlines.
  p.dispatch.advance(0.149);
  EXPECT_TRUE(manager.activeWindowIds().empty());
  p.dispatch.advance(0.002);
  EXPECT_EQ(manager.activeWindowIds(), WindowIdSet{apple});
  EXPECT_EQ(model->activeWindowIds.get(), std::set<std::uint32_t>{apple});
  p.dispatch.advance(0.148);
  EXPECT_EQ(p.control.captureCount(), captures);
  p.dispatch.advance(0.002);
  EXPECT_EQ(p.control.captureCount(), captures + 3);
}

// On a session where focus catches up 0.25 s after an activation (as on a Mac), the first
// look at 0.15 s finds the application still in the background; a second one marks its window.
TEST_F(PreviewBarViewModelTest, AFocusThatCatchesUpLateIsMarkedWhenItArrives) {
  const pid_t finder = p.session.runningApplication("com.apple.finder")->pid;
  const pid_t safari = p.session.runningApplication("com.apple.Safari")->pid;
  // Done before the lags are set, so the session starts from a settled state with Finder in front.
  p.session.activateApplication(finder, 0);  // Safari to the background, at once
  SimTiming timing = p.control.timing();
  timing.effectLag = 0.12;
  timing.focusLag = 0.25;
  p.control.setTiming(timing);
  // Activation and announcement fall on the same instant of the virtual clock. The focus arrives
  // at 0.25 s, after the look at 0.15 s and before the check at 0.451 s.
  p.session.activateApplication(safari, 0);  // what the click's activation does
  p.notifications.post(kDockIconClicked, {{"bundleId", std::string("com.apple.Safari")},
                                          {"action", std::string("activate")}});
  p.dispatch.advance(0.151);
  EXPECT_TRUE(manager.activeWindowIds().empty());  // still in the background
  p.dispatch.advance(0.3);
  EXPECT_EQ(manager.activeWindowIds(), WindowIdSet{apple});
  EXPECT_EQ(model->activeWindowIds.get(), std::set<std::uint32_t>{apple});
}

TEST_F(PreviewBarViewModelTest, ADockClickThatPutsTheApplicationAwayTurnsEveryCardMinimized) {
  // The whole road: the Dock event tap, the evaluation on its queue, the toggle.
  services.start();
  auto monitor = services.makeDockEventMonitor();
  monitor->start();
  ScenarioDriver driver(p.desktop, p.dispatch);
  driver.settle();
  newLogLines();

  // Safari is in front, so a click on its icon hides it. The application is hidden rather than its
  // windows minimized one by one, yet the cards show them as minimized.
  ASSERT_TRUE(driver.clickDockItem("com.apple.Safari"));
  EXPECT_TRUE(hidden("com.apple.Safari"));
  EXPECT_TRUE(contains(newLogLines(),
                       "⚡️ UI Sync: Bundle=com.apple.Safari, Action=toggle, "
                       "IdentifyingShouldMinimize=true"));
  for (const WindowInfo& w : model->windows.get()) EXPECT_TRUE(w.isMinimized);
  EXPECT_TRUE(manager.activeWindowIds().empty());
  EXPECT_TRUE(model->activeWindowIds.get().empty());
  // Cards that are put away get no lift-up.
  EXPECT_TRUE(model->bumpTriggers.get().empty());
  monitor->stop();
}

TEST_F(PreviewBarViewModelTest, DockClicksForOtherApplicationsOrWithoutTheirValuesAreIgnored) {
  const std::vector<std::pair<const char*, UserInfo>> cases = {
      {"another application",
       {{"bundleId", std::string("com.apple.TextEdit")}, {"action", std::string("toggle")}}},
      {"no action", {{"bundleId", std::string("com.apple.Safari")}}},
      {"no application", {{"action", std::string("toggle")}}},
      {"an application that is not a text",
       {{"bundleId", std::int64_t{612}}, {"action", std::string("toggle")}}},
      {"an action that is not a text",
       {{"bundleId", std::string("com.apple.Safari")}, {"action", true}}},
  };
  int changes = 0;
  // The callback comes for changes, not for the value already there, so the count starts at 0 and
  // stays there through all the cases.
  auto s = model->windows.subscribe([&](const auto&) { ++changes; });
  newLogLines();
  for (const auto& [name, userInfo] : cases) {
    p.notifications.post(kDockIconClicked, userInfo);
    // Long enough for the focus step at 0.15 s and the refresh at 0.3 s, so a late reaction would
    // be caught too.
    p.dispatch.advance(1);
    EXPECT_EQ(changes, 0) << name;
  }
  EXPECT_TRUE(newLogLines().empty());
}

// ---- Bad input and lifetimes.

TEST_F(PreviewBarViewModelTest, AWindowThatClosesBeforeItsCaptureIsNotListed) {
  // A second model beside the fixture's, so that its first load is the one that meets the closing
  // window.
  auto fresh = makeModel();
  p.control.closeOnNextCapture(weather);
  fresh->loadWindows("com.apple.Safari");
  p.dispatch.runUntilIdle();
  EXPECT_EQ(numbers(fresh->windows), (std::vector<std::uint32_t>{apple, brellow}));
  EXPECT_EQ(fresh->thumbnails.get().size(), 2u);
  EXPECT_EQ(fresh->lastWindowCount.get(), 2);

  // A capture that fails for want of permission keeps the windows, without pictures.
  p.control.setScreenRecordingGranted(false);
  auto blind = makeModel();
  blind->loadWindows("com.apple.Safari");
  p.dispatch.runUntilIdle();
  // Weather Forecast was closed by the capture above, so two windows are left. A failed capture
  // does not remove a card, a closed window does.
  EXPECT_EQ(numbers(blind->windows), (std::vector<std::uint32_t>{apple, brellow}));
  EXPECT_TRUE(blind->thumbnails.get().empty());
}

TEST_F(PreviewBarViewModelTest, AnApplicationThatQuitsWhileItsBarIsOpenEndsWithTheBarHidden) {
  open("com.apple.TextEdit");
  // Taken while the application still runs, as the card a user could still see and click after it
  // quit.
  const WindowInfo shopping = card("Shopping List.txt");
  ASSERT_TRUE(p.session.terminateApplication(pid("com.apple.TextEdit")));
  delegate.calls.clear();

  // Click, hover and Dock click all refer to an application that is gone. None may throw, and the
  // refresh they lead to is what finds the list empty and hides the bar.
  EXPECT_NO_THROW(model->clickWindow(shopping));
  model->hoverWindow(shopping, true);
  p.notifications.post(kDockIconClicked, {{"bundleId", std::string("com.apple.TextEdit")},
                                          {"action", std::string("activate")}});
  p.dispatch.advance(0.3);  // the pictures are taken again: none, and no window is listed
  EXPECT_TRUE(model->windows.get().empty());
  EXPECT_TRUE(model->thumbnails.get().empty());
  EXPECT_EQ(model->lastWindowCount.get(), 0);
  EXPECT_FALSE(model->hoveredWindowId.get());
  EXPECT_TRUE(delegate.called("hide"));
  EXPECT_TRUE(manager.currentState().isHidden());
  // Any step still waiting from the three actions runs here and must not bring the bar back.
  p.dispatch.advance(1);
  EXPECT_TRUE(manager.currentState().isHidden());
}

// Leaves work of each kind waiting: a refresh of the pictures, a scroll, the steps after a Dock
// click and a window's close. Then the model is dropped.
TEST_F(PreviewBarViewModelTest, DeferredStepsFindTheModelGone) {
  model->clickWindow(card("Weather Forecast"));
  model->handleManualScroll(-3);
  p.notifications.post(kDockIconClicked, {{"bundleId", std::string("com.apple.Safari")},
                                          {"action", std::string("activate")}});
  p.notifications.post(kWindowDidClose, {{"windowId", std::int64_t{apple}}});
  // Cleared after the click, which had set it, so that a late look at the focus would be seen
  // filling it again.
  manager.setActiveWindowIds({});
  const int captures = p.control.captureCount();
  model.reset();
  // Past the 0.15 s and 0.3 s steps, which must find that the model no longer exists and do
  // nothing.
  p.dispatch.advance(1);
  EXPECT_EQ(p.control.captureCount(), captures);
  EXPECT_TRUE(manager.activeWindowIds().empty());  // no focus synchronisation either
}

}  // namespace
}  // namespace brellow
