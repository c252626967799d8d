// A payload made of a test's own bytes, with the digest the build would have embedded for them.
#pragma once

#include <span>
#include <string_view>

#include "core/payload.h"
#include "core/sha256.h"

namespace nyxol::testing {

inline core::Payload payload_of(std::span<const char> bytes, std::string_view launcher_size) {
  const std::span<const std::byte> raw = std::as_bytes(bytes);
  return core::Payload{raw, launcher_size, core::sha256_hex(raw)};
}

}  // namespace nyxol::testing
