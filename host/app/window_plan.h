// Which page the setup window opens and how large it is, from the mode, an earlier installation
// and the primary monitor.
#pragma once

#include <optional>
#include <string>

#include "shell/shell.h"

namespace nyxol::app {

struct WindowPlan {
  std::string page;
  double width = 0;  // logical pixels
  double height = 0;
};

// Update mode: the small window, whatever the monitor. Install mode: the large window for a fresh
// install and the smaller one beside an earlier installation, both lowered to the monitor's work
// area less a margin, but never below the smaller one.
WindowPlan plan_window(bool update_mode, bool has_earlier_install,
                       const std::optional<shell::MonitorInfo>& monitor);

}  // namespace nyxol::app
