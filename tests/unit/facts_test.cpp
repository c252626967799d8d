/*
 * Checks the core's environment facts against a FakePlatform: the user's language from the UI
 * language id, an earlier installation read from the uninstall registration with a fallback to the
 * product key, the default install folder, whether the launcher is running, and free disk space.
 * Each test builds a fresh fake, sets only the inputs it needs, and compares what the core
 * function returns. The table-driven tests stream a label with each check so that a failing row
 * can be identified.
 */
#include "core/facts.h"

#include <gtest/gtest.h>

#include "core/registry_text.h"
#include "fakes/fake_platform.h"

namespace nyxol::core {
namespace {

using platform::RegistryValue;
using platform::RegistryValueType;
using testing::FakePlatform;

// Shortens the default type that text() gives its values.
constexpr auto string_value = RegistryValueType::string;

// Only the two ids listed with "ru" give "ru". Every other id, including zero, falls back to "uz",
// so this test pins down the fallback for ids that are not listed.
TEST(UserLanguage, RussianInAnyRegionGivesRuAndEverythingElseUz) {
  const struct {
    std::uint16_t langid;
    const char* language;
  } cases[] = {{0x0419, "ru"}, {0x0819, "ru"}, {0x0409, "uz"}, {0x0443, "uz"},
               {0x0843, "uz"}, {0x0407, "uz"}, {0x0000, "uz"}};
  for (const auto& c : cases) {
    // A new fake for each row, so no language setting leaks from one row to the next.
    FakePlatform platform;
    platform.ui_language = c.langid;
    // The id is printed in hex so that a failure names its row.
    EXPECT_EQ(user_language(platform), c.language) << std::hex << c.langid;
  }
}

// A row of the table. Each registry value is written only when it is present, so nullopt stands
// for a value that is absent. An expected nullopt means no installation is reported.
struct ExistingCase {
  const char* what;
  std::optional<RegistryValue> display_version;
  std::optional<RegistryValue> install_location;
  std::optional<RegistryValue> product_default;
  std::optional<ExistingInstall> expected;
};

// The type defaults to a plain string, so a row only names a type when it tests another kind of
// value.
RegistryValue text(std::u16string data, RegistryValueType type = string_value) {
  return {type, std::move(data)};
}

TEST(ReadExistingInstall, ReadsTheUninstallRegistration) {
  // The rows fix these rules. The location loses surrounding blanks and quotes. An empty or
  // missing location falls back to the product key's default value. Without a version there is no
  // installation, and the version is kept exactly as registered. Values of another type are
  // rejected. Trailing NULs are dropped, and the parts of a multi-string are joined with "\n".
  const ExistingCase cases[] = {
      {"nothing registered", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"version and folder", text(u"0.4.2"), text(u"C:\\Nyxol"), std::nullopt,
       ExistingInstall{"0.4.2", "C:\\Nyxol"}},
      {"quoted folder with a trailing blank", text(u"0.4.2"), text(u"\"C:\\My Games\\Nyxol\" "),
       std::nullopt, ExistingInstall{"0.4.2", "C:\\My Games\\Nyxol"}},
      {"empty location falls back to the product key", text(u"1.0"), text(u""), text(u"D:\\Nyxol"),
       ExistingInstall{"1.0", "D:\\Nyxol"}},
      {"missing location falls back to the product key", text(u"1.0"), std::nullopt,
       text(u"\t\"E:\\N\"\u3000"), ExistingInstall{"1.0", "E:\\N"}},
      {"no version means no installation", std::nullopt, text(u"C:\\Nyxol"), text(u"D:\\N"),
       std::nullopt},
      {"version without any folder", text(u"1.0"), std::nullopt, std::nullopt, std::nullopt},
      {"only quotes and blanks", text(u"1.0"), text(u"  \"\"  "), std::nullopt, std::nullopt},
      {"version of another type", text(u"\x0001", RegistryValueType::other), text(u"C:\\N"),
       std::nullopt, std::nullopt},
      {"expandable location read as stored", text(u"1.0"),
       text(u"%LOCALAPPDATA%\\Nyxol", RegistryValueType::expandable_string), std::nullopt,
       ExistingInstall{"1.0", "%LOCALAPPDATA%\\Nyxol"}},
      {"trailing NULs dropped", text(std::u16string(u"2.0\0\0", 5)),
       text(std::u16string(u"C:\\N\0", 4)), std::nullopt, ExistingInstall{"2.0", "C:\\N"}},
      {"multi-string parts joined by line feeds",
       text(std::u16string(u"0.4\0beta\0\0", 10), RegistryValueType::multi_string), text(u"C:\\N"),
       std::nullopt, ExistingInstall{"0.4\nbeta", "C:\\N"}},
      {"unpaired surrogate replaced", text(u"1.0"), text(u"C:\\\xD800"), std::nullopt,
       ExistingInstall{"1.0", "C:\\\xEF\xBF\xBD"}},
      {"version kept as registered", text(u" v3 "), text(u"C:\\N"), std::nullopt,
       ExistingInstall{" v3 ", "C:\\N"}},
  };
  for (const ExistingCase& c : cases) {
    FakePlatform platform;
    if (c.display_version)
      platform.set_registry(std::string(uninstall_key), "DisplayVersion", *c.display_version);
    if (c.install_location)
      platform.set_registry(std::string(uninstall_key), "InstallLocation", *c.install_location);
    // The product key's default value is stored under the empty name.
    if (c.product_default) platform.set_registry(std::string(product_key), "", *c.product_default);
    EXPECT_EQ(read_existing_install(platform), c.expected) << c.what;
  }
}

// local_appdata stays unset for the third check, so the registered location wins over the temp
// fallback and not just over the local app data folder.
TEST(DefaultInstallDir, EarlierFolderThenLocalAppDataThenTemp) {
  FakePlatform platform;
  EXPECT_EQ(default_install_dir(platform), "C:\\Users\\ana\\AppData\\Local\\NyxolLauncher");
  platform.local_appdata = std::nullopt;
  EXPECT_EQ(default_install_dir(platform), "C:\\Users\\ana\\AppData\\Local\\Temp\\NyxolLauncher");
  platform.set_registry_string(std::string(uninstall_key), "DisplayVersion", "0.4.0");
  platform.set_registry_string(std::string(uninstall_key), "InstallLocation", "D:\\Games\\Nyxol");
  // set_registry_string stores a plain string type, which read_existing_install accepts.
  EXPECT_EQ(default_install_dir(platform), "D:\\Games\\Nyxol");

  // The posix fake's constructor sets a posix local app data folder, so the folder name is joined
  // to it with a slash.
  FakePlatform linux_platform(platform::OsFamily::posix);
  EXPECT_EQ(default_install_dir(linux_platform), "/home/ana/.local/share/NyxolLauncher");
}

TEST(IsLauncherRunning, MatchesTheImageNameWithoutRegardToCase) {
  FakePlatform platform;
  // "nyxol-launcher.exe.bak" shows that the match is on the whole image name and not on a prefix.
  platform.processes = {"explorer.exe", "nyxol-launcher.exe.bak", "svchost.exe"};
  EXPECT_FALSE(is_launcher_running(platform));
  platform.processes.push_back("NyXoL-Launcher.EXE");
  EXPECT_TRUE(is_launcher_running(platform));

  FakePlatform linux_platform(platform::OsFamily::posix);
  linux_platform.processes = {"bash", "nyxol-launcher"};
  // On posix the image name has no ".exe".
  EXPECT_TRUE(is_launcher_running(linux_platform));
}

TEST(FreeSpace, AsksAboutTheNearestExistingAncestorInWholeMiB) {
  FakePlatform platform;
  platform.add_directory("D:\\");
  // 5 MiB plus 1048575 bytes is rounded down to 5 whole MiB.
  platform.free_bytes["D:\\"] = 5 * 1048576ull + 1048575;
  EXPECT_EQ(free_space_mb(platform, "D:\\Games\\Nyxol"), 5);
  platform.add_directory("D:\\Games");
  // Once D:\Games exists it is the nearest ancestor. It has no free_bytes entry, so the result is
  // nullopt, which shows the lookup does not climb on to D:\.
  EXPECT_EQ(free_space_mb(platform, "D:\\Games\\Nyxol"), std::nullopt);  // asked about D:\Games
  platform.free_bytes["D:\\Games"] = 3 * 1048576ull;
  EXPECT_EQ(free_space_mb(platform, "D:\\Games\\Nyxol"), 3);
  // No directory on Q: exists, so there is no ancestor to ask about.
  EXPECT_EQ(free_space_mb(platform, "Q:\\Games\\Nyxol"), std::nullopt);  // no such drive
}

}  // namespace
}  // namespace nyxol::core
