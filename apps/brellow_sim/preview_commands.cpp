/*
 * Checks, prints and works the preview bar for script steps. Checks read the controller's state,
 * its view model and the cards on screen, and return nothing when the expectation holds or a
 * sentence telling what was found instead. Card gestures never call the model: they look up the
 * card's place on screen and move or click the session's pointer there, so the result depends on
 * the bar being laid out at that moment. previewVerbs lists the verbs, and addPreviewCommands ties
 * each to its function by position in that list.
 */
#include "brellow_sim/preview_commands.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>

#include "base/printable_text.h"
#include "brellow_sim/script_text.h"
#include "preview/large_preview.h"
#include "preview/preview_bar_on_screen.h"
#include "windows/window_thumbnail_service.h"

namespace brellow::sim {

namespace {

using Arguments = std::vector<std::string>;
using Outcome = std::optional<std::string>;

// Falls back to a made-up title when there is no view model or the window is not in it: window 12
// then becomes "window 12". expectPreview compares against this result too, so the fallback can be
// matched by a script.
std::string titleOf(PreviewBarController& controller, std::uint32_t windowId) {
  if (const auto& model = controller.viewModel()) {
    for (const WindowInfo& w : model->windows.get()) {
      if (w.windowId == windowId) return w.title;
    }
  }
  return "window " + std::to_string(windowId);
}

// A card named by its window number (as "print preview" lists it) or by its quoted title.
std::optional<WindowInfo> findCard(PreviewBarController& controller, const std::string& name) {
  // The first match in the bar's order wins, by title or number alike. Of two cards with the same
  // title the earlier is found, and a card titled "12" standing before window 12 is taken for it;
  // naming the window number avoids the first case.
  for (const WindowInfo& w : cardsOnScreen(controller)) {
    if (w.title == name || std::to_string(w.windowId) == name) return w;
  }
  return std::nullopt;
}

Outcome expectPreview(PreviewBarController& controller, const Arguments& args) {
  const PreviewState& state = controller.stateManager().currentState();
  const std::string& kind = args[0];
  // Built before the check so that every failure message can tell the real state; a peek also gets
  // its window's title, which the state itself holds only as a number.
  std::string actual = state.textForm();
  if (state.isPeeking()) actual += " \"" + titleOf(controller, state.windowId) + "\"";
  bool holds = false;
  if (kind == "hidden") {
    // An extra argument makes this check fail even when the preview is hidden, since hidden has
    // nothing to compare it with.
    holds = args.size() == 1 && state.isHidden();
  } else if (kind == "showing") {
    holds = state.isShowing() && (args.size() == 1 || state.appBundleId == args[1]);
  } else if (kind == "peeking") {
    holds =
        state.isPeeking() && (args.size() == 1 || titleOf(controller, state.windowId) == args[1]);
  } else {
    return "expect preview: hidden, showing [BUNDLE_ID] or peeking [\"TITLE\"], not " + kind;
  }
  if (holds) return std::nullopt;
  return "expected the preview " + kind + (args.size() > 1 ? " " + args[1] : "") + ", it is " +
         actual;
}

// A count of cards written in full: digits only.
std::optional<std::size_t> cardCount(const std::string& text) {
  std::size_t count = 0;
  // Parsing into an unsigned type refuses a minus sign, and a number too large sets the error.
  // from_chars stops quietly at the first character it cannot use, hence the check that it reached
  // the end: "12" gives 12, while "3x" and "-1" give nothing.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return count;
}

Outcome expectBar(PreviewBarController& controller, const Arguments& args) {
  const auto expected = cardCount(args[0]);
  if (!expected) return "expect bar: expected a number of cards, not " + args[0];
  const auto cards = cardsOnScreen(controller);
  if (cards.size() == *expected) return std::nullopt;
  return "expected " + std::to_string(*expected) + " cards on screen, there are " +
         std::to_string(cards.size());
}

// `expect pictures N`: how many of the bar's cards show their window's picture (the cards in
// view and their neighbours, once their thumbnails have come in).
Outcome expectPictures(PreviewBarController& controller, const Arguments& args) {
  const auto expected = cardCount(args[0]);
  if (!expected) return "expect pictures: expected a number of cards, not " + args[0];
  std::size_t pictures = 0;
  // The view model may be absent, as titleOf allows for, so it is read only once there are cards
  // on screen. Without cards the count stays 0, and `expect pictures 0` holds.
  if (!cardsOnScreen(controller).empty()) {
    // An entry can be present with no image in it, so the images are counted rather than the size
    // of the map.
    for (const auto& [windowId, thumbnail] : controller.viewModel()->thumbnails.get())
      if (thumbnail) ++pictures;
  }
  if (pictures == *expected) return std::nullopt;
  return "expected " + std::to_string(*expected) + " cards with their pictures, there are " +
         std::to_string(pictures);
}

// Selects what onCard does with the pointer once the card's place is known. A new value needs a
// case in its switch and a verb paired with it in addPreviewCommands.
enum class CardGesture { hover, leave, click, close };

// The gestures are the pointer's: it moves to the card's middle (or, to leave, into the bar's
// padding beside the cards) and clicks there or on the card's close button, through the
// session like any pointer, so the bar's view turns them into what its model hears.
Outcome onCard(ScenarioDriver& driver, SimApplication& app, const std::string& verb,
               const Arguments& args, CardGesture gesture) {
  const std::string& name = args[0];
  // click-card's button: left unless named.
  MouseButton button = MouseButton::left;
  // Among the gesture verbs, the table allows a second argument to click-card alone, so the others
  // keep the left button and go straight on.
  if (args.size() > 1) {
    bool known = false;
    // The accepted words are whatever mouseButtonName returns for these four buttons. An unknown
    // word fails the step instead of clicking with the left button.
    for (const MouseButton b :
         {MouseButton::left, MouseButton::right, MouseButton::middle, MouseButton::other}) {
      if (args[1] != mouseButtonName(b)) continue;
      button = b;
      known = true;
    }
    if (!known) return verb + ": expected CARD [left|right|middle|other], not " + args[1];
  }
  PreviewBarController& controller = app.services.previewBarController();
  const auto card = findCard(controller, name);
  if (!card) return verb + ": no card " + name + " in the bar on screen";
  // With no content on screen the point stays empty too, so the return below covers both cases and
  // the close gesture can use the content without testing it again.
  const auto content = barContentOnScreen(controller);
  const auto point = content ? content->cardPoint(card->windowId) : std::nullopt;
  if (!point) return verb + ": card " + name + " has no place on screen";
  switch (gesture) {
    case CardGesture::hover:
      driver.movePointer(*point);
      break;
    // The named card must still be found, although the target depends only on the bar: 6 points in
    // from its left edge, at half its height. A bar starting at x 100 gives x 106. The frame is in
    // screen coordinates and the pointer takes global ones, so this point is converted, whereas
    // the card's point is passed as it comes.
    case CardGesture::leave: {
      const ScreenRect bar = controller.barWindow()->frame();
      driver.movePointer(toGlobalSpace(ScreenPoint{bar.minX() + 6, bar.midY()},
                                       primaryDisplayHeight(app.desktop.screens)));
      break;
    }
    case CardGesture::click:
      driver.click(*point, button);
      break;
    case CardGesture::close: {
      driver.movePointer(*point);  // the close button shows on the hovered card
      // The session gets 0.2 seconds to react to the hover before the button's place is asked for.
      // Asking first could find no button, as it shows on a hovered card.
      driver.advance(0.2);
      const auto button = content->closeButtonPoint(card->windowId);
      if (!button) return verb + ": card " + name + " shows no close button";
      driver.click(*button);
      break;
    }
  }
  return std::nullopt;
}

// `expect cards CARD...`: the bar's cards in order.
Outcome expectCards(PreviewBarController& controller, const Arguments& args) {
  const auto cards = cardsOnScreen(controller);
  std::string actual;
  // Different counts settle the answer at once, and they also keep args[i] in range, because it is
  // read only while this is true. The loop still visits every card to complete the message: three
  // cards against two arguments fail, with all three listed.
  bool holds = cards.size() == args.size();
  for (std::size_t i = 0; i < cards.size(); ++i) {
    actual += (i ? ", " : "") + std::to_string(cards[i].windowId) + " \"" +
              printableText(cards[i].title) + "\"";
    // Each position accepts the title or the window number. The raw title is compared;
    // printableText is applied only to the message, so its output may differ from what a script
    // has to write.
    if (holds && cards[i].title != args[i] && std::to_string(cards[i].windowId) != args[i])
      holds = false;
  }
  if (holds) return std::nullopt;
  return "the bar's cards are [" + actual + "]";
}

// `expect active CARD...`: the cards drawn as active (none given: no card).
Outcome expectActive(PreviewBarController& controller, const Arguments& args) {
  std::vector<std::string> actual;
  for (const WindowInfo& w : cardsOnScreen(controller)) {
    if (controller.viewModel()->activeWindowIds.get().count(w.windowId)) actual.push_back(w.title);
  }
  // Order does not matter here, unlike in `expect cards`: the counts must agree and each named
  // card must be active. With active cards A and B, naming B then A holds. With none named and
  // none active the loop does not run and the check holds.
  bool holds = actual.size() == args.size();
  for (std::size_t i = 0; holds && i < args.size(); ++i) {
    const auto card = findCard(controller, args[i]);
    holds = card && controller.viewModel()->activeWindowIds.get().count(card->windowId);
  }
  if (holds) return std::nullopt;
  std::string text;
  for (const auto& t : actual) text += (text.empty() ? "\"" : ", \"") + t + "\"";
  return "the active cards are [" + text + "]";
}

// `expect thumbnail CARD current|stale`: whether the card shows what its window shows now, that
// is the thumbnail the window service makes of the window at this moment.
Outcome expectThumbnail(SimApplication& app, const Arguments& args) {
  PreviewBarController& controller = app.services.previewBarController();
  if (args.size() != 2 || (args[1] != "current" && args[1] != "stale"))
    return std::string("expect thumbnail: expected CARD current|stale");
  const auto card = findCard(controller, args[0]);
  if (!card) return "expect thumbnail: no card " + args[0] + " in the bar on screen";
  const auto& thumbs = controller.viewModel()->thumbnails.get();
  const auto shown = thumbs.find(card->windowId);
  // Made afresh at the card's size, so that it can be compared with the shown thumbnail pixel for
  // pixel.
  const ImageRef now =
      app.services.windowThumbnailService().makeThumbnail(card->windowId, card->bounds.size);
  // A card without an entry in the map, or a window that yields no thumbnail now, counts as not
  // current, so `stale` holds for it. Width is compared as well because pixels alone do not fix
  // the shape: six equal pixels could be 2 by 3 or 3 by 2.
  const bool current = shown != thumbs.end() && now && now->width == shown->second->width &&
                       now->pixels == shown->second->pixels;
  if (current == (args[1] == "current")) return std::nullopt;
  return "card " + args[0] +
         (current ? " shows what its window shows now"
                  : " does not show what its window shows now");
}

// Reads four numbers starting at `from`; the caller makes sure they are there, as expectFrame does
// by asking for exactly five arguments. Fractions and negative values are accepted.
std::optional<ScreenRect> rectArguments(const Arguments& args, std::size_t from) {
  double v[4];
  for (std::size_t i = 0; i < 4; ++i) {
    try {
      std::size_t used = 0;
      v[i] = std::stod(args[from + i], &used);
      // stod ignores what follows the number, so "12px" would pass as 12 without this comparison.
      // Text that is no number, or one out of range, throws and ends in the catch below.
      if (used != args[from + i].size()) return std::nullopt;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return ScreenRect(v[0], v[1], v[2], v[3]);
}

// `expect window-frame bar|large X Y W H` (screen coordinates), or `... large none`.
Outcome expectFrame(PreviewBarController& controller, const LargePreview& largePreview,
                    const Arguments& args) {
  FloatingWindow* window = args[0] == "bar"     ? controller.barWindow()
                           : args[0] == "large" ? largePreview.window()
                                                : nullptr;
  if (args[0] != "bar" && args[0] != "large") return "expect frame: bar or large, not " + args[0];
  // A window that exists but is hidden counts as not shown, both for `none` and for a frame.
  const bool shown = window && window->isVisible();
  if (args.size() == 2 && args[1] == "none") {
    if (!shown) return std::nullopt;
    return "expected no " + args[0] + " window, it is at " + describe(window->frame());
  }
  // The arguments are judged before the window's visibility, so a malformed step gets the usage
  // message even when no window is up.
  const auto expected = args.size() == 5 ? rectArguments(args, 1) : std::nullopt;
  if (!expected) return std::string("expect frame: expected bar|large X Y W H, or large none");
  if (!shown)
    return "expected the " + args[0] + " window at " + describe(*expected) + ", none is shown";
  // The frames are compared with no tolerance added here, so a script has to give the exact
  // numbers, such as those `print preview` writes.
  if (window->frame() == *expected) return std::nullopt;
  return "expected the " + args[0] + " window at " + describe(*expected) + ", it is at " +
         describe(window->frame());
}

void printPreview(PreviewBarController& controller, const LargePreview& largePreview,
                  StandardOutput& out) {
  const PreviewState& state = controller.stateManager().currentState();
  out.writeLine("  preview: " + state.textForm() + (controller.isStarted() ? "" : " (stopped)"));
  FloatingWindow* bar = controller.barWindow();
  if (bar && bar->isVisible()) {
    out.writeLine("  bar " + describe(bar->frame()));
    // The leading number is only the place in the bar. The number after it is the window's, which
    // is the one findCard accepts in other steps.
    int number = 1;
    for (const WindowInfo& w : cardsOnScreen(controller)) {
      // Titles are the applications' own text: printed, they must not steer the terminal.
      std::string line = "    " + std::to_string(number++) + ". " + std::to_string(w.windowId) +
                         " \"" + printableText(w.title) + "\"";
      if (w.isMinimized) line += " minimized";
      if (controller.viewModel()->activeWindowIds.get().count(w.windowId)) line += " active";
      if (controller.viewModel()->hoveredWindowId.get() == w.windowId) line += " hovered";
      out.writeLine(line);
    }
  } else {
    out.writeLine("  bar: none");
  }
  FloatingWindow* large = largePreview.window();
  if (large && large->isVisible()) {
    // The large preview knows its window by number only; titleOf supplies the title from the bar's
    // model, or "window N" if the model lacks it.
    out.writeLine("  large preview " + describe(large->frame()) + " of \"" +
                  printableText(titleOf(controller, largePreview.currentPeekWindowId())) + "\"");
  }
}

}  // namespace

// addPreviewCommands picks entries by index, so inserting or moving one here shifts the verbs
// under the wrong handlers; a new verb goes last. The two numbers are the fewest and most
// arguments, and the functions above read args[0] without a check where the fewest is 1 or more.
HostVerbs previewVerbs() {
  return {
      {"expect preview", "hidden | showing [BUNDLE_ID] | peeking [\"TITLE\"]", 1, 2},
      {"expect bar", "CARDS (0: no bar on screen)", 1, 1},
      {"print preview", "", 0, 0},
      {"expect cards", "CARD... (window numbers or \"titles\", in the bar's order)", 0, 40},
      {"expect active", "CARD... (none: no card is drawn active)", 0, 40},
      {"expect frame", "bar|large X Y W H | large none", 2, 5},
      {"hover-card", "CARD", 1, 1},
      {"leave-card", "CARD", 1, 1},
      {"click-card", "CARD [left|right|middle|other]", 1, 2},
      {"close-card", "CARD", 1, 1},
      {"expect pictures", "CARDS (how many cards show their window's picture)", 1, 1},
      {"expect thumbnail", "CARD current|stale (the card shows what its window shows now, or not)",
       2, 2},
  };
}

void addPreviewCommands(ScenarioDriver& driver, SimApplication& app) {
  // The handlers keep references to the controller, the large preview, the application and the
  // driver, so these must exist for as long as steps can run.
  PreviewBarController& controller = app.services.previewBarController();
  LargePreview& large = app.services.largePreview();
  const HostVerbs verbs = previewVerbs();
  driver.addHostCommand(verbs[0], [&controller](const Arguments& args, StandardOutput&) {
    return expectPreview(controller, args);
  });
  driver.addHostCommand(verbs[1], [&controller](const Arguments& args, StandardOutput&) {
    return expectBar(controller, args);
  });
  driver.addHostCommand(verbs[2], [&controller, &large](const Arguments&, StandardOutput& out) {
    printPreview(controller, large, out);
    return Outcome{};
  });
  driver.addHostCommand(verbs[3], [&controller](const Arguments& args, StandardOutput&) {
    return expectCards(controller, args);
  });
  driver.addHostCommand(verbs[4], [&controller](const Arguments& args, StandardOutput&) {
    return expectActive(controller, args);
  });
  driver.addHostCommand(verbs[5], [&controller, &large](const Arguments& args, StandardOutput&) {
    return expectFrame(controller, large, args);
  });
  driver.addHostCommand(verbs[10], [&controller](const Arguments& args, StandardOutput&) {
    return expectPictures(controller, args);
  });
  // Pairs a position in the verb list with its gesture: 8 is click-card, for example, and gets
  // CardGesture::click.
  const std::pair<std::size_t, CardGesture> gestures[] = {{6, CardGesture::hover},
                                                          {7, CardGesture::leave},
                                                          {8, CardGesture::click},
                                                          {9, CardGesture::close}};
  driver.addHostCommand(verbs[11], [&app](const Arguments& args, StandardOutput&) {
    return expectThumbnail(app, args);
  });
  for (const auto& [index, gesture] : gestures) {
    const std::string verb = verbs[index].name;
    // The name and the gesture are captured by value because the verb list and the array end with
    // this function, while the handlers run later.
    driver.addHostCommand(verbs[index], [&driver, &app, verb, gesture = gesture](
                                            const Arguments& args, StandardOutput&) {
      return onCard(driver, app, verb, args, gesture);
    });
  }
}

}  // namespace brellow::sim
