/*
 * Picks the monitor whose rectangle contains the screen origin, and scales a planned window down
 * uniformly to fit a known work area.
 */
#include "shell/monitor_choice.h"

#include <algorithm>

namespace nyxol::shell {

std::optional<std::size_t> monitor_at_origin(std::span<const MonitorArea> monitors) {
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const MonitorArea& m = monitors[i];
    if (m.x <= 0 && m.y <= 0 && m.x + m.width > 0 && m.y + m.height > 0) return i;
  }
  return std::nullopt;
}

FittedWindow fit_to_work_area(double width, double height, double work_width, double work_height) {
  double zoom = 1;
  // For a 1200x900 window in a 1000x800 work area, zoom becomes min(1000/1200, 800/900) ≈ 0.833,
  // giving 1000x750.
  if (work_width > 0 && width > work_width) zoom = std::min(zoom, work_width / width);
  if (work_height > 0 && height > work_height) zoom = std::min(zoom, work_height / height);
  return {width * zoom, height * zoom, zoom};
}

}  // namespace nyxol::shell
