#include "soak/soak_bar.h"

#include "preview/preview_bar_on_screen.h"

namespace brellow::soak {

namespace {

double mainScreenHeight(SoakWorld& world) {
  const auto screen = world.desktop.screens.mainScreen();
  return screen ? screen->frame.height() : 0;
}

// The bar's frame in global space, if it is up.
std::optional<GlobalRect> barFrame(SoakWorld& world) {
  PreviewBarController& controller = world.services.previewBarController();
  FloatingWindow* bar = controller.barWindow();
  if (!bar || !bar->isVisible()) return std::nullopt;
  const ScreenRect frame = bar->frame();
  const GlobalPoint topLeft =
      toGlobalSpace(ScreenPoint{frame.minX(), frame.maxY()}, mainScreenHeight(world));
  return GlobalRect{topLeft.x, topLeft.y, frame.width(), frame.height()};
}

// Where the card would be drawn, shown or scrolled away.
std::optional<GlobalPoint> cardPoint(SoakWorld& world, std::uint32_t windowId) {
  const auto content = barContentOnScreen(world.services.previewBarController());
  return content ? content->cardPoint(windowId) : std::nullopt;
}

}  // namespace

std::optional<GlobalPoint> visibleCardPoint(SoakWorld& world, std::uint32_t windowId) {
  const auto bar = barFrame(world);
  const auto point = cardPoint(world, windowId);
  // Inside the bar, clear of the fade at its ends.
  if (!bar || !point || point->x < bar->minX() + 40 || point->x > bar->maxX() - 40 ||
      point->y < bar->minY() || point->y > bar->maxY()) {
    return std::nullopt;
  }
  return point;
}

std::optional<GlobalPoint> scrollCardIntoView(SoakWorld& world, std::uint32_t windowId) {
  for (int turn = 0; turn < 40; ++turn) {
    if (const auto shown = visibleCardPoint(world, windowId)) return shown;
    const auto bar = barFrame(world);
    const auto point = cardPoint(world, windowId);
    if (!bar || !point) return std::nullopt;
    // The pointer stays on the bar, on the side away from the wanted card.
    world.driver.movePointer({bar->midX(), bar->midY()});
    world.driver.scroll(0, point->x > bar->midX() ? -2 : 2);
    world.driver.advance(0.3);
  }
  return visibleCardPoint(world, windowId);
}

}  // namespace brellow::soak
