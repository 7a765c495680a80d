#pragma once

// The eight kinds of window content, each filling `a` (points; the window below its title bar)
// from the look's variant and revision. The documents are drawn in sim_document_contents.cpp,
// the desk's tools in sim_desk_contents.cpp.

#include "platform/sim/model/sim_canvas.h"
#include "platform/sim/model/sim_window_image.h"

namespace brellow::sim_content {

void drawText(SimCanvas& c, const ViewRect& a, const SimWindowLook& look);
void drawWeb(SimCanvas& c, const ViewRect& a, const SimWindowLook& look);
void drawList(SimCanvas& c, const ViewRect& a, const SimWindowLook& look);
void drawPdf(SimCanvas& c, const ViewRect& a, const SimWindowLook& look);
void drawPicture(SimCanvas& c, const ViewRect& a, const SimWindowLook& look);
void drawCalculator(SimCanvas& c, const ViewRect& a, const SimWindowLook& look);
void drawSticky(SimCanvas& c, const ViewRect& a, const SimWindowLook& look);
void drawFiles(SimCanvas& c, const ViewRect& a, const SimWindowLook& look);

}  // namespace brellow::sim_content
