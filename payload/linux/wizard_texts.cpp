/*
 * Holds three fixed tables of words for the install wizard and the uninstall question, and picks
 * one by installer-language code. The code lookup compares the text exactly, so any text other
 * than the two known codes selects the Uzbek table, including an empty one. The registry overload
 * reads the stored "Installer Language" value and passes it to that same lookup. Each table is a
 * constexpr object with static storage, so a returned reference and its character pointers stay
 * valid for the whole run.
 */
#include "wizard_texts.h"

#include "registration.h"

namespace nyxol::payload {
namespace {

// This is the fallback table for every unmatched code. Any field left out of a table's designated
// initialisers would be a null pointer.
constexpr WizardTexts uzbek{
    .window_title = "NyxolLauncher o‘rnatilishi",
    .folder_prompt = "NyxolLauncher o‘rnatiladigan jild:",
    .browse = "Tanlash…",
    .choose_folder = "Jildni tanlang",
    .desktop_shortcut = "Ish stolida yorliq",
    .menu_shortcut = "Menyuda yorliq",
    .cancel = "Bekor qilish",
    .install = "O‘rnatish",
    .installing = "O‘rnatilmoqda…",
    .installed = "NyxolLauncher o‘rnatildi.",
    .failed = "O‘rnatib bo‘lmadi.",
    .close = "Yopish",
    .uninstall_question = "NyxolLauncher ushbu jilddan o‘chirilsinmi?",
    .remove = "O‘chirish",
    .uninstalled = "NyxolLauncher o‘chirildi.",
};

constexpr WizardTexts russian{
    .window_title = "Установка NyxolLauncher",
    .folder_prompt = "Папка для установки NyxolLauncher:",
    .browse = "Обзор…",
    .choose_folder = "Выберите папку",
    .desktop_shortcut = "Ярлык на рабочем столе",
    .menu_shortcut = "Ярлык в меню",
    .cancel = "Отмена",
    .install = "Установить",
    .installing = "Установка…",
    .installed = "NyxolLauncher установлен.",
    .failed = "Установка не удалась.",
    .close = "Закрыть",
    .uninstall_question = "Удалить NyxolLauncher из этой папки?",
    .remove = "Удалить",
    .uninstalled = "NyxolLauncher удалён.",
};

constexpr WizardTexts english{
    .window_title = "NyxolLauncher Setup",
    .folder_prompt = "Install NyxolLauncher into this folder:",
    .browse = "Browse…",
    .choose_folder = "Choose a folder",
    .desktop_shortcut = "Desktop shortcut",
    .menu_shortcut = "Menu shortcut",
    .cancel = "Cancel",
    .install = "Install",
    .installing = "Installing…",
    .installed = "NyxolLauncher is installed.",
    .failed = "The installation failed.",
    .close = "Close",
    .uninstall_question = "Remove NyxolLauncher from this folder?",
    .remove = "Remove",
    .uninstalled = "NyxolLauncher has been removed.",
};

}  // namespace

// Matching is exact text, so " 1049" or "01049" is not recognised and falls through to Uzbek.
const WizardTexts& wizard_texts_for(std::string_view installer_language) {
  if (installer_language == "1049") return russian;
  if (installer_language == "1033") return english;
  return uzbek;
}

// When the product key holds no such value, the empty text passed on selects the Uzbek table.
const WizardTexts& wizard_texts_for(const posix::RegistryStore& store) {
  const auto language = store.read_value(core::product_key, "Installer Language");
  return wizard_texts_for(language ? language->as_text() : std::string());
}

}  // namespace nyxol::payload
