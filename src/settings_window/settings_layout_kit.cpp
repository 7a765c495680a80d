/*
 * Builds the settings window's content as scene items, and beside them the clickable controls, the
 * plain texts and the accessibility tree. Layout and drawing share one path: the blocks and text
 * functions compute and return their height in any case, but append to the scene only while `emit`
 * is set, so a caller can measure by running the same code with it off. Larger blocks are composed
 * of the primitives, which apply the kit's opacity. Groups opened in the tree must be closed in
 * the same order, and `labelling` keeps texts out of the tree when a control or group already
 * speaks for them.
 */
#include "settings_window/settings_layout_kit.h"

#include <algorithm>
#include <utility>

#include "views/text_layout.h"

namespace brellow::settings_layout {

namespace {

constexpr FontSpec kRowTitle{14};
constexpr FontSpec kRowDesc{11};
constexpr FontSpec kButtonTitle{11};
constexpr double kIconFrame = 30;
constexpr double kIconPoints = 18;
constexpr double kCardIconFrame = 32;
constexpr double kCardIconPoints = 24;
// The switch's knob sits this far inside its track.
constexpr double kKnobInset = 2;
const Shadow kKnobShadow{1, 0.5, 0.3};

double centred(double top, double height, double itemHeight) {
  return top + (height - itemHeight) / 2;
}

// The role also decides how Kit::control presents `isOn`. Kinds not listed, such as adding to the
// blacklist, are plain buttons.
AccessibleRole roleOf(const SettingsAction& action) {
  using Kind = SettingsAction::Kind;
  switch (action.kind) {
    case Kind::selectTab:
      return AccessibleRole::tab;
    case Kind::toggle:
      return AccessibleRole::toggle;
    case Kind::openLanguageMenu:
      return AccessibleRole::popUpButton;
    case Kind::chooseLanguage:
      return AccessibleRole::menuItem;
    case Kind::visitWebsite:
      return AccessibleRole::link;
    default:
      return AccessibleRole::button;
  }
}

}  // namespace

// ---- Primitives.

void Kit::fill(const ViewRect& rect, double cornerRadius, Paint paint, std::optional<Paint> stroke,
               std::optional<Shadow> shadow) {
  if (!emit) return;
  // The stroke and shadow are the function's own copies, so dimming them leaves the caller's
  // values, such as the shared knob shadow, untouched.
  if (stroke) stroke = dimmed(*stroke);
  if (shadow) shadow->opacity *= opacity;
  scene.items.push_back(SceneRect{rect, cornerRadius, dimmed(paint), stroke, shadow});
}

void Kit::symbol(const ViewRect& box, std::string_view name, double points, Paint paint) {
  if (!emit) return;
  scene.items.push_back(SceneSymbol{box, std::string(name), points, dimmed(paint)});
}

void Kit::line(double x, double y, std::string text, const FontSpec& font, Paint paint) {
  if (!emit) return;
  // Measured before the text is moved into the item. The width is the text's own: nothing here
  // wraps, cuts or records it.
  const double width = textWidth(text, font);
  scene.items.push_back(
      SceneText{ViewRect(x, y, width, lineHeight(font)), std::move(text), font, dimmed(paint)});
}

// Adds one control twice: to the accessibility tree and to the scene's controls. The result is
// null while measuring, so callers that want to amend the element must check it.
AccessibleElement* Kit::control(const ViewRect& rect, SettingsAction action, std::string label,
                                bool isOn, bool isEnabled, std::string tooltip) {
  if (!emit) return nullptr;
  // A symbol button is named by its tooltip.
  AccessibleElement element{.id = accessibleId(action),
                            .role = roleOf(action),
                            .name = tooltip.empty() ? label : tooltip,
                            .rect = rect,
                            .isEnabled = isEnabled,
                            .isPressable = true};
  // `isOn` means checked for a toggle or menu item and selected for a tab; only a toggle also gets
  // a spoken value. For other roles it reaches the scene's control but not the tree.
  switch (element.role) {
    case AccessibleRole::toggle:
      element.isChecked = isOn;
      element.value = isOn ? t("开", "On") : t("关", "Off");
      break;
    case AccessibleRole::tab:
      element.isSelected = isOn;
      break;
    case AccessibleRole::menuItem:
      element.isChecked = isOn;
      break;
    default:
      break;
  }
  AccessibleElement* added = accessible(std::move(element));
  // Uses the id as it stands in the tree, which may have gained a suffix, so that two controls
  // with the same action id remain distinct. The action is copied here because it is moved into
  // the control further down.
  scene.accessibleActions.emplace_back(added->id, action);

  SettingsControl& c = scene.controls.emplace_back();
  c.rect = rect;
  c.action = std::move(action);
  c.label = std::move(label);
  c.isOn = isOn;
  c.isEnabled = isEnabled;
  c.tooltip = std::move(tooltip);
  return added;
}

void Kit::record(std::string text) {
  // Paragraphs and single lines pass their whole text here, once, even when it is drawn in several
  // lines or cut short.
  if (emit) scene.texts.push_back(std::move(text));
}

// ---- Accessibility.

AccessibleElement& Kit::openGroup() {
  // Walks down from the root by child index. Stored pointers would not do, since adding a child
  // can reallocate a vector and move the elements in it.
  AccessibleElement* group = &scene.accessible;
  for (std::size_t index : openGroups) group = &group->children[index];
  return *group;
}

AccessibleElement* Kit::accessible(AccessibleElement element) {
  if (!emit) return nullptr;
  // Repeated ids are numbered from the second on: "x", "x#2", "x#3". The count is kept under the
  // id without its suffix.
  const int seen = accessibleIds[element.id]++;
  if (seen > 0) element.id += "#" + std::to_string(seen + 1);
  std::vector<AccessibleElement>& children = openGroup().children;
  children.push_back(std::move(element));
  // Points into the vector, so it holds only until another child is added to the same group; use
  // it at once.
  return &children.back();
}

void Kit::readText(AccessibleRole role, std::string text, const ViewRect& rect, std::string id) {
  // Texts without an id of their own share their role's name, and `accessible` tells them apart by
  // suffix.
  accessible({.id = id.empty() ? std::string(rawValue(role)) : std::move(id),
              .role = role,
              .name = std::move(text),
              .rect = rect});
}

void Kit::beginGroup(AccessibleElement group) {
  if (!emit) return;
  // The parent is taken before the group is added. Adding grows the parent's children but does not
  // move the parent, so the last index is the new group's.
  AccessibleElement& parent = openGroup();
  accessible(std::move(group));
  openGroups.push_back(parent.children.size() - 1);
}

void Kit::endGroup() {
  // Nothing was pushed while measuring, so nothing is popped then.
  if (emit) openGroups.pop_back();
}

double Kit::labelling(const std::function<double()>& draw) {
  // Restores the earlier value instead of plain true, so a call nested in another leaves the outer
  // one still silent.
  const bool reads = std::exchange(readsTexts, false);
  const double result = draw();
  readsTexts = reads;
  return result;
}

void Kit::divider(double x, double y, double width, double dividerOpacity) {
  fill(ViewRect(x, y, width, 1), 0, {ColourRole::separator, dividerOpacity});
}

// ---- Text.

double Kit::paragraphHeight(std::string_view text, const FontSpec& font, double width,
                            double lineSpacing) const {
  const auto lines = wrapText(text, font, width, metrics);
  const double n = static_cast<double>(lines.size());
  // Spacing lies between lines only: three lines of 14 with a spacing of 4 take 3 * 14 + 2 * 4 =
  // 50. This must agree with the height paragraph returns, since blocks measure with one and draw
  // with the other.
  return n * lineHeight(font) + (n - 1) * lineSpacing;
}

double Kit::paragraph(double x, double y, double width, std::string_view text, const FontSpec& font,
                      Paint paint, double lineSpacing) {
  const auto lines = wrapText(text, font, width, metrics);
  // For the same three lines the step is 18, so they start at y, y + 18 and y + 36, and the last
  // ends at y + 50.
  const double step = lineHeight(font) + lineSpacing;
  const double n = static_cast<double>(lines.size());
  const double height = n * lineHeight(font) + (n - 1) * lineSpacing;
  if (emit) {
    record(std::string(text));
    for (std::size_t i = 0; i < lines.size(); ++i)
      line(x, y + step * static_cast<double>(i), lines[i], font, paint);
    // The paragraph is one element in the tree however many lines it wraps to.
    if (readsTexts) readText(AccessibleRole::staticText, std::string(text), {x, y, width, height});
  }
  return height;
}

double Kit::heading(double x, double y, double width, std::string_view text, const FontSpec& font,
                    Paint paint, std::string id) {
  // The inner paragraph is silenced so that the text is read once, as a heading and not also as
  // static text. The heading itself is added even inside an outer `labelling`, because readText
  // does not look at that flag.
  const double height = labelling([&] { return paragraph(x, y, width, text, font, paint); });
  readText(AccessibleRole::heading, std::string(text), {x, y, width, height}, std::move(id));
  return height;
}

double Kit::singleLine(double x, double y, double width, std::string_view text,
                       const FontSpec& font, Paint paint, bool middle) {
  if (emit) {
    record(std::string(text));
    std::string shown;
    if (middle) {
      shown = truncateMiddle(text, font, width, metrics);
    } else if (textWidth(text, font) <= width) {
      shown = std::string(text);
    } else {
      // The longest start that fits with "…" after it.
      const auto cps = codePoints(text);
      // Cuts between code points, so a multi-byte character is never split. The search starts one
      // short of the full text, which is known not to fit: if "abcd…" is too wide for "abcde" and
      // "abc…" fits, it stops at three. At zero it shows "…" alone, even if that is wider than the
      // room.
      std::size_t keep = cps.size();
      do {
        --keep;
        shown.clear();
        for (std::size_t i = 0; i < keep; ++i) shown += cps[i];
        shown += "…";
      } while (keep > 0 && textWidth(shown, font) > width);
    }
    line(x, y, std::move(shown), font, paint);
    // Read whole, however much of it shows.
    if (readsTexts)
      readText(AccessibleRole::staticText, std::string(text), {x, y, width, lineHeight(font)});
  }
  return lineHeight(font);
}

// ---- Controls.

double Kit::buttonWidth(std::string_view title) const {
  // Lets a caller reserve the button's room before drawing it; permissionCard does so to find the
  // width left for its texts.
  return textWidth(title, kButtonTitle) + 2 * kSmallButtonPadding;
}

double Kit::button(double x, double y, std::string_view title, ButtonStyle style,
                   SettingsAction action) {
  const double width = buttonWidth(title);
  const ViewRect rect(x, y, width, kSmallButtonHeight);
  if (style == ButtonStyle::prominent) {
    fill(rect, kButtonCornerRadius, {ColourRole::accent});
  } else {
    fill(rect, kButtonCornerRadius, {ColourRole::controlFill}, Paint{ColourRole::controlBorder});
  }
  const double textY = centred(y, kSmallButtonHeight, lineHeight(kButtonTitle));
  line(x + kSmallButtonPadding, textY, std::string(title), kButtonTitle,
       {style == ButtonStyle::prominent ? ColourRole::white : ColourRole::primary});
  // `line` draws without recording, so the title is recorded here.
  record(std::string(title));
  control(rect, std::move(action), std::string(title));
  return width;
}

AccessibleElement* Kit::switchControl(const ViewRect& rect, bool on, bool enabled,
                                      SettingsAction action, std::string label) {
  // Half the height as radius makes the ends of the track full semicircles.
  const double radius = rect.height() / 2;
  fill(rect, radius, {on ? ColourRole::accent : ColourRole::switchOffTrack});
  // In a track of 40 by 20 starting at 0 the knob is 20 - 2 * 2 = 16 wide; it starts at 40 - 2 -
  // 16 = 22 when on and at 2 when off.
  const double knob = rect.height() - 2 * kKnobInset;
  const double knobX = on ? rect.maxX() - kKnobInset - knob : rect.minX() + kKnobInset;
  fill(ViewRect(knobX, rect.minY() + kKnobInset, knob, knob), knob / 2, {ColourRole::controlFill},
       std::nullopt, kKnobShadow);
  return control(rect, std::move(action), std::move(label), on, enabled);
}

// ---- Blocks.

double groupBox(Kit& kit, double x, double y, double width, const BlockContent& content) {
  const double innerWidth = width - 2 * kGroupBoxPadding;
  const bool emit = kit.emit;
  // The box needs its height before the content is drawn, because its fill has to enter the scene
  // ahead of what lies on it. The content therefore runs once to measure and again to draw, and
  // must give the same height both times.
  kit.emit = false;
  const double height =
      content(kit, x + kGroupBoxPadding, y + kGroupBoxPadding, innerWidth) + 2 * kGroupBoxPadding;
  // Restores what the caller had, so a box nested in a measuring pass adds nothing and skips the
  // second run.
  kit.emit = emit;
  if (emit) {
    kit.fill(ViewRect(x, y, width, height), kGroupBoxCornerRadius, {ColourRole::groupBoxFill},
             Paint{ColourRole::groupBoxBorder});
    content(kit, x + kGroupBoxPadding, y + kGroupBoxPadding, innerWidth);
  }
  return height;
}

double toggleRow(Kit& kit, double x, double y, double width, std::string_view icon,
                 std::string_view title, bool isOn, SettingsToggle toggle, double inset,
                 bool enabled) {
  const double left = x + inset, innerWidth = width - 2 * inset;
  // Without an icon no column is kept free, and the title starts at the left inset.
  const double iconWidth = icon.empty() ? 0 : kIconFrame + kDefaultSpacing;
  // The switch has a fixed size, so the title alone gives way and wraps; the row takes the height
  // of the tallest of the three.
  const double titleWidth = innerWidth - iconWidth - kDefaultSpacing - kSwitchSize.width;
  const double titleHeight = kit.paragraphHeight(title, kRowTitle, titleWidth);
  const double iconHeight = icon.empty() ? 0 : symbolSide(kIconPoints);
  const double height = std::max({titleHeight, iconHeight, kSwitchSize.height});
  if (kit.emit) {
    const double top = y + inset;
    if (!icon.empty())
      kit.symbol(ViewRect(left, centred(top, height, iconHeight), kIconFrame, iconHeight), icon,
                 kIconPoints, {ColourRole::accent});
    // The title names the switch.
    kit.labelling([&] {
      return kit.paragraph(left + iconWidth, centred(top, height, titleHeight), titleWidth, title,
                           kRowTitle, {ColourRole::primary});
    });
    // The rectangle is placed from the right edge, so switches line up whatever the titles'
    // lengths.
    kit.switchControl(
        ViewRect(left + innerWidth - kSwitchSize.width, centred(top, height, kSwitchSize.height),
                 kSwitchSize.width, kSwitchSize.height),
        isOn, enabled, SettingsAction::flipping(toggle), std::string(title));
  }
  return height + 2 * inset;
}

double toggleRowWithDesc(Kit& kit, double x, double y, double width, std::string_view title,
                         std::string_view desc, bool isOn, SettingsToggle toggle, double inset,
                         bool enabled) {
  constexpr double kStackSpacing = 2;
  const double left = x + inset, innerWidth = width - 2 * inset;
  // Title and description wrap to the same width, beside the switch and never beneath it.
  const double textWidth = innerWidth - kDefaultSpacing - kSmallSwitchSize.width;
  const double titleHeight = kit.paragraphHeight(title, kRowTitle, textWidth);
  const double descHeight = kit.paragraphHeight(desc, kRowDesc, textWidth);
  const double stackHeight = titleHeight + kStackSpacing + descHeight;
  const double height = std::max(stackHeight, kSmallSwitchSize.height);
  if (kit.emit) {
    const double top = y + inset, stackTop = centred(top, height, stackHeight);
    // The title names the switch; the description describes it.
    kit.labelling([&] {
      kit.paragraph(left, stackTop, textWidth, title, kRowTitle, {ColourRole::primary});
      return kit.paragraph(left, stackTop + titleHeight + kStackSpacing, textWidth, desc, kRowDesc,
                           {ColourRole::secondary});
    });
    // The element is amended straight away, while the pointer into the tree still holds; it is
    // null only when nothing is emitted.
    if (AccessibleElement* element =
            kit.switchControl(ViewRect(left + innerWidth - kSmallSwitchSize.width,
                                       centred(top, height, kSmallSwitchSize.height),
                                       kSmallSwitchSize.width, kSmallSwitchSize.height),
                              isOn, enabled, SettingsAction::flipping(toggle), std::string(title)))
      element->description = std::string(desc);
  }
  return height + 2 * inset;
}

double permissionCard(Kit& kit, double x, double y, double width, const PermissionCard& card) {
  constexpr double kInset = 8, kSpacing = 16, kStackSpacing = 4;
  const double left = x + kInset, innerWidth = width - 2 * kInset;
  const std::string onText = kit.t("已开启", "On");
  // Three cases: a card with `alwaysButton` shows that button in either state; otherwise a card
  // not enabled offers "Grant"; otherwise there is no button and the text "On" takes its place.
  const std::optional<std::string> buttonTitle =
      card.alwaysButton
          ? card.alwaysButton
          : (card.isEnabled ? std::nullopt : std::optional<std::string>(kit.t("授权", "Grant")));
  const double trailingWidth =
      buttonTitle ? kit.buttonWidth(*buttonTitle) : kit.textWidth(onText, kBody);
  // The spacing counts twice, on either side of the texts. A width of 500 leaves 484 inside the
  // insets; less 32, 16 and 16 that is 420, and a 60-point button leaves 360 for the texts.
  const double textWidth = innerWidth - kCardIconFrame - kSpacing - kSpacing - trailingWidth;

  // Must add up the same parts, widths and gaps as the drawing below, or the texts would sit off
  // centre or run out of the card. The path counts as one line because it is truncated; the
  // problem may wrap.
  double stackHeight = kit.paragraphHeight(card.title, kHeadline, textWidth) + kStackSpacing +
                       kit.paragraphHeight(card.desc, kCaption, textWidth);
  if (card.path) stackHeight += kStackSpacing + kit.lineHeight(kCaption);
  if (card.problem)
    stackHeight += kStackSpacing + kit.paragraphHeight(*card.problem, kCaption, textWidth);
  const double iconHeight = symbolSide(kCardIconPoints);
  const double trailingHeight = buttonTitle ? kSmallButtonHeight : kit.lineHeight(kBody);
  const double height = std::max({stackHeight, iconHeight, trailingHeight});
  if (!kit.emit) return height + 2 * kInset;

  const double top = y + kInset;
  // The card is read as a whole: its title, its state (the symbol's meaning) and what it is
  // for, then its path, its problem and its button.
  kit.beginGroup({.id = "card." + accessibleId(card.action),
                  .role = AccessibleRole::group,
                  .name = card.title,
                  .value = card.isEnabled ? onText : kit.t("未开启", "Off"),
                  .description = card.desc,
                  .rect = ViewRect(x, y, width, height + 2 * kInset)});
  kit.symbol(ViewRect(left, centred(top, height, iconHeight), kCardIconFrame, iconHeight),
             card.isEnabled ? "checkmark.circle.fill" : "exclamationmark.triangle.fill",
             kCardIconPoints, {card.isEnabled ? ColourRole::green : ColourRole::orange});
  const double textX = left + kCardIconFrame + kSpacing;
  double textY = centred(top, height, stackHeight);
  kit.labelling([&] {
    // Each call draws at the current `textY` and then moves it on by the height returned. After
    // the description it stands at that text's bottom edge with no gap added, so each optional
    // part below brings its own gap.
    textY += kit.paragraph(textX, textY, textWidth, card.title, kHeadline, {ColourRole::primary}) +
             kStackSpacing;
    textY += kit.paragraph(textX, textY, textWidth, card.desc, kCaption, {ColourRole::secondary});
    return textY;
  });
  // Outside `labelling`, so the path is read as an element of its own within the group. It is cut
  // in the middle, which keeps both its start and its end visible.
  if (card.path)
    textY += kStackSpacing + kit.singleLine(textX, textY + kStackSpacing, textWidth, *card.path,
                                            kCaption, {ColourRole::secondary}, true);
  if (card.problem)
    kit.paragraph(textX, textY + kStackSpacing, textWidth, *card.problem, kCaption,
                  {ColourRole::orange});
  const double trailingX = left + innerWidth - trailingWidth;
  if (buttonTitle) {
    // A button shown in either state is drawn bordered; the prominent style is kept for the grant
    // a card is waiting for.
    kit.button(trailingX, centred(top, height, kSmallButtonHeight), *buttonTitle,
               card.alwaysButton ? ButtonStyle::bordered : ButtonStyle::prominent, card.action);
  } else {
    kit.labelling([&] {
      // The text was measured at exactly `trailingWidth`; the extra point leaves room for
      // rounding, so that it does not wrap. It is not read here because the group's value already
      // says it.
      return kit.paragraph(trailingX, centred(top, height, kit.lineHeight(kBody)),
                           trailingWidth + 1, onText, kBody, {ColourRole::secondary});
    });
  }
  // Balances beginGroup. The early return while measuring comes before both, so they stay paired.
  kit.endGroup();
  return height + 2 * kInset;
}

double tipBox(Kit& kit, double x, double y, double width, std::string_view symbol,
              std::string_view text) {
  constexpr double kInset = 16, kLineSpacing = 4, kCornerRadius = 12, kTint = 0.1;
  const double symbolWidth = symbolSide(kTitle2.points);
  // The symbol's box is a square of `symbolWidth`, so the text loses that, one gap and both
  // insets.
  const double textWidth = width - 2 * kInset - symbolWidth - kDefaultSpacing;
  const double textHeight = kit.paragraphHeight(text, kSubheadline, textWidth, kLineSpacing);
  // The symbol sets the least height. A text of 50 points that is taller than the symbol gives 50
  // + 2 * 16 = 82.
  const double height = std::max(textHeight, symbolWidth) + 2 * kInset;
  if (!kit.emit) return height;
  kit.fill(ViewRect(x, y, width, height), kCornerRadius, {ColourRole::orange, kTint});
  // Top alignment: the symbol and the first line share their top.
  kit.symbol(ViewRect(x + kInset, y + kInset, symbolWidth, symbolWidth), symbol, kTitle2.points,
             {ColourRole::orange});
  // Takes the same width and line spacing as the measurement above, otherwise the text would not
  // match the height of the tinted box.
  kit.paragraph(x + kInset + symbolWidth + kDefaultSpacing, y + kInset, textWidth, text,
                kSubheadline, {ColourRole::secondary}, kLineSpacing);
  return height;
}

}  // namespace brellow::settings_layout
