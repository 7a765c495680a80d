#pragma once

// The text measurement a Platform gets when its host has no toolkit to ask: an estimate from
// the characters alone (Latin letters by rough class, Chinese characters a full em), for hosts
// that draw nothing. Stable across machines, close enough to place rows.

#include <string_view>

#include "platform/text_metrics.h"

namespace brellow {

class EstimatedTextMetrics final : public TextMetrics {
 public:
  static EstimatedTextMetrics& instance();
  double width(std::string_view text, const FontSpec& font) const override;
  double lineHeight(const FontSpec& font) const override;
};

}  // namespace brellow
