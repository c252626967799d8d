/*
 * Chooses the window's page and logical size: update mode gets a fixed small size, while an
 * install takes its preferred size, fitted to the work area less the margin but never below the
 * smallest install size.
 */
#include "app/window_plan.h"

#include <algorithm>

namespace nyxol::app {

namespace {

struct Size {
  double width, height;
};

constexpr Size update_size{460, 220};
constexpr Size fresh_install_size{1040, 660};
constexpr Size earlier_install_size{780, 540};
constexpr Size smallest_install_size{780, 540};
// Room left around the window on the work area, in logical pixels.
constexpr double work_area_margin = 48;

}  // namespace

WindowPlan plan_window(bool update_mode, bool has_earlier_install,
                       const std::optional<shell::MonitorInfo>& monitor) {
  if (update_mode) return {"setup.html#/update", update_size.width, update_size.height};

  const Size preferred = has_earlier_install ? earlier_install_size : fresh_install_size;
  if (!monitor || monitor->scale <= 0) return {"setup.html", preferred.width, preferred.height};

  const double width_limit = monitor->work_width / monitor->scale - work_area_margin;
  const double height_limit = monitor->work_height / monitor->scale - work_area_margin;
  // At scale 1.5 on a 1280x720 work area the limits are about 805 and 432, so a fresh install gets
  // about 805x540.
  return {"setup.html",
          std::max(std::min(preferred.width, width_limit), smallest_install_size.width),
          std::max(std::min(preferred.height, height_limit), smallest_install_size.height)};
}

}  // namespace nyxol::app
