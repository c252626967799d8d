#include "shell/monitor_choice.h"

namespace nyxol::shell {

std::optional<std::size_t> monitor_at_origin(std::span<const MonitorArea> monitors) {
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const MonitorArea& m = monitors[i];
    if (m.x <= 0 && m.y <= 0 && m.x + m.width > 0 && m.y + m.height > 0) return i;
  }
  return std::nullopt;
}

}  // namespace nyxol::shell
