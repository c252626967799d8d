#include "platform/posix/ui_language.h"

#include <array>

namespace nyxol::posix {
namespace {

constexpr std::uint16_t sublang_default = 0x01;
constexpr std::uint16_t english = 0x09;

struct LanguageCode {
  std::string_view iso;
  std::uint16_t primary;
};
// The languages a user of the launcher is likely to run; the rest read as English.
constexpr std::array<LanguageCode, 14> known_languages{{
    {"ru", 0x19},
    {"uz", 0x43},
    {"en", 0x09},
    {"kk", 0x3F},
    {"ky", 0x40},
    {"tg", 0x28},
    {"tk", 0x42},
    {"uk", 0x22},
    {"be", 0x23},
    {"de", 0x07},
    {"fr", 0x0C},
    {"es", 0x0A},
    {"tr", 0x1F},
    {"az", 0x2C},
}};

std::uint16_t lang_id(std::uint16_t primary) {
  return static_cast<std::uint16_t>(sublang_default << 10 | primary);
}

// "ru_RU.UTF-8@euro" → "ru"; LANGUAGE may list several ("ru:en"), the first counts.
std::string_view language_part(std::string_view locale) {
  size_t end = locale.find_first_of(":_.@");
  return locale.substr(0, end);
}

}  // namespace

std::uint16_t ui_language_from_locale(const EnvironmentLookup& environment) {
  for (std::string_view variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::optional<std::string> value = environment(variable);
    if (!value || value->empty()) continue;
    std::string_view code = language_part(*value);
    for (const LanguageCode& language : known_languages) {
      if (language.iso == code) return lang_id(language.primary);
    }
    return lang_id(english);
  }
  return lang_id(english);
}

}  // namespace nyxol::posix
