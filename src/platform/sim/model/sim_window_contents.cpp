/*
 * Picks colours and drawing by the look's content kind. The title bar's colours come from a
 * switch, with a sticky note's derived from the note itself, while the content goes through a
 * table of functions indexed by the enum's value. The caller draws the bar; the functions here
 * hold no state.
 */
#include "platform/sim/model/sim_window_contents.h"

#include <cstddef>
#include <iterator>

#include "platform/sim/model/sim_content_kinds.h"
#include "platform/sim/model/sim_content_strokes.h"

namespace brellow {

using sim_content::NoteColours;
using sim_content::noteOf;

SimTitleBarColours titleBarColours(const SimWindowLook& look) {
  switch (look.content) {
    case SimWindowContent::calculator:
      return {{56, 56, 58},
              {30, 30, 30},
              look.key ? SimColour{230, 230, 230} : SimColour{150, 150, 150}};
    case SimWindowContent::sticky: {
      const NoteColours colours = noteOf(look);
      return {colours.bar, colours.bar.mixed({0, 0, 0}, 0.12),
              colours.bar.mixed({40, 36, 20}, look.key ? 0.75 : 0.45)};
    }
    default:
      return {look.key ? SimColour{231, 231, 231} : SimColour{246, 246, 246},
              {208, 208, 208},
              look.key ? SimColour{76, 76, 76} : SimColour{170, 170, 170}};
  }
}

void drawWindowContent(SimCanvas& canvas, const ViewRect& area, const SimWindowLook& look) {
  if (area.isEmpty()) return;
  // In the order of SimWindowContent.
  using Drawing = void (*)(SimCanvas&, const ViewRect&, const SimWindowLook&);
  using namespace sim_content;
  static constexpr Drawing kDrawings[] = {drawText,    drawWeb,        drawList,   drawPdf,
                                          drawPicture, drawCalculator, drawSticky, drawFiles};
  // Catches a kind added after `files` without a drawing, but not a wrong order: enum and table
  // must be changed at the same position.
  static_assert(std::size(kDrawings) == static_cast<std::size_t>(SimWindowContent::files) + 1);
  const auto kind = static_cast<std::size_t>(look.content);
  if (kind >= std::size(kDrawings)) return;
  // Keeps each drawing inside its area, so none can paint over the title bar.
  const ViewRect previous = canvas.setClip(area);
  kDrawings[kind](canvas, area, look);
  canvas.restoreClip(previous);
}

}  // namespace brellow
