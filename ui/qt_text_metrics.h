#pragma once

// Text measured with Qt's metrics of the packaged fonts (ui_fonts.h), so a layout made with it
// places exactly what the painters draw. Needs a QGuiApplication with the fonts installed.
// Main thread (it keeps the metrics of each font it was asked about).

#include <map>
#include <memory>

#include "platform/text_metrics.h"

class QFontMetricsF;

namespace brellow::ui {

class QtTextMetrics final : public TextMetrics {
 public:
  QtTextMetrics();
  ~QtTextMetrics() override;
  double width(std::string_view text, const FontSpec& font) const override;
  double lineHeight(const FontSpec& font) const override;

 private:
  const QFontMetricsF& metricsFor(const FontSpec& font) const;
  mutable std::map<std::pair<double, int>, std::unique_ptr<QFontMetricsF>> metrics_;
};

}  // namespace brellow::ui
