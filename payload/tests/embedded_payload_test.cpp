// The installer compiled into the setup is the built file, byte for byte, and the launcher size
// beside it is the size of the launcher that installer carries.
#include "assets/payload/embedded_payload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace nyxol::assets {
namespace {

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(EmbeddedPayloadTest, IsTheBuiltInstallerUnchanged) {
  const core::Payload payload = embedded_payload();
  const std::string installer = read_file(NYXOL_TEST_INSTALLER);
  ASSERT_FALSE(installer.empty());
  ASSERT_EQ(payload.bytes.size(), installer.size());
  EXPECT_EQ(std::memcmp(payload.bytes.data(), installer.data(), installer.size()), 0);
}

TEST(EmbeddedPayloadTest, CarriesTheLaunchersByteSize) {
  const std::string launcher = read_file(NYXOL_TEST_LAUNCHER);
  ASSERT_FALSE(launcher.empty());
  EXPECT_EQ(embedded_payload().expected_launcher_size, std::to_string(launcher.size()));
}

}  // namespace
}  // namespace nyxol::assets
