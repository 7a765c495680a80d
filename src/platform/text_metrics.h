#pragma once

// How wide a text is and how tall its lines are in the system font, as the toolkit that draws
// it measures them. Layouts that wrap or truncate text (the settings window, alerts, menus)
// ask this, so what they compute is what the painter draws. The toolkit gives its own
// (ui/qt_text_metrics.h); a host without one measures by estimate (estimated_text_metrics.h).

#include <string_view>

namespace brellow {

enum class TextWeight { regular, medium, semibold, bold };

// The system font at a size in points.
struct FontSpec {
  double points = 13;
  TextWeight weight = TextWeight::regular;
  bool operator==(const FontSpec&) const = default;
};

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // The advance of `text` (UTF-8) on one line, in points.
  virtual double width(std::string_view text, const FontSpec& font) const = 0;
  // The distance from one line's top to the next line's top, in points.
  virtual double lineHeight(const FontSpec& font) const = 0;
};

}  // namespace brellow
