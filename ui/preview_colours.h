#pragma once

// The colours behind the roles the views' Qt-free halves name, in the dark appearance the
// preview bar is drawn in (white text on a dark translucent material), and the closest
// translucent stand-ins Qt has for the platform's visual-effect materials (plain translucent
// tints: Qt has no materials of its own).

#include <QColor>

#include "preview/preview_bar_scene.h"

namespace brellow::ui {

// The role's colour with the fill's opacity applied.
QColor colourOf(const Fill& fill);
QColor colourOf(ColourRole role);
// `from` mixed towards `to` by `t` (0: from, 1: to), each channel and alpha alike; t is not
// clamped (a spring's overshoot carries through, then each channel is).
QColor mixed(const QColor& from, const QColor& to, double t);
// The tint standing in for a background material.
QColor materialColour(BackgroundMaterial material);

}  // namespace brellow::ui
