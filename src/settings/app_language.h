#pragma once

// The two interface languages. Every user-visible text is written where it is used as a pair,
// Chinese first and English second, and the language in force picks one of the two.

#include <array>
#include <optional>
#include <string_view>

namespace brellow {

enum class AppLanguage { english, simplifiedChinese };

inline constexpr std::array<AppLanguage, 2> allLanguages = {AppLanguage::english,
                                                            AppLanguage::simplifiedChinese};

// "en" or "zh-Hans": what is stored under "appLanguage".
std::string_view rawValue(AppLanguage language);

// The language whose raw value is exactly `text` (case-sensitive); nothing for any other text.
std::optional<AppLanguage> languageFromRawValue(std::string_view text);

// The language for a locale identifier ("zh_CN", "zh-Hant_TW", "en_US"): Simplified Chinese
// when the identifier contains "zh" anywhere, English otherwise.
AppLanguage languageForLocale(std::string_view localeIdentifier);

// The Chinese text when the language is Simplified Chinese, the English text otherwise. No
// fallback from one to the other: an empty text stays empty.
std::string_view chooseText(AppLanguage language, std::string_view zh, std::string_view en);

}  // namespace brellow
