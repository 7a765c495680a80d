/*
 * Pins how a language maps to its stored raw value and back, how a locale name picks a language,
 * and how one of two texts is chosen. The tests are independent and share no state.
 */
#include "settings/app_language.h"

#include <gtest/gtest.h>

namespace brellow {
namespace {

TEST(AppLanguage, RawValuesRoundTripInDeclaredOrder) {
  EXPECT_EQ(allLanguages[0], AppLanguage::english);
  EXPECT_EQ(allLanguages[1], AppLanguage::simplifiedChinese);
  EXPECT_EQ(rawValue(AppLanguage::english), "en");
  EXPECT_EQ(rawValue(AppLanguage::simplifiedChinese), "zh-Hans");
  for (AppLanguage language : allLanguages)
    EXPECT_EQ(languageFromRawValue(rawValue(language)), language);
}

TEST(AppLanguage, OnlyTheExactRawValueIsRecognised) {
  // Case, separator, stray spaces and a shortened tag each give nullopt: the text is neither
  // trimmed nor folded first.
  for (std::string_view text : {"zh-hans", "ZH-HANS", "zh_Hans", "zh", "EN", "en ", " en", ""})
    EXPECT_EQ(languageFromRawValue(text), std::nullopt) << '"' << text << '"';
}

TEST(AppLanguage, LocaleContainingZhSelectsSimplifiedChinese) {
  struct Case {
    std::string_view locale;
    AppLanguage expected;
  };
  // Lower-case zh counts anywhere in the name, so en_zh is Chinese, while ZH_CN and an empty name
  // fall to English.
  const Case cases[] = {
      {"zh_CN", AppLanguage::simplifiedChinese},
      {"zh_Hans_CN", AppLanguage::simplifiedChinese},
      {"zh-Hant_TW", AppLanguage::simplifiedChinese},
      {"zh_HK", AppLanguage::simplifiedChinese},
      {"en_zh", AppLanguage::simplifiedChinese},
      {"en_US", AppLanguage::english},
      {"fr_FR", AppLanguage::english},
      {"ZH_CN", AppLanguage::english},
      {"", AppLanguage::english},
  };
  for (const auto& c : cases) EXPECT_EQ(languageForLocale(c.locale), c.expected) << c.locale;
}

TEST(AppLanguage, ChooseTextHasNoFallback) {
  EXPECT_EQ(chooseText(AppLanguage::simplifiedChinese, "设置", "Settings"), "设置");
  EXPECT_EQ(chooseText(AppLanguage::english, "设置", "Settings"), "Settings");
  // An empty English text comes back empty, not replaced by the Chinese one.
  EXPECT_EQ(chooseText(AppLanguage::english, "设置", ""), "");
}

}  // namespace
}  // namespace brellow
