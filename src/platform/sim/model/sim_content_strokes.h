#pragma once

// What the drawings of window contents share: a deterministic stream of choices, the system's
// greys and accents, the themes a page or a note may take, and the strokes every kind is made
// of (rules, toolbar controls, chevrons, ragged paragraphs of greyed text).

#include <array>
#include <cstdint>

#include "platform/sim/model/sim_canvas.h"
#include "platform/sim/model/sim_window_image.h"

namespace brellow::sim_content {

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

inline Variation variationOf(const SimWindowLook& look, std::uint32_t salt = 0) {
  return Variation((std::uint64_t{look.variant} << 32) ^ (std::uint64_t{look.revision} << 8) ^
                   salt);
}

inline constexpr SimColour kWhite{255, 255, 255};
inline constexpr SimColour kToolbar{242, 242, 242};
inline constexpr SimColour kSeparator{218, 218, 218};
inline constexpr SimColour kSidebar{234, 234, 237};
inline constexpr SimColour kSelection{212, 212, 216};
inline constexpr SimColour kBodyText{150, 150, 150};
inline constexpr SimColour kStrongText{72, 72, 72};
inline constexpr SimColour kControlRim{206, 206, 206};
inline constexpr SimColour kIcon{128, 128, 128};
inline constexpr SimColour kAccent{0, 122, 255};

// The colours a web page, a list or a drawing may be themed in.
inline constexpr std::array<SimColour, 5> kThemes = {
    SimColour{0, 113, 227}, SimColour{232, 96, 28}, SimColour{46, 160, 90}, SimColour{142, 68, 173},
    SimColour{214, 48, 64}};
inline SimColour themeOf(const SimWindowLook& look) {
  return kThemes[look.variant % kThemes.size()];
}

// Sticky notes: the note and its (darker) title bar.
struct NoteColours {
  SimColour note, bar;
};
inline constexpr std::array<NoteColours, 5> kNotes = {
    NoteColours{{254, 244, 156}, {250, 230, 104}}, NoteColours{{200, 241, 178}, {176, 226, 148}},
    NoteColours{{255, 206, 222}, {250, 180, 204}}, NoteColours{{192, 226, 255}, {164, 208, 250}},
    NoteColours{{225, 208, 255}, {206, 184, 250}}};
inline NoteColours noteOf(const SimWindowLook& look) {
  return kNotes[look.variant % kNotes.size()];
}

inline void hline(SimCanvas& c, double x0, double x1, double y, SimColour colour) {
  c.fillRect(ViewRect(x0, y, x1 - x0, 1), colour);
}
inline void vline(SimCanvas& c, double x, double y0, double y1, SimColour colour) {
  c.fillRect(ViewRect(x, y0, 1, y1 - y0), colour);
}

// A small control of a toolbar: a rounded box with a rim.
inline void control(SimCanvas& c, const ViewRect& r, SimColour fill = kWhite) {
  c.fillRoundedRect(r, 5, kControlRim);
  c.fillRoundedRect(r.insetBy(0.75, 0.75), 4.25, fill);
}

// A toolbar chevron pointing left (-1) or right (+1).
inline void chevron(SimCanvas& c, double x, double y, int direction, SimColour colour) {
  const double d = 4.0 * direction;  // the tip is at x + d
  c.line({x - d, y - 6}, {x + d, y}, 1.8, colour);
  c.line({x + d, y}, {x - d, y + 6}, 1.8, colour);
}

// Lines of a paragraph from `y`: full-ish lines and a shorter last one. Returns the next y.
inline double paragraph(SimCanvas& c, Variation& v, double x, double y, double width, double bottom,
                        int lines, double pitch, double bar, SimColour colour) {
  for (int i = 0; i < lines && y + bar <= bottom; ++i, y += pitch) {
    const double share = i + 1 == lines ? v.between(0.25, 0.7) : v.between(0.86, 1.0);
    c.textBar(x, y, width * share, bar, colour);
  }
  return y;
}

// Paragraphs filling `area` with a blank line between them.
inline void paragraphs(SimCanvas& c, Variation& v, const ViewRect& area, double pitch, double bar,
                       SimColour colour) {
  double y = area.minY();
  while (y + bar <= area.maxY()) {
    y = paragraph(c, v, area.minX(), y, area.width(), area.maxY(), 2 + v.below(4), pitch, bar,
                  colour);
    y += pitch;
  }
}

}  // namespace brellow::sim_content
