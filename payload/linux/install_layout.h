// Where an installation puts its files: the launcher and the uninstaller in the install folder,
// and the two shortcuts in the user's menu and desktop folders.
#pragma once

#include <filesystem>

namespace nyxol::payload {

inline constexpr char launcher_file_name[] = "nyxol-launcher";
inline constexpr char uninstaller_file_name[] = "uninstall";
inline constexpr char shortcut_file_name[] = "nyxol-launcher.desktop";

// The user's folders for shortcuts: the applications menu ($XDG_DATA_HOME/applications) and the
// desktop (the XDG desktop folder, else ~/Desktop).
struct ShortcutFolders {
  std::filesystem::path menu;
  std::filesystem::path desktop;

  static ShortcutFolders for_current_user();
};

struct InstallLayout {
  std::filesystem::path dir;
  std::filesystem::path launcher;
  std::filesystem::path uninstaller;
  std::filesystem::path menu_shortcut;
  std::filesystem::path desktop_shortcut;

  InstallLayout(const std::filesystem::path& install_dir, const ShortcutFolders& shortcuts);
};

// The folder a fresh installation goes to when none is named: $XDG_DATA_HOME/NyxolLauncher,
// where the setup looks for it too.
std::filesystem::path default_install_dir();

}  // namespace nyxol::payload
