// Which monitor the setup window belongs on.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace nyxol::shell {

struct MonitorArea {
  int x = 0, y = 0, width = 0, height = 0;  // the monitor's place on the screen
};

// The monitor that holds the screen origin, which the system treats as its primary one; empty when
// none does. (On X the output marked "primary" may be another monitor, so it comes second.)
std::optional<std::size_t> monitor_at_origin(std::span<const MonitorArea> monitors);

}  // namespace nyxol::shell
