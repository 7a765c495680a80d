#pragma once

// The building blocks the settings window's tabs are laid out with (rows with a switch, cards,
// group boxes, tip boxes, buttons), and the platform's look they stand in for: the sizes of
// its controls and its text styles. Internal to the settings window's layout.
//
// Every block is a function of a position and a width that returns the height it takes. With
// `emit` off a block only measures (nothing is drawn or recorded), which is how a group box
// learns its height before drawing its background under its rows, and how rows scrolled out
// of view are skipped.
//
// What a block draws, it also tells a screen reader: every control is an element of the
// scene's accessible tree (its role follows from what it does), a text of its own is a static
// text, and a text that labels a control or a card is that element's name, not read twice.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings_window/settings_scene.h"

namespace brellow::settings_layout {

// The platform's text styles, in points.
inline constexpr FontSpec kBody{13};
inline constexpr FontSpec kHeadline{13, TextWeight::bold};
inline constexpr FontSpec kSubheadline{11};
inline constexpr FontSpec kCaption{10};
inline constexpr FontSpec kTitle2{17};

// The platform's controls, in points.
inline constexpr Size kSwitchSize{38, 22};
inline constexpr Size kSmallSwitchSize{32, 18};
inline constexpr double kSmallButtonHeight = 20;
inline constexpr double kSmallButtonPadding = 9;
inline constexpr double kButtonCornerRadius = 5;
inline constexpr double kGroupBoxPadding = 4;
inline constexpr double kGroupBoxCornerRadius = 8;
inline constexpr double kDefaultSpacing = 8;  // between the items of a row
inline constexpr double kPickerHeight = 22;

// The box a symbol of `points` takes when no frame is given.
inline double symbolSide(double points) {
  return points * 1.2;
}

enum class ButtonStyle { prominent, bordered };

struct Kit {
  SettingsScene& scene;
  const TextMetrics& metrics;
  AppLanguage language;
  double opacity = 1;  // dims everything emitted (a disabled row)
  bool emit = true;
  // Texts emitted are read as texts of their own; off while they label a control or a card.
  bool readsTexts = true;
  // Where accessible elements go: the scene's root, or the groups opened in it, by index.
  std::vector<std::size_t> openGroups{};
  std::map<std::string, int> accessibleIds{};  // how often each id was asked for

  std::string t(std::string_view zh, std::string_view en) const {
    return std::string(chooseText(language, zh, en));
  }
  double lineHeight(const FontSpec& font) const { return metrics.lineHeight(font); }
  double textWidth(std::string_view text, const FontSpec& font) const {
    return metrics.width(text, font);
  }
  Paint dimmed(Paint paint) const { return {paint.role, paint.opacity * opacity}; }

  // ---- Primitives (nothing happens with emit off).
  void fill(const ViewRect& rect, double cornerRadius, Paint paint,
            std::optional<Paint> stroke = std::nullopt,
            std::optional<Shadow> shadow = std::nullopt);
  void symbol(const ViewRect& box, std::string_view name, double points, Paint paint);
  void line(double x, double y, std::string text, const FontSpec& font, Paint paint);
  // A control and its accessible element (nothing with emit off), which the caller may name
  // better than its label does (a symbol button, a picker showing its choice).
  AccessibleElement* control(const ViewRect& rect, SettingsAction action, std::string label,
                             bool isOn = false, bool isEnabled = true, std::string tooltip = {});
  void record(std::string text);  // a text shown, for the texts list

  // ---- Accessibility (nothing happens with emit off).
  // Adds an element to the open group, its id made unique in the tree ("text", "text#2").
  AccessibleElement* accessible(AccessibleElement element);
  // A text read as `role`; its id the role's name unless given.
  void readText(AccessibleRole role, std::string text, const ViewRect& rect, std::string id = {});
  // Elements added until endGroup() are the group's children.
  void beginGroup(AccessibleElement group);
  void endGroup();
  // What is open now: the root or the innermost group.
  AccessibleElement& openGroup();
  // Runs `draw` with its texts unread, since they label an element; returns what it returns.
  double labelling(const std::function<double()>& draw);
  // A 1-point divider.
  void divider(double x, double y, double width, double dividerOpacity = 1);

  // ---- Text. The height taken.
  // Wrapped to `width`, with `lineSpacing` between lines.
  double paragraphHeight(std::string_view text, const FontSpec& font, double width,
                         double lineSpacing = 0) const;
  double paragraph(double x, double y, double width, std::string_view text, const FontSpec& font,
                   Paint paint, double lineSpacing = 0);
  // One line cut to `width` at the end ("…"), or in the middle when `middle`.
  double singleLine(double x, double y, double width, std::string_view text, const FontSpec& font,
                    Paint paint, bool middle = false);
  // A wrapped title read as a heading.
  double heading(double x, double y, double width, std::string_view text, const FontSpec& font,
                 Paint paint, std::string id = "heading");

  // ---- Controls. Each returns its width; `y` is its top.
  double buttonWidth(std::string_view title) const;
  double button(double x, double y, std::string_view title, ButtonStyle style,
                SettingsAction action);
  AccessibleElement* switchControl(const ViewRect& rect, bool on, bool enabled,
                                   SettingsAction action, std::string label);
};

// ---- Blocks. Each returns the height it takes.

// A group box: its background, then `content` laid out inside its padding (called twice, to
// measure and then to draw). `content(x, y, width)` returns the content's height.
using BlockContent = std::function<double(Kit& kit, double x, double y, double width)>;
double groupBox(Kit& kit, double x, double y, double width, const BlockContent& content);

// A row: an optional symbol (18 points in a 30-wide frame, accent), the title (14 points), a
// flexible space and a switch; `inset` on all sides.
double toggleRow(Kit& kit, double x, double y, double width, std::string_view icon,
                 std::string_view title, bool isOn, SettingsToggle toggle, double inset,
                 bool enabled = true);
// A row: the title (14) over its description (11, secondary), a flexible space and a small
// switch; `inset` on all sides.
double toggleRowWithDesc(Kit& kit, double x, double y, double width, std::string_view title,
                         std::string_view desc, bool isOn, SettingsToggle toggle, double inset,
                         bool enabled = true);

// A card stating one permission, inside a group box.
struct PermissionCard {
  std::string title{};
  std::string desc{};
  bool isEnabled = false;
  SettingsAction action{};
  std::optional<std::string> path{};     // a third line: a folder, cut in the middle
  std::optional<std::string> problem{};  // a fourth line, in orange: why it is not usable
  // The storage card's button, shown in every state; absent: "Grant" while not enabled.
  std::optional<std::string> alwaysButton{};
};
double permissionCard(Kit& kit, double x, double y, double width, const PermissionCard& card);

// A tinted box: a symbol (title-2 size, orange) and a wrapped text (subheadline, secondary,
// line spacing 4), inset 16, orange at 0.1 behind, corner radius 12.
double tipBox(Kit& kit, double x, double y, double width, std::string_view symbol,
              std::string_view text);

}  // namespace brellow::settings_layout
