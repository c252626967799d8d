// The wizard's words in the installer's three languages. The language is the one the setup stored
// as "Installer Language" (1049 Russian, 1033 English, anything else Uzbek), as on Windows.
#pragma once

#include <string_view>

#include "platform/posix/registry_store.h"

namespace nyxol::payload {

struct WizardTexts {
  const char* window_title;
  const char* folder_prompt;
  const char* browse;
  const char* choose_folder;
  const char* desktop_shortcut;
  const char* menu_shortcut;
  const char* cancel;
  const char* install;
  const char* installing;
  const char* installed;
  const char* failed;
  const char* close;
  const char* uninstall_question;
  const char* remove;
  const char* uninstalled;
};

const WizardTexts& wizard_texts_for(std::string_view installer_language);
const WizardTexts& wizard_texts_for(const posix::RegistryStore& store);

}  // namespace nyxol::payload
