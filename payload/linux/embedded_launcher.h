// The Linux launcher this installer installs, compiled into it so that the installer is one
// self-contained file that runs from anywhere (the setup starts it from a temporary folder).
#pragma once

#include <cstddef>
#include <span>

namespace nyxol::payload {

std::span<const std::byte> embedded_launcher();

}  // namespace nyxol::payload
