/*
 * Resolves installation paths through GLib's XDG lookups, joining the fixed file names onto the
 * install folder and the per-user shortcut folders.
 */
#include "install_layout.h"

#include <glib.h>

#include "core/product.h"

namespace nyxol::payload {

ShortcutFolders ShortcutFolders::for_current_user() {
  // GLib reads user-dirs.dirs the way xdg-user-dir does, without starting a process.
  const gchar* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
  // g_get_user_special_dir can return null when no desktop folder is configured, hence the
  // fallback under the home folder.
  return ShortcutFolders{
      .menu = std::filesystem::path(g_get_user_data_dir()) / "applications",
      .desktop = desktop ? std::filesystem::path(desktop)
                         : std::filesystem::path(g_get_home_dir()) / "Desktop",
  };
}

InstallLayout::InstallLayout(const std::filesystem::path& install_dir,
                             const ShortcutFolders& shortcuts)
    : dir(install_dir),
      launcher(install_dir / launcher_file_name),
      uninstaller(install_dir / uninstaller_file_name),
      menu_shortcut(shortcuts.menu / shortcut_file_name),
      desktop_shortcut(shortcuts.desktop / shortcut_file_name) {}

std::filesystem::path default_install_dir() {
  // g_get_user_data_dir is also the base of the menu folder, so the default installation and its
  // menu shortcut share one data folder.
  return std::filesystem::path(g_get_user_data_dir()) / core::product_name;
}

}  // namespace nyxol::payload
