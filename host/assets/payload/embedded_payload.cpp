#include "assets/payload/embedded_payload.h"

namespace nyxol::assets {

// Defined by the build from the payload installer and the facts read from it (nyxol_embed_file).
std::span<const std::byte> payload_installer_bytes();
std::span<const std::byte> expected_launcher_size_bytes();
std::span<const std::byte> payload_sha256_bytes();

namespace {

std::string_view as_text(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

core::Payload embedded_payload() {
  return core::Payload{
      .bytes = payload_installer_bytes(),
      .expected_launcher_size = as_text(expected_launcher_size_bytes()),
      .sha256 = std::string(as_text(payload_sha256_bytes())),
  };
}

}  // namespace nyxol::assets
