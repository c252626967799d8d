// The one write loop of the host: partial, interrupted and zero-byte writes are treated the same
// whatever the system or the file.
#pragma once

#include <cstddef>
#include <span>

#include "platform/platform.h"

namespace nyxol::core {

// Writes every byte, repeating interrupted writes; a write that takes nothing would loop forever,
// so it is an error.
Status write_all(platform::WritableFile& file, std::span<const std::byte> bytes);

}  // namespace nyxol::core
