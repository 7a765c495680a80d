// The desk's tools: a drawing, a calculator, a sticky note, a file browser.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/sim/model/sim_content_kinds.h"
#include "platform/sim/model/sim_content_strokes.h"

namespace brellow::sim_content {

// ---- A drawing: a landscape with the sun, hills, a house and trees, beside a tool strip.
void drawPicture(SimCanvas& c, const ViewRect& a, const SimWindowLook& look) {
  ViewRect canvas = a;
  // The tool strip takes the left 44 points only from 320 × 200 points up; in a smaller window
  // `canvas` stays the whole of `a`.
  if (a.width() >= 320 && a.height() >= 200) {
    c.fillRect(ViewRect(a.minX(), a.minY(), 44, a.height()), kSidebar);
    vline(c, a.minX() + 43, a.minY(), a.maxY(), kSeparator);
    for (int i = 0; i < 6; ++i) {
      const double y = a.minY() + 22 + i * 36;
      // `y` is a button's centre and its radius is 11, so this keeps one point free below it. In a
      // 200-point-high window the centres run 22, 58, 94, 130, 166, and the sixth at 202 is
      // dropped.
      if (y + 12 > a.maxY()) break;
      c.fillCircle({a.minX() + 22, y}, 11, i == 1 ? kAccent : SimColour{210, 210, 214});
      c.fillCircle({a.minX() + 22, y}, 4, i == 1 ? kWhite : SimColour{120, 120, 124});
    }
    canvas = ViewRect(a.minX() + 44, a.minY(), a.width() - 44, a.height());
  }
  // The hills are circles far larger than the part that shows and would spill over the tool strip
  // and below the picture. The clip must be set after the strip is drawn and restored before
  // returning, since the caller's canvas keeps it.
  const ViewRect previous = c.setClip(canvas);
  const bool dusk = look.variant % 2 == 1;
  const double w = canvas.width(), h = canvas.height(), x = canvas.minX(), y = canvas.minY();
  c.fillVerticalGradient(canvas, dusk ? SimColour{255, 150, 96} : SimColour{118, 190, 246},
                         dusk ? SimColour{255, 214, 150} : SimColour{214, 238, 255});
  // The revision moves the sun across: 0.62, 0.68, 0.74, then 0.80 of the width, and revision 4
  // starts again at 0.62.
  const double sunX = x + w * (0.62 + 0.06 * (look.revision % 4)), sunR = std::min(w, h) * 0.1;
  // The translucent halo goes down before the opaque disc, which would otherwise be tinted by it.
  c.fillCircle({sunX, y + h * 0.3}, sunR * 1.4, {255, 236, 140, 90});
  c.fillCircle({sunX, y + h * 0.3}, sunR, {255, 204, 0});
  // Both centres lie below the picture, so only the caps rise into view: this one tops out at 1.35
  // - 0.75 = 0.60 of the height, the next at 0.65.
  c.fillCircle({x + w * 0.2, y + h * 1.35}, h * 0.75, {96, 172, 84});
  c.fillCircle({x + w * 0.85, y + h * 1.5}, h * 0.85, {70, 148, 72});
  // The house.
  const double hx = x + w * 0.3, hy = y + h * 0.55, hw = w * 0.16, hh = h * 0.18;
  c.fillRect(ViewRect(hx, hy, hw, hh), {236, 226, 206});
  const double roof = std::max(1.0, hw * 0.12);
  // The two slopes meet at the same point above the middle of the house, and each overhangs its
  // wall by 8% of the width.
  c.line({hx - hw * 0.08, hy + roof * 0.3}, {hx + hw / 2, hy - hh * 0.55}, roof, {190, 64, 52});
  c.line({hx + hw / 2, hy - hh * 0.55}, {hx + hw * 1.08, hy + roof * 0.3}, roof, {190, 64, 52});
  // The door starts at 0.45 of the wall and is 0.55 of it high, so it ends exactly at the foot of
  // the house.
  c.fillRect(ViewRect(hx + hw * 0.4, hy + hh * 0.45, hw * 0.2, hh * 0.55), {120, 80, 52});
  c.fillRect(ViewRect(hx + hw * 0.1, hy + hh * 0.2, hw * 0.2, hh * 0.22), {150, 200, 240});
  // Trees.
  for (int i = 0; i < 3; ++i) {
    const double tx = x + w * (0.58 + i * 0.11), ty = y + h * (0.6 + (i % 2) * 0.05);
    const double r = std::min(w, h) * 0.06;
    // The trunk runs 1.5 r down from the crown's centre and the crown is painted over it, leaving
    // half an r of trunk in sight.
    c.fillRect(ViewRect(tx - r * 0.15, ty, r * 0.3, r * 1.5), {110, 76, 48});
    c.fillCircle({tx, ty}, r, {40, 120, 60});
  }
  c.restoreClip(previous);
}

// ---- A calculator: the display's number in segments and the grid of keys.
// The seven segments (a to g) of each digit.
namespace {

constexpr std::array<std::uint8_t, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                    0x6D, 0x7D, 0x07, 0x7F, 0x6F};
// Draws `d` as strokes centred on the edges of the w × h box, so they reach half a stroke beyond
// it. `d` must not be negative: the remainder would be negative too and index outside the table.
void digit(SimCanvas& c, double x, double y, double w, double h, int d, double stroke,
           SimColour colour) {
  const std::uint8_t s = kSegments[static_cast<std::size_t>(d % 10)];
  const ViewPoint tl{x, y}, tr{x + w, y}, ml{x, y + h / 2}, mr{x + w, y + h / 2}, bl{x, y + h},
      br{x + w, y + h};
  // The order is tied to kSegments: bit i of a digit's entry switches on entry i here, so neither
  // can be reordered alone.
  const std::pair<ViewPoint, ViewPoint> segments[] = {{tl, tr}, {tr, mr}, {mr, br}, {bl, br},
                                                      {ml, bl}, {tl, ml}, {ml, mr}};
  for (int i = 0; i < 7; ++i)
    if (s & (1 << i)) c.line(segments[i].first, segments[i].second, stroke, colour);
}

}  // namespace

void drawCalculator(SimCanvas& c, const ViewRect& a, const SimWindowLook& look) {
  // The salt keeps this stream apart from those of the note (7) and the file browser (8) for the
  // same look. The digit count is drawn first, then one value per digit shown.
  Variation v = variationOf(look, 6);
  const SimColour body{40, 40, 42};
  c.fillRect(a, body);
  // The display takes 26% of the height until the cap of 110 points, reached at about 423 points.
  const double display = std::min(a.height() * 0.26, 110.0);
  // The number, right-aligned.
  const int digits = 3 + v.below(4);
  const double dh = display * 0.5, dw = dh * 0.5, gap = dw * 0.45;
  const double stroke = std::max(1.0, dh * 0.09);
  double dx = a.maxX() - 16 - dw;
  // Runs from the rightmost digit to the left, so in a narrow window the leading digits are the
  // ones left out.
  for (int i = 0; i < digits && dx > a.minX() + 8; ++i, dx -= dw + gap)
    digit(c, dx, a.minY() + display - dh - 12, dw, dh, v.below(10), stroke, kWhite);
  // Keys: 4 × 5, the operators down the right in orange, the functions on top in light grey.
  const ViewRect keys(a.minX(), a.minY() + display, a.width(), a.height() - display);
  const double kw = keys.width() / 4, kh = keys.height() / 5;
  const SimColour function{96, 96, 98}, number{124, 124, 127}, operation{255, 159, 10};
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 4; ++column) {
      // Skipping this cell keeps the wide key to its left from being painted over.
      if (row == 4 && column == 1) continue;  // "0" takes two keys
      const double width = row == 4 && column == 0 ? 2 * kw : kw;
      // Half a point is left free on each side, so the body colour shows as one-point lines
      // between the keys.
      const ViewRect key(keys.minX() + column * kw + 0.5, keys.minY() + row * kh + 0.5, width - 1,
                         kh - 1);
      // The column is tested before the row, which makes the top right key an operator and not a
      // function.
      const SimColour fill = column == 3 ? operation : row == 0 ? function : number;
      c.fillRect(key, fill);
      // The `min` centres the label of the double-width key in its first cell: with kw = 60 that
      // key is 119 wide, yet its label sits 30 points in.
      const double g = std::min(kw, kh) * 0.16, mx = key.minX() + std::min(kw, key.width()) / 2,
                   my = key.midY(), t = std::max(1.0, g * 0.28);
      if (column == 3) {  // ÷ × − + =
        if (row == 0) {
          c.fillRect(ViewRect(mx - g, my - t / 2, 2 * g, t), kWhite);
          c.fillCircle({mx, my - g * 0.7}, t * 0.8, kWhite);
          c.fillCircle({mx, my + g * 0.7}, t * 0.8, kWhite);
        } else if (row == 1) {
          c.line({mx - g * 0.7, my - g * 0.7}, {mx + g * 0.7, my + g * 0.7}, t, kWhite);
          c.line({mx - g * 0.7, my + g * 0.7}, {mx + g * 0.7, my - g * 0.7}, t, kWhite);
        } else if (row == 4) {
          c.fillRect(ViewRect(mx - g, my - g * 0.4 - t / 2, 2 * g, t), kWhite);
          c.fillRect(ViewRect(mx - g, my + g * 0.4 - t / 2, 2 * g, t), kWhite);
        } else {
          // Rows 2 and 3 share this bar as the minus sign; row 3 adds the upright that makes it a
          // plus.
          c.fillRect(ViewRect(mx - g, my - t / 2, 2 * g, t), kWhite);
          if (row == 3) c.fillRect(ViewRect(mx - t / 2, my - g, t, 2 * g), kWhite);
        }
      } else if (row == 0) {
        c.textBar(mx - g, my - t / 2, 2 * g, t, {30, 30, 30});
      } else if (row == 4 && column == 2) {
        c.fillCircle({mx, my + g * 0.6}, t, kWhite);
      } else {
        // Only rows 1 to 3 and columns 0 to 2 reach the table, as the branches above take the
        // operators, the top row and the point; row 4 is left with the zero key.
        static constexpr int kDigits[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
        const int d = row == 4 ? 0 : kDigits[row - 1][column];
        digit(c, mx - g * 0.45, my - g * 0.8, g * 0.9, g * 1.6, d, t * 0.8, kWhite);
      }
    }
  }
}

// ---- A sticky note: lines of handwriting on the note's colour.
void drawSticky(SimCanvas& c, const ViewRect& a, const SimWindowLook& look) {
  Variation v = variationOf(look, 7);
  const NoteColours colours = noteOf(look);
  c.fillRect(a, colours.note);
  // Mixing 62% towards a dark brown keeps some of the note's own tint in the writing: a red of 254
  // comes out near 128.
  const SimColour ink = colours.note.mixed({50, 45, 30}, 0.62);
  // Notes under 100 points wide give up a tenth of their width on each side, so the text width
  // stays positive.
  const double margin = std::min(10.0, a.width() * 0.1);
  const double width = a.width() - 2 * margin;
  int lines = 0;
  for (double y = a.minY() + 9; y + 5 <= a.maxY() - 4; y += 13, ++lines) {
    // A short list: each line a few words, one crossed off now and then.
    const double w = width * v.between(0.35, 0.95);
    c.textBar(a.minX() + margin, y, w, 5, ink);
    // Tested after the bar is drawn and before the count goes up: revision 0 stops after 8 lines,
    // and each further revision allows one more if the height permits.
    if (lines > 6 + static_cast<int>(look.revision)) break;
  }
}

// ---- A file browser: the sidebar of places, a toolbar, a grid of folders and documents.
namespace {

// Each kind stays within 28 points either side of `cx` and 48 points below `top`, which the grid
// in drawFiles relies on for its spacing.
void fileIcon(SimCanvas& c, double cx, double top, int kind, const SimWindowLook& look) {
  switch (kind) {
    case 0:  // a folder
      // The back panel covers all but the top 4 points of this tab, and the lighter front panel
      // then covers the back one from 14 points down.
      c.fillRoundedRect(ViewRect(cx - 28, top + 4, 24, 10), 3, {70, 150, 236});
      c.fillRoundedRect(ViewRect(cx - 28, top + 8, 56, 38), 4, {84, 166, 246});
      c.fillRoundedRect(ViewRect(cx - 28, top + 14, 56, 32), 4, {112, 184, 250});
      break;
    case 1:  // a document
      c.fillRect(ViewRect(cx - 19, top, 38, 48), {200, 200, 204});
      c.fillRect(ViewRect(cx - 18, top + 1, 36, 46), kWhite);
      c.fillRect(ViewRect(cx + 8, top + 1, 10, 10), {214, 214, 218});
      for (int i = 0; i < 5; ++i)
        c.fillRect(ViewRect(cx - 13, top + 16 + i * 6, 26 - (i % 2) * 8, 2), {170, 170, 170});
      break;
    default: {  // a picture
      // The tint follows the icon's column, not the random stream: cells are 96 points apart and
      // 96 leaves 1 when divided by 5, so neighbouring columns take successive themes and a column
      // keeps one tint.
      const SimColour tint =
          kThemes[(look.variant + static_cast<std::uint32_t>(cx)) % kThemes.size()];
      c.fillRect(ViewRect(cx - 25, top + 6, 50, 38), {200, 200, 204});
      c.fillVerticalGradient(ViewRect(cx - 24, top + 7, 48, 36), tint.mixed(kWhite, 0.5), tint);
      c.fillCircle({cx + 10, top + 16}, 5, {255, 220, 90});
      break;
    }
  }
}

}  // namespace

void drawFiles(SimCanvas& c, const ViewRect& a, const SimWindowLook& look) {
  // The sidebar and the grid draw from this one stream in turn. A size that shows fewer sidebar
  // rows therefore changes which icons follow.
  Variation v = variationOf(look, 8);
  c.fillRect(a, kWhite);
  double left = a.minX();
  if (a.width() >= 380) {
    const double w = std::min(170.0, a.width() * 0.2);
    c.fillRect(ViewRect(left, a.minY(), w, a.height()), kSidebar);
    vline(c, left + w - 1, a.minY(), a.maxY(), kSeparator);
    double y = a.minY() + 12;
    for (int section = 0; section < 2; ++section) {
      c.textBar(left + 12, y, 44, 4, {170, 170, 170});
      y += 14;
      for (int i = 0; i < 4 && y + 20 <= a.maxY(); ++i, y += 22) {
        // The highlight is painted before the row's icon and label so that they stay on top of it.
        if (section == 0 && i == 1)
          c.fillRoundedRect(ViewRect(left + 6, y - 3, w - 12, 20), 5, kSelection);
        c.fillRoundedRect(ViewRect(left + 14, y + 1, 13, 11), 2.5, kAccent);
        c.textBar(left + 34, y + 4.5, (w - 50) * v.between(0.4, 0.85), 5, {96, 96, 96});
      }
      y += 10;
    }
    // From here on `left` is the edge of the main pane; the toolbar and the grid are both measured
    // from it.
    left += w;
  }
  double top = a.minY();
  if (a.height() > 100) {
    c.fillRect(ViewRect(left, top, a.maxX() - left, 38), {248, 248, 248});
    hline(c, left, a.maxX(), top + 37, kSeparator);
    chevron(c, left + 18, top + 19, -1, kIcon);
    chevron(c, left + 38, top + 19, 1, {190, 190, 190});
    c.textBar(left + 56, top + 15, 70, 7, kStrongText);
    for (int i = 0; i < 4; ++i) {
      const double x = a.maxX() - 28 - i * 26;
      // The title bar ends 126 points from `left`, so a control that would come near it is
      // skipped; they are placed from the right edge inwards.
      if (x > left + 140) control(c, ViewRect(x, top + 10, 18, 18), i == 3 ? kSelection : kWhite);
    }
    top += 38;
  }
  const double cell = 96;
  // At least one column is kept even in a pane narrower than a cell. A 500-point pane has 484
  // usable points, giving 5 columns, and the 4 left over are split evenly by x0.
  const int columns = std::max(1, static_cast<int>((a.maxX() - left - 16) / cell));
  const double x0 = left + 8 + ((a.maxX() - left - 16) - columns * cell) / 2;
  int item = 0;
  // The 50 points cover the icon alone; the name below it is not counted when deciding whether a
  // row fits.
  for (double y = top + 12; y + 50 <= a.maxY(); y += 92) {
    for (int column = 0; column < columns; ++column, ++item) {
      const double cx = x0 + column * cell + cell / 2;
      // Six in ten are folders, and the rest split evenly between documents and pictures. The
      // second draw happens only for those, so folders use one number fewer.
      const int kind = v.below(10) < 6 ? 0 : 1 + v.below(2);
      fileIcon(c, cx, y, kind, look);
      const double name = v.between(36, 70);
      c.textBar(cx - name / 2, y + 56, name, 5, {96, 96, 96});
    }
  }
}

}  // namespace brellow::sim_content
