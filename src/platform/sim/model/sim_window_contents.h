#pragma once

// What each kind of simulated window shows under its title bar, drawn so that a person tells
// the kinds apart at the size of a preview card (160 × 100 points): a text document's toolbar
// and ragged lines, a web page's address bar, header picture and columns, a list's sidebar,
// rows and detail pane, a PDF page on grey, a drawing, a calculator's keys, a sticky note, a
// file browser's sidebar and icons. Text is greyed lines; the calculator's digits are
// segments. Every choice follows from the look's variant and revision, nothing else.

#include <cstdint>

#include "platform/sim/model/sim_canvas.h"
#include "platform/sim/model/sim_window_image.h"

namespace brellow {

// Fills `area` (points; the whole window below its title bar) with the look's content.
void drawWindowContent(SimCanvas& canvas, const ViewRect& area, const SimWindowLook& look);

// The title bar's colour and its title's for a kind (a sticky note's bar is the note's colour,
// a calculator's is dark).
struct SimTitleBarColours {
  SimColour bar;
  SimColour separator;
  SimColour title;
};
SimTitleBarColours titleBarColours(const SimWindowLook& look);

}  // namespace brellow
