#include "assets/payload/embedded_payload.h"

namespace nyxol::assets {

// Defined by the build from the payload installer and the launcher size text (nyxol_embed_file).
std::span<const std::byte> payload_installer_bytes();
std::span<const std::byte> expected_launcher_size_bytes();

core::Payload embedded_payload() {
  const std::span<const std::byte> size_text = expected_launcher_size_bytes();
  return core::Payload{
      .bytes = payload_installer_bytes(),
      .expected_launcher_size = {reinterpret_cast<const char*>(size_text.data()), size_text.size()},
  };
}

}  // namespace nyxol::assets
