// The payload installer the setup carries: its bytes and the size of the launcher executable inside
// it. The build embeds the real ones (host/assets); tests hand in small fixtures.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace nyxol::core {

struct Payload {
  // The whole installer, written out unchanged for every use.
  std::span<const std::byte> bytes;
  // The launcher executable's size in bytes as a decimal text; anything but digits counts as 0,
  // which turns the progress estimate off.
  std::string_view expected_launcher_size;
  // The SHA-256 of `bytes` taken by the build, 64 lower-case hex digits: the written file must
  // have it before it is started.
  std::string sha256;
};

}  // namespace nyxol::core
