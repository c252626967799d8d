// The installer compiled into the setup is the file it was built from (the stand-in, or the one
// given with NYXOL_PAYLOAD), byte for byte; the digest beside it is that file's, and the launcher
// size is the size of the launcher the stand-in carries (or the one given for a foreign payload).
#include "assets/payload/embedded_payload.h"

#include <gtest/gtest.h>

#include "core/sha256.h"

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

TEST(EmbeddedPayloadTest, CarriesTheDigestOfItsOwnBytes) {
  const core::Payload payload = embedded_payload();
  EXPECT_EQ(payload.sha256, core::sha256_hex(payload.bytes));
}

TEST(EmbeddedPayloadTest, CarriesTheLaunchersByteSize) {
  const std::string given = NYXOL_TEST_GIVEN_LAUNCHER_SIZE;
  if (std::string(NYXOL_TEST_GIVEN_PAYLOAD)[0] != '\0') {
    EXPECT_EQ(embedded_payload().expected_launcher_size, given.empty() ? "0" : given);
    return;
  }
  const std::string launcher = read_file(NYXOL_TEST_LAUNCHER);
  ASSERT_FALSE(launcher.empty());
  EXPECT_EQ(embedded_payload().expected_launcher_size, std::to_string(launcher.size()));
}

}  // namespace
}  // namespace nyxol::assets
