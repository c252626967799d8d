#include "core/install_dir_check.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "fakes/fake_platform.h"

namespace nyxol::core {
namespace {

struct FolderCase {
  platform::OsFamily rules;
  std::string text;
  std::string expected;  // the folder, or the refusal code
};

std::string repeat(std::string_view part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

std::string folder_or_code(const Result<std::string, FolderRefusal>& result) {
  return result ? *result : result.error().code;
}

std::string check(platform::OsFamily rules, const std::string& text) {
  return folder_or_code(validate_install_dir(rules, text));
}

TEST(ValidateInstallDir, RefusesWithTheFirstCodeThatApplies) {
  using enum platform::OsFamily;
  const std::string long_name(177, 'a');
  const FolderCase cases[] = {
      {windows, "  C:\\Games\\Nyxol \t\u3000", "C:\\Games\\Nyxol"},
      {windows, "C:/Games/Nyxol", "C:/Games/Nyxol"},
      {windows, "\\\\server\\share\\Nyxol", "\\\\server\\share\\Nyxol"},
      {windows, "C:\\" + long_name, "C:\\" + long_name},
      {windows, "C:\\" + long_name + "b", "too_long"},
      {windows, "C:\\" + repeat("\xD0\x96", 88) + "a", "C:\\" + repeat("\xD0\x96", 88) + "a"},
      {windows, "C:\\" + repeat("\xD0\x96", 89), "too_long"},
      {windows, "C:\\|" + long_name, "too_long"},
      {windows, "C:\\Ga|mes", "bad_name"},
      {windows, "C:\\Games\x01", "bad_name"},
      {windows, "C:\\Ga\xC2\x85mes", "bad_name"},
      {windows, "C:\\a\x7f", "bad_name"},
      {windows, "C:\\a\"b", "bad_name"},
      {windows, "C:\\a*", "bad_name"},
      {windows, "C:\\<a>", "bad_name"},
      // Not valid Unicode: bytes that are not UTF-8, and U+FFFD, which a Windows name with an
      // unpaired surrogate becomes.
      {windows, "C:\\Ga\xFFmes", "bad_name"},
      {windows, "C:\\Ga\xEF\xBF\xBDmes", "bad_name"},
      {posix, "/home/ana/\xC3", "bad_name"},
      {windows, "\\\\?\\C:\\x", "bad_name"},
      {windows, "rel|ative", "bad_name"},
      {windows, "", "not_absolute"},
      {windows, "   ", "not_absolute"},
      {windows, "Games\\Nyxol", "not_absolute"},
      {windows, "\\Games", "not_absolute"},
      {windows, "C:Games", "not_absolute"},
      {windows, "/home/ana", "not_absolute"},
      {windows, "C:\\", "drive_root"},
      {windows, "C:/", "drive_root"},
      {windows, "C:\\.\\..\\\\", "drive_root"},
      {windows, "\\\\server\\share", "drive_root"},
      {windows, "\\\\server\\share\\", "drive_root"},
      {posix, " /home/ana/Nyxol ", "/home/ana/Nyxol"},
      {posix, "/" + repeat("a", 179), "/" + repeat("a", 179)},
      {posix, "/" + repeat("a", 180), "too_long"},
      {posix, "/a|b", "bad_name"},
      {posix, "home/ana", "not_absolute"},
      {posix, "~/Nyxol", "not_absolute"},
      {posix, "C:\\Games", "not_absolute"},
      {posix, "/", "drive_root"},
      {posix, "//", "drive_root"},
      {posix, "/./..", "drive_root"},
  };
  for (const FolderCase& c : cases) {
    EXPECT_EQ(check(c.rules, c.text), c.expected) << c.text;
  }
}

// Folders that parse as folders with a name, but name a device, a stream or another folder.
TEST(ValidateInstallDir, RefusesDevicePathsStreamsDeviceNamesAndParentParts) {
  using enum platform::OsFamily;
  const FolderCase cases[] = {
      {windows, "\\\\.\\C:\\Nyxol", "bad_name"},
      {windows, "\\\\.\\PhysicalDrive0\\x", "bad_name"},
      {windows, "//./C:/Nyxol", "bad_name"},
      {windows, "\\\\?\\C:\\Nyxol", "bad_name"},
      {windows, "C:\\a:b", "bad_name"},
      {windows, "C:\\Games\\Nyxol::$DATA", "bad_name"},
      {windows, "\\\\server\\share\\a:b", "bad_name"},
      {windows, "C:\\CON", "bad_name"},
      {windows, "C:\\Games\\nul.txt\\Nyxol", "bad_name"},
      {windows, "C:\\Aux .x", "bad_name"},
      {windows, "C:\\com1", "bad_name"},
      {windows, "C:\\LPT9.log", "bad_name"},
      {windows, "C:\\COM\xC2\xB9", "bad_name"},
      {windows, "C:\\conout$", "bad_name"},
      {windows, "C:\\..\\x", "bad_name"},
      {windows, "C:\\Games\\..\\Windows", "bad_name"},
      {windows, "C:/Games/../Nyxol/", "bad_name"},
      {posix, "/home/ana/../bob/Nyxol", "bad_name"},
      {posix, "/home/..", "bad_name"},
      // Near misses are ordinary names.
      {windows, "C:\\Console\\COM10\\LPT\\nul_\\CONIN", "C:\\Console\\COM10\\LPT\\nul_\\CONIN"},
      {windows, "C:\\Games\\..x\\.\\Nyxol", "C:\\Games\\..x\\.\\Nyxol"},
      {windows, "\\\\server\\share\\Nyxol", "\\\\server\\share\\Nyxol"},
      {posix, "/home/ana/a:b/CON", "/home/ana/a:b/CON"},
      // A root stays a root, whatever its parts.
      {windows, "C:\\.\\..\\\\", "drive_root"},
      // Windows drops names of dots and blanks alone: a root with them is a root, and a folder
      // with one is its parent under another name (Explorer cannot open it).
      {windows, "D:\\...", "drive_root"},
      {windows, "D:\\. .", "drive_root"},
      {windows, "D:\\ .", "drive_root"},
      {windows, "\\\\srv\\share\\...", "drive_root"},
      {windows, "C:\\... \\", "drive_root"},
      {windows, "C:\\Games\\...\\Nyxol", "bad_name"},
      {windows, "C:\\Games\\ \\Nyxol", "bad_name"},
      {windows, "C:\\Games\\. .\\Nyxol", "bad_name"},
      {windows, "C:\\Games\\...Nyxol\\.a", "C:\\Games\\...Nyxol\\.a"},
      {windows, "\\\\srv\\. .\\Nyxol", "bad_name"},
      {windows, "//O\\.....\\Nyxol", "bad_name"},
      {posix, "/home/ana/.../Nyxol", "/home/ana/.../Nyxol"},
      {posix, "/ .", "/ ."},
  };
  for (const FolderCase& c : cases) {
    EXPECT_EQ(check(c.rules, c.text), c.expected) << c.text;
  }
}

// What the system makes of an accepted folder decides too: Windows trims trailing dots and blanks
// from names, so such a folder would be installed under another name than the text gives.
TEST(CheckInstallDir, RefusesAFolderTheSystemOpensUnderOtherNames) {
  struct Case {
    platform::OsFamily rules;
    std::string text;
    std::optional<std::string> system_reads;  // empty: the system cannot read it
    std::string expected;
  };
  using enum platform::OsFamily;
  const Case cases[] = {
      {windows, "C:/Games/./Nyxol", "C:\\Games\\Nyxol", "C:/Games/./Nyxol"},
      {windows, "c:\\Games\\Nyxol", "C:\\Games\\Nyxol", "c:\\Games\\Nyxol"},
      {windows, "\\\\srv\\share\\Nyxol", "\\\\srv\\share\\Nyxol", "\\\\srv\\share\\Nyxol"},
      {windows, "C:\\Games\\Nyxol.", "C:\\Games\\Nyxol", "bad_name"},
      {windows, "C:\\Games.\\Nyxol", "C:\\Games\\Nyxol", "bad_name"},
      {windows, "C:\\Games \\Nyxol", "C:\\Games\\Nyxol", "bad_name"},
      {windows, "C:\\games\\Nyxol", "C:\\Games\\Nyxol", "bad_name"},
      {windows, "C:\\Games\\Nyxol", "C:\\", "bad_name"},
      {windows, "C:\\Games\\Nyxol", std::nullopt, "bad_name"},
      {windows, "C:\\", "C:\\", "drive_root"},
      {posix, "/home/ana/Nyxol. ", "/home/ana/Nyxol.", "/home/ana/Nyxol."},
  };
  for (const Case& c : cases) {
    testing::FakePlatform platform(c.rules);
    platform.full_paths[std::string(trim(c.text))] = c.system_reads;
    EXPECT_EQ(folder_or_code(check_install_dir(platform, c.text)), c.expected) << c.text;
  }
}

// Whatever a picker hands back becomes the product's folder that the check accepts, or the
// typed folder's refusal: never a root, a server or a name the check would refuse.
TEST(InstallDirFromPick, EndsInTheProductFolderOrIsRefusedAsATypedFolder) {
  using enum platform::OsFamily;
  const FolderCase cases[] = {
      {windows, "E:\\Stuff", "E:\\Stuff\\NyxolLauncher"},
      {windows, "E:\\nyxolLAUNCHER", "E:\\nyxolLAUNCHER"},
      {windows, "D:\\", "D:\\NyxolLauncher"},
      {windows, "D:", "D:\\NyxolLauncher"},
      {windows, "\\\\server\\share", "\\\\server\\share\\NyxolLauncher"},
      {windows, "\\\\server\\NyxolLauncher", "\\\\server\\NyxolLauncher\\NyxolLauncher"},
      {windows, "\\\\server", "drive_root"},
      {windows, "//C:\x1cGames", "bad_name"},
      {windows, "C:\\Ga\x1cmes", "bad_name"},
      {windows, "NyxolLauncher", "not_absolute"},
      {windows, "C:\\" + std::string(170, 'a'), "too_long"},
      {posix, "/", "/NyxolLauncher"},
      {posix, "/home/\xBD\xBD", "bad_name"},
      {windows,
       "//C\xFF\xFF\xAC"
       "4TT",
       "bad_name"},
      {posix, "/home/ana/NyxolLauncher/", "/home/ana/NyxolLauncher/"},
  };
  for (const FolderCase& c : cases) {
    EXPECT_EQ(folder_or_code(install_dir_from_pick(c.rules, c.text)), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace nyxol::core
