#pragma once

// What a screen reader reads of the preview bar: a list of the application's windows, one
// item per card in the bar's order, each named by its window's full title (the owner's name
// when it has none) and described by its application's name, its state (active, inactive,
// minimized) as its value; inside each card its close button ("Close") and its indicator; and
// before and after the cards the fade masks while more windows lie beyond that end.
//
// Every card is in the tree, also those scrolled out of the bar (marked offscreen), and every
// card's close button, also while the card is not hovered and the picture does not show it:
// a screen reader's user does not hover, and reaches and presses both all the same.
//
// Ids: "card.N" and "close.N" (N the window's number), "indicator.N", "mask.left",
// "mask.right". Main thread, like the view.

#include <optional>
#include <string_view>

#include "preview/preview_bar_view.h"
#include "settings/app_language.h"
#include "views/accessibility.h"

namespace brellow {

AccessibleElement previewBarAccessibility(const PreviewBarView& view, Size barSize, double now,
                                          AppLanguage language);

// What pressing the element `id` does: a click on its card, or its close button's press;
// nothing for an element that cannot be pressed or a card that is gone.
std::optional<PreviewBarAction> previewBarPress(const PreviewBarView& view, std::string_view id);

}  // namespace brellow
