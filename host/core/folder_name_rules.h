// Folder forms that name something else than an ordinary folder, refused wherever a folder is
// checked: device namespace paths ("\\?\", "\\.\"), a colon after the drive's (an alternate data
// stream), a reserved device name as a component (CON, NUL, COM1, ... also with an extension),
// ".." components, and on Windows components (a server and share too) of dots and blanks alone
// ("...", ". "), which the system drops: each would put the installation somewhere else than the
// text says.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace nyxol::core {

// True when `folder` (trimmed, already absolute) takes one of the forms above under `rules`.
bool has_refused_folder_form(platform::OsFamily rules, std::string_view folder);

}  // namespace nyxol::core
