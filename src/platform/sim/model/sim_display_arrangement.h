#pragma once

// Where the session's displays lie and where its Dock may go, from the described screens alone:
// the session follows these rules while it runs, and its file reader checks a file by them.

#include <cstddef>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "platform/sim/model/sim_session_config.h"

namespace brellow {

// A placed screen's frame in screen space (bottom-left origin at the main screen's corner).
ScreenRect simScreenFrame(const SimScreenSpec& screen);
// Screen `index`'s frame in global space (top-left origin), the main screen (0) giving the flip.
GlobalRect simGlobalScreenFrame(const std::vector<SimScreenSpec>& screens, std::size_t index);
bool simOnAnyScreen(const std::vector<SimScreenSpec>& screens, GlobalPoint point);
double simOverlapArea(const ScreenRect& a, const ScreenRect& b);  // 0 when apart or touching

// Resolves where screen `index` of `screens` goes: the main screen (0) at 0,0, another at its
// origin or beside the ones before it by its place. Empty when done, else why it cannot go
// there (it overlaps an earlier screen, or lies beyond 100,000 points).
std::string simPlaceScreen(std::vector<SimScreenSpec>& screens, std::size_t index);
// Why a Dock along `edge` cannot be on screen `index` of `screens` (placed), or empty: without
// separate Spaces the Dock stays on the main screen; with them a side Dock sits at the outer
// edge of the arrangement.
std::string simDockCannotGoTo(const std::vector<SimScreenSpec>& screens, std::size_t index,
                              DockEdge edge, bool separateSpaces);

}  // namespace brellow
