#include "platform/sim/model/sim_window_contents.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace brellow {

namespace {

// A deterministic stream of numbers (splitmix64): the same look draws the same lines.
class Variation {
 public:
  explicit Variation(std::uint64_t seed)
      : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  double between(double a, double b) { return a + (b - a) * unit(); }
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

Variation variationOf(const SimWindowLook& look, std::uint32_t salt = 0) {
  return Variation((std::uint64_t{look.variant} << 32) ^ (std::uint64_t{look.revision} << 8) ^
                   salt);
}

constexpr SimColour kWhite{255, 255, 255};
constexpr SimColour kToolbar{242, 242, 242};
constexpr SimColour kSeparator{218, 218, 218};
constexpr SimColour kSidebar{234, 234, 237};
constexpr SimColour kSelection{212, 212, 216};
constexpr SimColour kBodyText{150, 150, 150};
constexpr SimColour kStrongText{72, 72, 72};
constexpr SimColour kControlRim{206, 206, 206};
constexpr SimColour kIcon{128, 128, 128};
constexpr SimColour kAccent{0, 122, 255};

// The colours a web page, a list or a drawing may be themed in.
constexpr std::array<SimColour, 5> kThemes = {SimColour{0, 113, 227}, SimColour{232, 96, 28},
                                              SimColour{46, 160, 90}, SimColour{142, 68, 173},
                                              SimColour{214, 48, 64}};
SimColour themeOf(const SimWindowLook& look) {
  return kThemes[look.variant % kThemes.size()];
}

// Sticky notes: the note and its (darker) title bar.
struct NoteColours {
  SimColour note, bar;
};
constexpr std::array<NoteColours, 5> kNotes = {
    NoteColours{{254, 244, 156}, {250, 230, 104}}, NoteColours{{200, 241, 178}, {176, 226, 148}},
    NoteColours{{255, 206, 222}, {250, 180, 204}}, NoteColours{{192, 226, 255}, {164, 208, 250}},
    NoteColours{{225, 208, 255}, {206, 184, 250}}};
NoteColours noteOf(const SimWindowLook& look) {
  return kNotes[look.variant % kNotes.size()];
}

void hline(SimCanvas& c, double x0, double x1, double y, SimColour colour) {
  c.fillRect(ViewRect(x0, y, x1 - x0, 1), colour);
}
void vline(SimCanvas& c, double x, double y0, double y1, SimColour colour) {
  c.fillRect(ViewRect(x, y0, 1, y1 - y0), colour);
}

// A small control of a toolbar: a rounded box with a rim.
void control(SimCanvas& c, const ViewRect& r, SimColour fill = kWhite) {
  c.fillRoundedRect(r, 5, kControlRim);
  c.fillRoundedRect(r.insetBy(0.75, 0.75), 4.25, fill);
}

// A toolbar chevron pointing left (-1) or right (+1).
void chevron(SimCanvas& c, double x, double y, int direction, SimColour colour) {
  const double d = 4.0 * direction;  // the tip is at x + d
  c.line({x - d, y - 6}, {x + d, y}, 1.8, colour);
  c.line({x + d, y}, {x - d, y + 6}, 1.8, colour);
}

// Lines of a paragraph from `y`: full-ish lines and a shorter last one. Returns the next y.
double paragraph(SimCanvas& c, Variation& v, double x, double y, double width, double bottom,
                 int lines, double pitch, double bar, SimColour colour) {
  for (int i = 0; i < lines && y + bar <= bottom; ++i, y += pitch) {
    const double share = i + 1 == lines ? v.between(0.25, 0.7) : v.between(0.86, 1.0);
    c.textBar(x, y, width * share, bar, colour);
  }
  return y;
}

// Paragraphs filling `area` with a blank line between them.
void paragraphs(SimCanvas& c, Variation& v, const ViewRect& area, double pitch, double bar,
                SimColour colour) {
  double y = area.minY();
  while (y + bar <= area.maxY()) {
    y = paragraph(c, v, area.minX(), y, area.width(), area.maxY(), 2 + v.below(4), pitch, bar,
                  colour);
    y += pitch;
  }
}

// ---- A text document: the format bar, then a white page of ragged lines (a letter's
// addresses, its greeting, paragraphs and a signature).
void drawText(SimCanvas& c, const ViewRect& a, const SimWindowLook& look) {
  Variation v = variationOf(look, 1);
  c.fillRect(a, kWhite);
  double top = a.minY();
  if (a.height() > 90 && a.width() > 160) {
    c.fillRect(ViewRect(a.minX(), top, a.width(), 30), kToolbar);
    hline(c, a.minX(), a.maxX(), top + 29, kSeparator);
    double x = a.minX() + 10;
    const double widths[] = {72, 36, 0, 20, 20, 20, 0, 20, 20, 20, 20, 0, 26};
    for (double w : widths) {
      if (w == 0) {
        x += 8;
        continue;
      }
      if (x + w > a.maxX() - 8) break;
      control(c, ViewRect(x, top + 7, w, 16));
      c.textBar(x + 5, top + 13, std::max(4.0, w - 14), 4, kIcon);
      x += w + 4;
    }
    top += 30;
  }
  const double margin = a.width() > 300 ? 36 : 10;
  const ViewRect page(a.minX() + margin, top + (a.height() > 200 ? 26 : 8), a.width() - 2 * margin,
                      0);
  const double pitch = 15, bar = 5;
  const double bottom = a.maxY() - 10;
  double y = page.minY();
  // The sender's address on the right, the date, the greeting.
  for (int i = 0; i < 3 && y + bar <= bottom; ++i, y += pitch) {
    const double w = page.width() * v.between(0.18, 0.28);
    c.textBar(page.maxX() - w, y, w, bar, kBodyText);
  }
  y += pitch;
  if (y + bar <= bottom) c.textBar(page.minX(), y, page.width() * 0.22, bar, kStrongText);
  y += 2 * pitch;
  while (y + bar <= bottom - 3 * pitch) {
    y = paragraph(c, v, page.minX(), y, page.width(), bottom - 3 * pitch, 2 + v.below(4), pitch,
                  bar, kBodyText);
    y += pitch;
  }
  // The signature, in ink.
  if (y + 12 <= bottom) {
    const SimColour ink{36, 62, 150};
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
    const double fieldWidth = std::clamp(a.width() * 0.5, 80.0, 520.0);
    const double fx = std::max(a.minX() + 62, a.midX() - fieldWidth / 2);
    const double fw = std::min(fieldWidth, a.maxX() - 16 - fx);
    if (fw > 30) {
      c.fillRoundedRect(ViewRect(fx, top + 7, fw, 24), 7, {226, 226, 229});
      const double url = std::min(fw - 30, fieldWidth * 0.45);
      c.fillRoundedRect(ViewRect(fx + fw / 2 - url / 2 - 12, top + 15, 7, 8), 1.5, kIcon);
      c.textBar(fx + fw / 2 - url / 2, top + 16.5, url, 5, {110, 110, 110});
    }
    if (a.width() > 360) {
      c.fillRect(ViewRect(a.maxX() - 28, top + 18, 12, 2), kIcon);
      c.fillRect(ViewRect(a.maxX() - 23, top + 13, 2, 12), kIcon);
    }
    top += 38;
  }
  const ViewRect page(a.minX(), top, a.width(), a.maxY() - top);
  const ViewRect previous = c.setClip(page);
  // The page scrolls a little with each revision.
  double y = page.minY() - (look.revision % 4) * 18.0;
  const double margin = std::min(40.0, page.width() * 0.06);
  // The site's bar: its logo and its menu.
  c.fillRect(ViewRect(page.minX(), y, page.width(), 34), {250, 250, 250});
  c.fillCircle({page.minX() + margin + 8, y + 17}, 8, theme);
  c.textBar(page.minX() + margin + 22, y + 14, 46, 6, kStrongText);
  for (int i = 0; i < 4; ++i) {
    const double x = page.maxX() - margin - (i + 1) * 56;
    if (x > page.minX() + margin + 90) c.textBar(x, y + 15, 40, 4.5, kIcon);
  }
  hline(c, page.minX(), page.maxX(), y + 33, {230, 230, 230});
  y += 34;
  // The header picture: the theme's sky, a sun, hills, the headline.
  const double hero = std::clamp(page.height() * 0.36, 40.0, 300.0);
  const ViewRect header(page.minX(), y, page.width(), hero);
  const ViewRect inner = c.setClip(header);
  c.fillVerticalGradient(header, theme.mixed(kWhite, 0.45), theme);
  c.fillCircle({header.minX() + header.width() * 0.78, header.minY() + hero * 0.38}, hero * 0.2,
               {255, 255, 255, 90});
  const SimColour hill = theme.mixed({0, 0, 0}, 0.3);
  c.fillCircle({header.minX() + header.width() * 0.25, header.maxY() + hero * 0.55}, hero * 0.9,
               hill);
  c.fillCircle({header.minX() + header.width() * 0.8, header.maxY() + hero * 0.8}, hero * 1.05,
               theme.mixed({0, 0, 0}, 0.45));
  const double hx = header.minX() + margin;
  c.textBar(hx, header.minY() + hero * 0.28, header.width() * 0.42, std::max(4.0, hero * 0.09),
            kWhite);
  c.textBar(hx, header.minY() + hero * 0.48, header.width() * 0.3, std::max(3.0, hero * 0.045),
            {255, 255, 255, 200});
  c.fillRoundedRect(ViewRect(hx, header.minY() + hero * 0.64, std::min(96.0, page.width() * 0.2),
                             std::max(6.0, hero * 0.12)),
                    std::max(3.0, hero * 0.06), kWhite);
  c.restoreClip(inner);
  y += hero + 24;
  // Rows of stories in columns, each under its picture, down to the end of the page.
  const int columns = page.width() > 700 ? 3 : page.width() > 380 ? 2 : 1;
  const double gap = 24;
  const double columnWidth = (page.width() - 2 * margin - (columns - 1) * gap) / columns;
  const double picture = std::min(90.0, columnWidth * 0.5);
  for (int row = 0; y < page.maxY(); ++row) {
    for (int i = 0; i < columns; ++i) {
      const double x = page.minX() + margin + i * (columnWidth + gap);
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
  if (a.width() >= 360) {
    const double w = std::min(200.0, a.width() * 0.22);
    c.fillRect(ViewRect(x, a.minY(), w, a.height()), kSidebar);
    vline(c, x + w - 1, a.minY(), a.maxY(), kSeparator);
    double y = a.minY() + 14;
    c.textBar(x + 14, y, w * 0.35, 4, {170, 170, 170});
    y += 16;
    for (int i = 0; i < 6 && y + 20 <= a.maxY(); ++i, y += 24) {
      if (i == 1) c.fillRoundedRect(ViewRect(x + 8, y - 2, w - 16, 22), 5, kSelection);
      c.fillCircle({x + 22, y + 9}, 5, accent);
      c.textBar(x + 34, y + 6.5, (w - 52) * v.between(0.45, 0.9), 5, {96, 96, 96});
    }
    x += w;
  }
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
  if (dw <= 20) return;
  c.textBar(dx + dw / 2 - 40, a.minY() + 12, 80, 4, {180, 180, 180});
  c.textBar(dx, a.minY() + 32, dw * 0.5, 10, kStrongText);
  paragraphs(c, v, ViewRect(dx, a.minY() + 58, dw, a.height() - 70), 16, 5, kBodyText);
}

// ---- A PDF page on the viewer's grey, with page thumbnails at the side: a title, a chart
// and two columns of text.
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
    c.fillRect(ViewRect(r.minX() + m + (20 + i * 86) * u, y + chart - h - 10 * u, 52 * u, h),
               colour);
  }
  y += chart + 28 * u;
  const double columnWidth = (w - 30 * u) / 2;
  for (int column = 0; column < 2; ++column) {
    const ViewRect text(r.minX() + m + column * (columnWidth + 30 * u), y, columnWidth,
                        r.maxY() - m - y);
    paragraphs(c, v, text, std::max(1.5, 17 * u), std::max(0.8, 6 * u), kBodyText);
  }
}

void drawPdf(SimCanvas& c, const ViewRect& a, const SimWindowLook& look) {
  Variation v = variationOf(look, 4);
  c.fillRect(a, {150, 150, 153});
  double top = a.minY();
  if (a.height() > 100) {
    c.fillRect(ViewRect(a.minX(), top, a.width(), 36), kToolbar);
    hline(c, a.minX(), a.maxX(), top + 35, kSeparator);
    control(c, ViewRect(a.minX() + 12, top + 9, 24, 18));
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
  if (availableWidth < 20 || availableHeight < 20) return;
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

// ---- A drawing: a landscape with the sun, hills, a house and trees, beside a tool strip.
void drawPicture(SimCanvas& c, const ViewRect& a, const SimWindowLook& look) {
  ViewRect canvas = a;
  if (a.width() >= 320 && a.height() >= 200) {
    c.fillRect(ViewRect(a.minX(), a.minY(), 44, a.height()), kSidebar);
    vline(c, a.minX() + 43, a.minY(), a.maxY(), kSeparator);
    for (int i = 0; i < 6; ++i) {
      const double y = a.minY() + 22 + i * 36;
      if (y + 12 > a.maxY()) break;
      c.fillCircle({a.minX() + 22, y}, 11, i == 1 ? kAccent : SimColour{210, 210, 214});
      c.fillCircle({a.minX() + 22, y}, 4, i == 1 ? kWhite : SimColour{120, 120, 124});
    }
    canvas = ViewRect(a.minX() + 44, a.minY(), a.width() - 44, a.height());
  }
  const ViewRect previous = c.setClip(canvas);
  const bool dusk = look.variant % 2 == 1;
  const double w = canvas.width(), h = canvas.height(), x = canvas.minX(), y = canvas.minY();
  c.fillVerticalGradient(canvas, dusk ? SimColour{255, 150, 96} : SimColour{118, 190, 246},
                         dusk ? SimColour{255, 214, 150} : SimColour{214, 238, 255});
  const double sunX = x + w * (0.62 + 0.06 * (look.revision % 4)), sunR = std::min(w, h) * 0.1;
  c.fillCircle({sunX, y + h * 0.3}, sunR * 1.4, {255, 236, 140, 90});
  c.fillCircle({sunX, y + h * 0.3}, sunR, {255, 204, 0});
  c.fillCircle({x + w * 0.2, y + h * 1.35}, h * 0.75, {96, 172, 84});
  c.fillCircle({x + w * 0.85, y + h * 1.5}, h * 0.85, {70, 148, 72});
  // The house.
  const double hx = x + w * 0.3, hy = y + h * 0.55, hw = w * 0.16, hh = h * 0.18;
  c.fillRect(ViewRect(hx, hy, hw, hh), {236, 226, 206});
  const double roof = std::max(1.0, hw * 0.12);
  c.line({hx - hw * 0.08, hy + roof * 0.3}, {hx + hw / 2, hy - hh * 0.55}, roof, {190, 64, 52});
  c.line({hx + hw / 2, hy - hh * 0.55}, {hx + hw * 1.08, hy + roof * 0.3}, roof, {190, 64, 52});
  c.fillRect(ViewRect(hx + hw * 0.4, hy + hh * 0.45, hw * 0.2, hh * 0.55), {120, 80, 52});
  c.fillRect(ViewRect(hx + hw * 0.1, hy + hh * 0.2, hw * 0.2, hh * 0.22), {150, 200, 240});
  // Trees.
  for (int i = 0; i < 3; ++i) {
    const double tx = x + w * (0.58 + i * 0.11), ty = y + h * (0.6 + (i % 2) * 0.05);
    const double r = std::min(w, h) * 0.06;
    c.fillRect(ViewRect(tx - r * 0.15, ty, r * 0.3, r * 1.5), {110, 76, 48});
    c.fillCircle({tx, ty}, r, {40, 120, 60});
  }
  c.restoreClip(previous);
}

// ---- A calculator: the display's number in segments and the grid of keys.
// The seven segments (a to g) of each digit.
constexpr std::array<std::uint8_t, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                    0x6D, 0x7D, 0x07, 0x7F, 0x6F};
void digit(SimCanvas& c, double x, double y, double w, double h, int d, double stroke,
           SimColour colour) {
  const std::uint8_t s = kSegments[static_cast<std::size_t>(d % 10)];
  const ViewPoint tl{x, y}, tr{x + w, y}, ml{x, y + h / 2}, mr{x + w, y + h / 2}, bl{x, y + h},
      br{x + w, y + h};
  const std::pair<ViewPoint, ViewPoint> segments[] = {{tl, tr}, {tr, mr}, {mr, br}, {bl, br},
                                                      {ml, bl}, {tl, ml}, {ml, mr}};
  for (int i = 0; i < 7; ++i)
    if (s & (1 << i)) c.line(segments[i].first, segments[i].second, stroke, colour);
}

void drawCalculator(SimCanvas& c, const ViewRect& a, const SimWindowLook& look) {
  Variation v = variationOf(look, 6);
  const SimColour body{40, 40, 42};
  c.fillRect(a, body);
  const double display = std::min(a.height() * 0.26, 110.0);
  // The number, right-aligned.
  const int digits = 3 + v.below(4);
  const double dh = display * 0.5, dw = dh * 0.5, gap = dw * 0.45;
  const double stroke = std::max(1.0, dh * 0.09);
  double dx = a.maxX() - 16 - dw;
  for (int i = 0; i < digits && dx > a.minX() + 8; ++i, dx -= dw + gap)
    digit(c, dx, a.minY() + display - dh - 12, dw, dh, v.below(10), stroke, kWhite);
  // Keys: 4 × 5, the operators down the right in orange, the functions on top in light grey.
  const ViewRect keys(a.minX(), a.minY() + display, a.width(), a.height() - display);
  const double kw = keys.width() / 4, kh = keys.height() / 5;
  const SimColour function{96, 96, 98}, number{124, 124, 127}, operation{255, 159, 10};
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (row == 4 && column == 1) continue;  // "0" takes two keys
      const double width = row == 4 && column == 0 ? 2 * kw : kw;
      const ViewRect key(keys.minX() + column * kw + 0.5, keys.minY() + row * kh + 0.5, width - 1,
                         kh - 1);
      const SimColour fill = column == 3 ? operation : row == 0 ? function : number;
      c.fillRect(key, fill);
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
          c.fillRect(ViewRect(mx - g, my - t / 2, 2 * g, t), kWhite);
          if (row == 3) c.fillRect(ViewRect(mx - t / 2, my - g, t, 2 * g), kWhite);
        }
      } else if (row == 0) {
        c.textBar(mx - g, my - t / 2, 2 * g, t, {30, 30, 30});
      } else if (row == 4 && column == 2) {
        c.fillCircle({mx, my + g * 0.6}, t, kWhite);
      } else {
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
  const SimColour ink = colours.note.mixed({50, 45, 30}, 0.62);
  const double margin = std::min(10.0, a.width() * 0.1);
  const double width = a.width() - 2 * margin;
  int lines = 0;
  for (double y = a.minY() + 9; y + 5 <= a.maxY() - 4; y += 13, ++lines) {
    // A short list: each line a few words, one crossed off now and then.
    const double w = width * v.between(0.35, 0.95);
    c.textBar(a.minX() + margin, y, w, 5, ink);
    if (lines > 6 + static_cast<int>(look.revision)) break;
  }
}

// ---- A file browser: the sidebar of places, a toolbar, a grid of folders and documents.
void fileIcon(SimCanvas& c, double cx, double top, int kind, const SimWindowLook& look) {
  switch (kind) {
    case 0:  // a folder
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
      const SimColour tint =
          kThemes[(look.variant + static_cast<std::uint32_t>(cx)) % kThemes.size()];
      c.fillRect(ViewRect(cx - 25, top + 6, 50, 38), {200, 200, 204});
      c.fillVerticalGradient(ViewRect(cx - 24, top + 7, 48, 36), tint.mixed(kWhite, 0.5), tint);
      c.fillCircle({cx + 10, top + 16}, 5, {255, 220, 90});
      break;
    }
  }
}

void drawFiles(SimCanvas& c, const ViewRect& a, const SimWindowLook& look) {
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
        if (section == 0 && i == 1)
          c.fillRoundedRect(ViewRect(left + 6, y - 3, w - 12, 20), 5, kSelection);
        c.fillRoundedRect(ViewRect(left + 14, y + 1, 13, 11), 2.5, kAccent);
        c.textBar(left + 34, y + 4.5, (w - 50) * v.between(0.4, 0.85), 5, {96, 96, 96});
      }
      y += 10;
    }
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
      if (x > left + 140) control(c, ViewRect(x, top + 10, 18, 18), i == 3 ? kSelection : kWhite);
    }
    top += 38;
  }
  const double cell = 96;
  const int columns = std::max(1, static_cast<int>((a.maxX() - left - 16) / cell));
  const double x0 = left + 8 + ((a.maxX() - left - 16) - columns * cell) / 2;
  int item = 0;
  for (double y = top + 12; y + 50 <= a.maxY(); y += 92) {
    for (int column = 0; column < columns; ++column, ++item) {
      const double cx = x0 + column * cell + cell / 2;
      const int kind = v.below(10) < 6 ? 0 : 1 + v.below(2);
      fileIcon(c, cx, y, kind, look);
      const double name = v.between(36, 70);
      c.textBar(cx - name / 2, y + 56, name, 5, {96, 96, 96});
    }
  }
}

}  // namespace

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
  static constexpr Drawing kDrawings[] = {drawText,    drawWeb,        drawList,   drawPdf,
                                          drawPicture, drawCalculator, drawSticky, drawFiles};
  static_assert(std::size(kDrawings) == static_cast<std::size_t>(SimWindowContent::files) + 1);
  const auto kind = static_cast<std::size_t>(look.content);
  if (kind >= std::size(kDrawings)) return;
  const ViewRect previous = canvas.setClip(area);
  kDrawings[kind](canvas, area, look);
  canvas.restoreClip(previous);
}

}  // namespace brellow
