// DLL planting: stand-ins of system DLLs lie beside the setup, as they might in a Downloads
// folder, and none of them may be loaded, neither on a silent install nor in window mode (with
// the runtime double, which loads the runtime's library and makes the window). A program that
// imports dwmapi.dll, as the setup once did, shows that the stand-ins are taken where nothing
// prevents it. That every import is a KnownDLL is checked on the built executable itself
// (tests/win32/known_dlls_check.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/product.h"
#include "runtime_registration.h"

namespace nyxol::webview2_test {
namespace {

namespace fs = std::filesystem;
using handover::native_path;

// dwmapi.dll, which the setup used to import and now loads itself, and libraries that the
// system's own DLLs commonly load by name on a program's behalf.
const std::vector<std::string> planted_names{
    "dwmapi.dll",    "version.dll", "uxtheme.dll", "propsys.dll",
    "cryptbase.dll", "winmm.dll",   "userenv.dll",
};

class DllPlantingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    forget_runtimes();
    fs::create_directories(downloads);
    for (const std::string& name : planted_names) {
      fs::copy_file(native_path(NYXOL_PLANTED_DLL), downloads / name);
    }
    environment.set_temp_folder((sandbox / "temp").string());
    fs::create_directories(sandbox / "temp");
  }
  void TearDown() override {
    forget_runtimes();
    // The silent install registered itself; the suites after this one expect a fresh user.
    for (std::string_view key : {core::uninstall_key, core::product_key}) {
      RegDeleteTreeW(HKEY_CURRENT_USER, win32::to_wide(key).c_str());
    }
  }

  // The stand-ins that were loaded since the last look.
  std::vector<std::string> loaded() {
    std::vector<std::string> names;
    for (const std::string& name : planted_names) {
      const fs::path marker = downloads / (name + ".loaded");
      if (fs::exists(marker)) names.push_back(name);
      fs::remove(marker);
    }
    return names;
  }

  // Copies `program` beside the stand-ins and runs it there with `arguments`.
  std::optional<std::int32_t> run_from_downloads(const std::string& program,
                                                 const std::string& file_name,
                                                 const std::string& arguments) {
    const fs::path copy = downloads / file_name;
    fs::copy_file(native_path(program), copy, fs::copy_options::overwrite_existing);
    return handover::run_program(platform, copy.string(), arguments);
  }

  handover::Sandbox sandbox_folder;
  const fs::path sandbox = sandbox_folder.path();
  const fs::path downloads = sandbox / "Downloads";
  handover::ScopedEnvironment environment{sandbox};
  handover::NativePlatform platform = handover::make_platform();
};

TEST_F(DllPlantingTest, AProgramThatImportsDwmapiTakesTheStandInBesideIt) {
  EXPECT_EQ(run_from_downloads(NYXOL_PLANTING_VICTIM, "victim.exe", ""), 0);
  EXPECT_EQ(loaded(), std::vector<std::string>{"dwmapi.dll"})
      << "the stand-ins are not taken even where nothing prevents it: this test proves nothing";
}

TEST_F(DllPlantingTest, TheSetupLoadsNoneOfThemSilentlyOrInWindowMode) {
  const fs::path folder = sandbox / "Games" / "NyxolLauncher";
  EXPECT_EQ(run_from_downloads(handover::real_setup, "NyxolLauncherSetup.exe",
                               "/S /D=" + folder.string()),
            0);
  EXPECT_TRUE(fs::exists(folder / handover::launcher_file_name))
      << "the silent install did not run";
  EXPECT_EQ(loaded(), std::vector<std::string>{}) << "silent install";

  register_presence(NYXOL_CURRENT_RUNTIME);
  register_runtime(stable_channel, runtime_folder(NYXOL_CURRENT_RUNTIME));
  const fs::path runtime_log = sandbox / "runtime.log";
  environment.set("NYXOL_RUNTIME_DOUBLE_LOG", runtime_log.string());
  environment.set("NYXOL_RUNTIME_DOUBLE_SCRIPT",
                  R"(post {"id":1,"cmd":"setup_exit","args":{"code":3}})");
  EXPECT_EQ(run_from_downloads(handover::real_setup, "NyxolLauncherSetup.exe", ""), 3);
  EXPECT_TRUE(fs::exists(runtime_log)) << "the window was not made with the runtime double";
  EXPECT_EQ(loaded(), std::vector<std::string>{}) << "window mode";
}

}  // namespace
}  // namespace nyxol::webview2_test
