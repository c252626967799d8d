// The default window icon: 16 by 16 pixels, 8-bit RGBA, made from the logo mark at build time.
#pragma once

#include <cstdint>
#include <span>

namespace nyxol::shell {

std::span<const std::uint8_t> default_window_icon();

}  // namespace nyxol::shell
