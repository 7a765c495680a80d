// The documents: a letter, a web page, a list with its detail, a PDF.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/sim/model/sim_content_kinds.h"
#include "platform/sim/model/sim_content_strokes.h"

namespace brellow::sim_content {

// ---- A text document: the format bar, then a white page of ragged lines (a letter's
// addresses, its greeting, paragraphs and a signature).
void drawText(SimCanvas& c, const ViewRect& a, const SimWindowLook& look) {
  Variation v = variationOf(look, 1);
  c.fillRect(a, kWhite);
  double top = a.minY();
  // A window 90 high or less, or 160 wide or less, gets no format bar, and top stays at the
  // window's upper edge so that the page has all the room.
  if (a.height() > 90 && a.width() > 160) {
    c.fillRect(ViewRect(a.minX(), top, a.width(), 30), kToolbar);
    hline(c, a.minX(), a.maxX(), top + 29, kSeparator);
    double x = a.minX() + 10;
    // A zero is a gap of 8 between groups, not a control. Starting at 10, the widths 72, 36 and 0
    // move x to 86, 126 and 134, where the first control of 20 begins.
    const double widths[] = {72, 36, 0, 20, 20, 20, 0, 20, 20, 20, 20, 0, 26};
    for (double w : widths) {
      if (w == 0) {
        x += 8;
        continue;
      }
      // The row ends at the first control that would come within 8 of the right edge, and later
      // ones are not tried even if narrower. At a width of 161 the limit is 153, so the control
      // from 134 to 154 is left out and two remain.
      if (x + w > a.maxX() - 8) break;
      control(c, ViewRect(x, top + 7, w, 16));
      c.textBar(x + 5, top + 13, std::max(4.0, w - 14), 4, kIcon);
      x += w + 4;
    }
    top += 30;
  }
  const double margin = a.width() > 300 ? 36 : 10;
  // The height is 0 because only the page's left, right, width and top are used; the lower limit
  // is kept in bottom.
  const ViewRect page(a.minX() + margin, top + (a.height() > 200 ? 26 : 8), a.width() - 2 * margin,
                      0);
  const double pitch = 15, bar = 5;
  const double bottom = a.maxY() - 10;
  double y = page.minY();
  // The sender's address on the right, the date, the greeting.
  for (int i = 0; i < 3 && y + bar <= bottom; ++i, y += pitch) {
    // The width is taken off maxX, so the address lines are flush at the right and ragged at the
    // left.
    const double w = page.width() * v.between(0.18, 0.28);
    c.textBar(page.maxX() - w, y, w, bar, kBodyText);
  }
  y += pitch;
  if (y + bar <= bottom) c.textBar(page.minX(), y, page.width() * 0.22, bar, kStrongText);
  y += 2 * pitch;
  // Paragraphs stop 3 * pitch, or 45, above bottom, which holds room for the signature. The extra
  // pitch added after each one also moves y on when a paragraph returns the y it was given, so the
  // loop ends.
  while (y + bar <= bottom - 3 * pitch) {
    y = paragraph(c, v, page.minX(), y, page.width(), bottom - 3 * pitch, 2 + v.below(4), pitch,
                  bar, kBodyText);
    y += pitch;
  }
  // The signature, in ink.
  if (y + 12 <= bottom) {
    const SimColour ink{36, 62, 150};
    // On a page narrower than 300 the signature shrinks in width alone: at 150, s is 0.5 and the
    // strokes span 30 instead of 60, at the same height.
    const double x = page.minX(), s = std::min(1.0, page.width() / 300);
    const ViewPoint p[] = {{x, y + 10},         {x + 10 * s, y},      {x + 16 * s, y + 11},
                           {x + 26 * s, y + 2}, {x + 34 * s, y + 10}, {x + 46 * s, y + 3},
                           {x + 60 * s, y + 8}};
    for (std::size_t i = 0; i + 1 < std::size(p); ++i) c.line(p[i], p[i + 1], 1.6, ink);
  }
}

// ---- A web page: the toolbar with the address field, the site's bar, a header picture in
// the site's colour and columns of text under pictures.
void drawWeb(SimCanvas& c, const ViewRect& a, const SimWindowLook& look) {
  Variation v = variationOf(look, 2);
  const SimColour theme = themeOf(look);
  c.fillRect(a, kWhite);
  double top = a.minY();
  if (a.height() > 80) {
    c.fillRect(ViewRect(a.minX(), top, a.width(), 38), kToolbar);
    hline(c, a.minX(), a.maxX(), top + 37, kSeparator);
    chevron(c, a.minX() + 18, top + 19, -1, kIcon);
    chevron(c, a.minX() + 40, top + 19, 1, {190, 190, 190});
    // The field is centred but kept right of the chevrons. In a window 600 wide it is 300 wide and
    // starts at 150; in one 150 wide the minimum of 80 would start at 35, so it is moved to 62 and
    // cut to 72.
    const double fieldWidth = std::clamp(a.width() * 0.5, 80.0, 520.0);
    const double fx = std::max(a.minX() + 62, a.midX() - fieldWidth / 2);
    const double fw = std::min(fieldWidth, a.maxX() - 16 - fx);
    // In a very narrow window fw can be small or even negative, and then the field is left out.
    if (fw > 30) {
      c.fillRoundedRect(ViewRect(fx, top + 7, fw, 24), 7, {226, 226, 229});
      // Taking off 30 leaves at least 15 at each side of the centred bar, enough for the small
      // block that starts 12 to its left.
      const double url = std::min(fw - 30, fieldWidth * 0.45);
      c.fillRoundedRect(ViewRect(fx + fw / 2 - url / 2 - 12, top + 15, 7, 8), 1.5, kIcon);
      c.textBar(fx + fw / 2 - url / 2, top + 16.5, url, 5, {110, 110, 110});
    }
    // The two bars cross in a plus. Above 360 wide the centred field ends no further than three
    // quarters of the width, so it does not reach them.
    if (a.width() > 360) {
      c.fillRect(ViewRect(a.maxX() - 28, top + 18, 12, 2), kIcon);
      c.fillRect(ViewRect(a.maxX() - 23, top + 13, 2, 12), kIcon);
    }
    top += 38;
  }
  const ViewRect page(a.minX(), top, a.width(), a.maxY() - top);
  // The content can start up to 54 above the page's top, so without this clip it would paint over
  // the toolbar. The earlier clip is kept and put back at the end.
  const ViewRect previous = c.setClip(page);
  // The page scrolls a little with each revision.
  double y = page.minY() - (look.revision % 4) * 18.0;
  const double margin = std::min(40.0, page.width() * 0.06);
  // The site's bar: its logo and its menu.
  c.fillRect(ViewRect(page.minX(), y, page.width(), 34), {250, 250, 250});
  c.fillCircle({page.minX() + margin + 8, y + 17}, 8, theme);
  c.textBar(page.minX() + margin + 22, y + 14, 46, 6, kStrongText);
  // The menu is laid from right to left, and entries that would come too near the logo are
  // dropped. On a page 300 wide the places are 226, 170, 114 and 58 against a limit of 108, so
  // three are drawn.
  for (int i = 0; i < 4; ++i) {
    const double x = page.maxX() - margin - (i + 1) * 56;
    if (x > page.minX() + margin + 90) c.textBar(x, y + 15, 40, 4.5, kIcon);
  }
  hline(c, page.minX(), page.maxX(), y + 33, {230, 230, 230});
  y += 34;
  // The header picture: the theme's sky, a sun, hills, the headline.
  const double hero = std::clamp(page.height() * 0.36, 40.0, 300.0);
  const ViewRect header(page.minX(), y, page.width(), hero);
  // The hills are circles centred below the header, so they need a clip of their own. It is undone
  // before the stories, which lie below the header.
  const ViewRect inner = c.setClip(header);
  c.fillVerticalGradient(header, theme.mixed(kWhite, 0.45), theme);
  c.fillCircle({header.minX() + header.width() * 0.78, header.minY() + hero * 0.38}, hero * 0.2,
               {255, 255, 255, 90});
  const SimColour hill = theme.mixed({0, 0, 0}, 0.3);
  // The centre lies 0.55 of the header's height under its lower edge and the radius is 0.9, so the
  // hill rises 0.35 of the height into view. The second one rises 0.25.
  c.fillCircle({header.minX() + header.width() * 0.25, header.maxY() + hero * 0.55}, hero * 0.9,
               hill);
  c.fillCircle({header.minX() + header.width() * 0.8, header.maxY() + hero * 0.8}, hero * 1.05,
               theme.mixed({0, 0, 0}, 0.45));
  const double hx = header.minX() + margin;
  c.textBar(hx, header.minY() + hero * 0.28, header.width() * 0.42, std::max(4.0, hero * 0.09),
            kWhite);
  c.textBar(hx, header.minY() + hero * 0.48, header.width() * 0.3, std::max(3.0, hero * 0.045),
            {255, 255, 255, 200});
  // The radius is half the height at each size, floors included, so the ends are fully round.
  c.fillRoundedRect(ViewRect(hx, header.minY() + hero * 0.64, std::min(96.0, page.width() * 0.2),
                             std::max(6.0, hero * 0.12)),
                    std::max(3.0, hero * 0.06), kWhite);
  c.restoreClip(inner);
  y += hero + 24;
  // Rows of stories in columns, each under its picture, down to the end of the page.
  const int columns = page.width() > 700 ? 3 : page.width() > 380 ? 2 : 1;
  const double gap = 24;
  // There is one gap fewer than there are columns. A page 800 wide has margins of 40 and three
  // columns: (800 - 80 - 48) / 3 is 224, and the picture is capped at 90.
  const double columnWidth = (page.width() - 2 * margin - (columns - 1) * gap) / columns;
  const double picture = std::min(90.0, columnWidth * 0.5);
  for (int row = 0; y < page.maxY(); ++row) {
    for (int i = 0; i < columns; ++i) {
      const double x = page.minX() + margin + i * (columnWidth + gap);
      // Counting the stories through rows and columns gives neighbours successive themes, and the
      // modulo wraps round the table.
      const SimColour tint =
          kThemes[(look.variant + 1 + static_cast<std::uint32_t>(row * columns + i)) %
                  kThemes.size()];
      c.fillRoundedRect(ViewRect(x, y, columnWidth, picture), 6, tint.mixed(kWhite, 0.55));
      c.fillCircle({x + columnWidth * (0.25 + 0.5 * v.unit()), y + picture * 0.55}, picture * 0.22,
                   tint);
      double ty = y + picture + 12;
      c.textBar(x, ty, columnWidth * v.between(0.6, 0.85), 7, kStrongText);
      ty += 18;
      paragraph(c, v, x, ty, columnWidth, page.maxY(), 4, 13, 5, kBodyText);
    }
    // The step is the same for each column whatever its paragraph took, which keeps the rows
    // level. Below the picture, 12 + 18 + 4 lines of 13 use 82 of the 100.
    y += picture + 100;
  }
  c.restoreClip(previous);
}

// ---- A list and its detail: a sidebar of folders, rows of items (one selected), the chosen
// item's text.
void drawList(SimCanvas& c, const ViewRect& a, const SimWindowLook& look) {
  Variation v = variationOf(look, 3);
  const SimColour accent = themeOf(look);
  c.fillRect(a, kWhite);
  double x = a.minX();
  // Below 360 the sidebar is dropped and x stays at the left edge, so the list starts there.
  if (a.width() >= 360) {
    const double w = std::min(200.0, a.width() * 0.22);
    c.fillRect(ViewRect(x, a.minY(), w, a.height()), kSidebar);
    vline(c, x + w - 1, a.minY(), a.maxY(), kSeparator);
    double y = a.minY() + 14;
    c.textBar(x + 14, y, w * 0.35, 4, {170, 170, 170});
    y += 16;
    for (int i = 0; i < 6 && y + 20 <= a.maxY(); ++i, y += 24) {
      // The marking is laid before the dot and the name, which would otherwise be covered.
      if (i == 1) c.fillRoundedRect(ViewRect(x + 8, y - 2, w - 16, 22), 5, kSelection);
      c.fillCircle({x + 22, y + 9}, 5, accent);
      c.textBar(x + 34, y + 6.5, (w - 52) * v.between(0.45, 0.9), 5, {96, 96, 96});
    }
    x += w;
  }
  // From 520 up the list takes 30 percent of the whole window within limits; below that, 45
  // percent of what the sidebar leaves. At 400 wide the sidebar takes 88 and the list about 140 of
  // the other 312.
  const double listWidth =
      a.width() >= 520 ? std::clamp(a.width() * 0.3, 140.0, 300.0) : (a.maxX() - x) * 0.45;
  const SimColour selected = accent.mixed(kWhite, 0.45);
  double y = a.minY();
  for (int i = 0; y < a.maxY(); ++i, y += 56) {
    if (i == 0) c.fillRect(ViewRect(x, y, listWidth, 56), selected);
    const double tx = x + 14, tw = listWidth - 28;
    c.textBar(tx, y + 12, tw * v.between(0.5, 0.85), 6, kStrongText);
    c.textBar(tx, y + 25, tw * v.between(0.7, 1.0), 5, i == 0 ? SimColour{90, 90, 90} : kBodyText);
    c.textBar(tx, y + 37, tw * v.between(0.4, 0.9), 5,
              i == 0 ? SimColour{110, 110, 110} : kBodyText);
    hline(c, tx, x + listWidth, y + 55, {232, 232, 232});
  }
  vline(c, x + listWidth, a.minY(), a.maxY(), kSeparator);
  const double dx = x + listWidth + 24, dw = a.maxX() - dx - 24;
  // The detail needs more than 20 between its margins of 24. A window 120 wide has a list of 54,
  // which leaves 66 and, less the margins, 18, so the list stands alone.
  if (dw <= 20) return;
  c.textBar(dx + dw / 2 - 40, a.minY() + 12, 80, 4, {180, 180, 180});
  c.textBar(dx, a.minY() + 32, dw * 0.5, 10, kStrongText);
  paragraphs(c, v, ViewRect(dx, a.minY() + 58, dw, a.height() - 70), 16, 5, kBodyText);
}

// ---- A PDF page on the viewer's grey, with page thumbnails at the side: a title, a chart
// and two columns of text.
namespace {

// Lengths are multiples of u, so the page keeps its proportions: at a width of 300, u is 0.5 and
// the margin 24. The floors given to bars and line pitch keep them from vanishing on a tiny page.
// The caller's v goes on through the chart and both columns.
void drawPage(SimCanvas& c, const ViewRect& r, Variation& v, const SimWindowLook& look) {
  // The page's shadow on the viewer's grey, mixed beforehand: a translucent fill of the whole
  // page would blend every pixel.
  c.fillRect(ViewRect(r.minX() + 1, r.minY() + 2, r.width(), r.height()), {118, 118, 121});
  c.fillRect(r, kWhite);
  const double u = r.width() / 600;  // the page's own unit
  const double m = 48 * u, w = r.width() - 2 * m;
  double y = r.minY() + m;
  c.textBar(r.minX() + m, y, w * 0.55, std::max(1.0, 16 * u), {40, 40, 40});
  y += 30 * u;
  c.textBar(r.minX() + m, y, w * 0.35, std::max(0.8, 8 * u), kBodyText);
  y += 30 * u;
  // The chart: bars in the document's colours on a pale panel.
  const double chart = 170 * u;
  c.fillRect(ViewRect(r.minX() + m, y, w, chart), {244, 246, 250});
  for (int i = 0; i < 6; ++i) {
    const double h = chart * v.between(0.25, 0.85);
    const SimColour colour = kThemes[(look.variant + i) % kThemes.size()];
    // The bars stand 10 * u above the panel's foot and stay inside it: the tallest reaches 154.5 *
    // u of 170, and the sixth ends at 502 * u of the 504 between the margins.
    c.fillRect(ViewRect(r.minX() + m + (20 + i * 86) * u, y + chart - h - 10 * u, 52 * u, h),
               colour);
  }
  y += chart + 28 * u;
  const double columnWidth = (w - 30 * u) / 2;
  for (int column = 0; column < 2; ++column) {
    // The columns take what is left above the lower margin, so y must already be past the chart.
    const ViewRect text(r.minX() + m + column * (columnWidth + 30 * u), y, columnWidth,
                        r.maxY() - m - y);
    paragraphs(c, v, text, std::max(1.5, 17 * u), std::max(0.8, 6 * u), kBodyText);
  }
}

}  // namespace

void drawPdf(SimCanvas& c, const ViewRect& a, const SimWindowLook& look) {
  Variation v = variationOf(look, 4);
  c.fillRect(a, {150, 150, 153});
  double top = a.minY();
  if (a.height() > 100) {
    c.fillRect(ViewRect(a.minX(), top, a.width(), 36), kToolbar);
    hline(c, a.minX(), a.maxX(), top + 35, kSeparator);
    control(c, ViewRect(a.minX() + 12, top + 9, 24, 18));
    // The width test does not change within the loop: a window 240 wide or less gets none of these
    // three, a wider one all, from right to left.
    for (int i = 0; i < 3 && a.width() > 240; ++i)
      control(c, ViewRect(a.maxX() - 40 - i * 32, top + 9, 24, 18));
    top += 36;
  }
  double left = a.minX();
  if (a.width() >= 560) {
    const double w = 110;
    c.fillRect(ViewRect(left, top, w, a.maxY() - top), {226, 226, 228});
    vline(c, left + w - 1, top, a.maxY(), kSeparator);
    for (int i = 0; i < 4; ++i) {
      const ViewRect thumb(left + 23, top + 16 + i * 112, 64, 83);
      if (thumb.maxY() > a.maxY()) break;
      // The mark moves to the next thumbnail with each revision and wraps after four. It is 4
      // larger on each side and drawn first, so the white thumbnail leaves only a rim of it.
      if (i == static_cast<int>(look.revision % 4))
        c.fillRoundedRect(thumb.insetBy(-4, -4), 4, kAccent);
      c.fillRect(thumb, kWhite);
      for (int l = 0; l < 5; ++l)
        c.fillRect(ViewRect(thumb.minX() + 8, thumb.minY() + 10 + l * 12, 48 - l % 2 * 14, 2),
                   {190, 190, 190});
    }
    left += w;
  }
  const double availableWidth = a.maxX() - left - 40, availableHeight = a.maxY() - top - 36;
  // This return comes before the clip is set, so there is nothing to restore.
  if (availableWidth < 20 || availableHeight < 20) return;
  // The page is fitted by height first, then by width if that is too wide, always 1.294 times as
  // high as wide. In a space of 400 by 647 the first try is 500 wide, so it becomes 400 by 517.6.
  double h = availableHeight, w = h / 1.294;
  if (w > availableWidth) {
    w = availableWidth;
    h = w * 1.294;
  }
  const ViewRect page((left + a.maxX()) / 2 - w / 2, top + 18, w, h);
  const ViewRect previous = c.setClip(ViewRect(left, top, a.maxX() - left, a.maxY() - top));
  drawPage(c, page, v, look);
  c.restoreClip(previous);
}

}  // namespace brellow::sim_content
