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

// The window as it goes on screen: its size in logical pixels, and the zoom of its page.
struct FittedWindow {
  double width = 0, height = 0;
  double page_zoom = 1;
};

// A window planned larger than the work area (both in logical pixels; a work area of 0 is
// unknown) is shrunk into it as a whole, and its page zoomed out by the same factor: the page still
// lays out at the planned size, and nothing of it goes off-screen. A window that fits is left as
// planned.
FittedWindow fit_to_work_area(double width, double height, double work_width, double work_height);

}  // namespace nyxol::shell
