/*
 * Measures text with one QFontMetricsF per point size and weight, built on first request and kept
 * for later calls.
 */
#include "ui/qt_text_metrics.h"

#include <QFontMetricsF>
#include <QString>

#include "ui/scene_painter.h"
#include "ui/ui_fonts.h"

namespace brellow::ui {

QtTextMetrics::QtTextMetrics() = default;
// Defined here because the header only forward-declares QFontMetricsF, and destroying the
// unique_ptrs needs the whole type.
QtTextMetrics::~QtTextMetrics() = default;

const QFontMetricsF& QtTextMetrics::metricsFor(const FontSpec& font) const {
  auto& entry = metrics_[{font.points, static_cast<int>(font.weight)}];
  if (!entry) entry = std::make_unique<QFontMetricsF>(fontFor(font));
  return *entry;
}

double QtTextMetrics::width(std::string_view text, const FontSpec& font) const {
  return metricsFor(font).horizontalAdvance(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

double QtTextMetrics::lineHeight(const FontSpec& font) const {
  return metricsFor(font).height();
}

}  // namespace brellow::ui
