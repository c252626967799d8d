// The fixture of the tests that start the setup executable in a sandbox: a temporary folder of
// its own, a recording payload's notes beside it, and no web view runtime, so that the setup
// hands over directly.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "native_test_system.h"

namespace nyxol::handover {

inline std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SandboxedSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(temp);
    environment.set_temp_folder(native_path(temp.string()));
    environment.set("NYXOL_HANDOVER_RECORD", native_path((sandbox / "record.txt").string()));
    environment.hide_web_view();
  }

  // The setup's account of its last run in this sandbox.
  std::string log() const { return read_file(temp / "NyxolLauncherSetup.log"); }

  Sandbox sandbox_folder;
  const fs::path sandbox = sandbox_folder.path();
  const fs::path temp = sandbox / "temp";
  ScopedEnvironment environment{sandbox};
  NativePlatform platform = make_platform();
};

}  // namespace nyxol::handover
