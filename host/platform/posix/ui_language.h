// The user's interface language on Linux, as the Windows language identifier the rest of the host
// speaks: the locale variables are read in gettext's order (LANGUAGE, LC_ALL, LC_MESSAGES, LANG),
// the first one set wins, and its language code is mapped to the primary language with the
// default sublanguage (ru → 0x0419). English (0x0409) when nothing says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nyxol::posix {

using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

std::uint16_t ui_language_from_locale(const EnvironmentLookup& environment);

}  // namespace nyxol::posix
