/*
 * Converts the interface language to and from its stored text, derives one from a locale
 * identifier and picks the matching half of a text pair.
 */
#include "settings/app_language.h"

namespace brellow {

std::string_view rawValue(AppLanguage language) {
  switch (language) {
    case AppLanguage::english:
      return "en";
    case AppLanguage::simplifiedChinese:
      return "zh-Hans";
  }
  return "en";
}

std::optional<AppLanguage> languageFromRawValue(std::string_view text) {
  // Comparing through rawValue keeps both directions in step, but a language absent from
  // allLanguages is never found.
  for (AppLanguage language : allLanguages)
    if (rawValue(language) == text) return language;
  return std::nullopt;
}

AppLanguage languageForLocale(std::string_view localeIdentifier) {
  return localeIdentifier.find("zh") != std::string_view::npos ? AppLanguage::simplifiedChinese
                                                               : AppLanguage::english;
}

std::string_view chooseText(AppLanguage language, std::string_view zh, std::string_view en) {
  return language == AppLanguage::simplifiedChinese ? zh : en;
}

}  // namespace brellow
