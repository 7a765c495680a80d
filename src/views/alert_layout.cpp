#include "views/alert_layout.h"

#include <algorithm>

#include "views/text_layout.h"

namespace brellow {

namespace {

constexpr double kShadowMargin = 16;
constexpr double kWidth = 260;
constexpr double kPadding = 20;
constexpr double kIconSide = 64;
constexpr double kIconBelow = 12, kTitleBelow = 8, kMessageBelow = 18;
constexpr double kButtonHeight = 24, kButtonGap = 8, kButtonRadius = 6;
constexpr double kCornerRadius = 12;
constexpr FontSpec kTitle{13, TextWeight::bold};
constexpr FontSpec kMessage{11};
constexpr FontSpec kButtonTitle{13};
const Shadow kShadow{16, 6, 0.25};

// Wrapped and centred lines; the height they take.
double centredText(Scene& scene, double x, double y, double width, const std::string& text,
                   const FontSpec& font, Paint paint, const TextMetrics& metrics) {
  const double lineHeight = metrics.lineHeight(font);
  const auto lines = wrapText(text, font, width, metrics);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double lineWidth = metrics.width(lines[i], font);
    scene.items.push_back(
        SceneText{ViewRect(x + (width - lineWidth) / 2, y + lineHeight * static_cast<double>(i),
                           lineWidth, lineHeight),
                  lines[i], font, paint});
  }
  return lineHeight * static_cast<double>(lines.size());
}

}  // namespace

AlertLayout layoutAlert(const AlertRequest& request, ImageRef appIcon, const TextMetrics& metrics,
                        Appearance appearance) {
  AlertLayout layout;
  Scene& scene = layout.scene;
  scene.appearance = appearance;
  const double x = kShadowMargin + kPadding, width = kWidth - 2 * kPadding;

  // The panel goes first; its height is known once the rest is placed.
  scene.items.push_back(SceneRect{});
  double y = kShadowMargin + kPadding;
  const ViewRect icon(x + (width - kIconSide) / 2, y, kIconSide, kIconSide);
  if (appIcon) {
    scene.items.push_back(SceneImage{icon, appIcon, 14, 1, {}, {}});
  } else {
    scene.items.push_back(
        SceneSymbol{icon, "square.3.layers.3d.down.right", kIconSide * 0.8, {ColourRole::accent}});
  }
  y += kIconSide + kIconBelow;
  AccessibleElement& alert = scene.accessible;
  alert = {.id = "alert",
           .role = AccessibleRole::alert,
           .name = request.title,
           .description = request.message};
  const auto text = [&](std::string id, const std::string& shown, const FontSpec& font) {
    const double height =
        centredText(scene, x, y, width, shown, font, {ColourRole::primary}, metrics);
    alert.children.push_back({.id = std::move(id),
                              .role = AccessibleRole::staticText,
                              .name = shown,
                              .rect = ViewRect(x, y, width, height)});
    y += height;
  };
  text("title", request.title, kTitle);
  if (!request.message.empty()) {
    y += kTitleBelow;
    text("message", request.message, kMessage);
  }
  y += kMessageBelow;

  const std::size_t count = request.buttons.size();
  layout.buttons.resize(count);
  if (count == 2) {
    const double half = (width - kButtonGap) / 2;
    layout.buttons[0] = ViewRect(x + half + kButtonGap, y, half, kButtonHeight);
    layout.buttons[1] = ViewRect(x, y, half, kButtonHeight);
    y += kButtonHeight;
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      layout.buttons[i] = ViewRect(x, y, width, kButtonHeight);
      y += kButtonHeight + (i + 1 < count ? kButtonGap : 0);
    }
  }
  const double lineHeight = metrics.lineHeight(kButtonTitle);
  for (std::size_t i = 0; i < count; ++i) {
    const ViewRect& rect = layout.buttons[i];
    const bool isDefault = i == 0;
    scene.items.push_back(SceneRect{
        rect,
        kButtonRadius,
        {isDefault ? ColourRole::accent : ColourRole::controlFill},
        isDefault ? std::nullopt : std::optional<Paint>(Paint{ColourRole::controlBorder})});
    const double titleWidth = metrics.width(request.buttons[i], kButtonTitle);
    scene.items.push_back(
        SceneText{ViewRect(rect.midX() - titleWidth / 2,
                           rect.minY() + (kButtonHeight - lineHeight) / 2, titleWidth, lineHeight),
                  request.buttons[i],
                  kButtonTitle,
                  {isDefault ? ColourRole::white : ColourRole::primary}});
    alert.children.push_back({.id = "button." + std::to_string(i),
                              .role = AccessibleRole::button,
                              .name = request.buttons[i],
                              .rect = rect,
                              .isPressable = true});
  }
  y += kPadding;

  layout.panel = ViewRect(kShadowMargin, kShadowMargin, kWidth, y - kShadowMargin);
  scene.items.front() = SceneRect{layout.panel,
                                  kCornerRadius,
                                  {ColourRole::alertBackground},
                                  Paint{ColourRole::controlBorder},
                                  kShadow};
  scene.size = {kWidth + 2 * kShadowMargin, y + kShadowMargin};
  alert.rect = layout.panel;
  return layout;
}

}  // namespace brellow
