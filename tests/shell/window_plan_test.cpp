// The setup window's page and size in each mode and on each kind of monitor.
#include "app/window_plan.h"

#include <gtest/gtest.h>

namespace nyxol::app {
namespace {

// An update always gets the update route and 460x220, whatever the monitor, and an earlier install
// always gets 780x540. A fresh one gets 1040x660, shrunk to the logical work area less 48 on each
// side, but never below 780x540. For 1280x680 at 1.5 the logical area is 853.3x453.3, so the width
// becomes 805.3, while the height of 405.3 is raised to the floor of 540.
TEST(PlanWindow, PageAndSizeByModeEarlierInstallAndMonitor) {
  using M = shell::MonitorInfo;
  const struct {
    const char* name;
    bool update;
    bool earlier;
    std::optional<M> monitor;
    const char* page;
    double width, height;
  } cases[] = {
      {"update, any monitor", true, false, M{800, 500, 1}, "setup.html#/update", 460, 220},
      {"update beside an earlier install", true, true, M{1920, 1040, 1}, "setup.html#/update", 460,
       220},
      {"update, no monitor", true, false, std::nullopt, "setup.html#/update", 460, 220},
      {"fresh, 1920x1040 work area", false, false, M{1920, 1040, 1}, "setup.html", 1040, 660},
      {"fresh, no monitor", false, false, std::nullopt, "setup.html", 1040, 660},
      {"earlier install, tiny monitor", false, true, M{640, 480, 1}, "setup.html", 780, 540},
      {"earlier install, large monitor", false, true, M{3840, 2100, 2}, "setup.html", 780, 540},
      {"fresh, 1280x680 at 1.5: width lowered, height floored", false, false, M{1280, 680, 1.5},
       "setup.html", 1280 / 1.5 - 48, 540},
      {"fresh, exactly the floor", false, false, M{828, 588, 1}, "setup.html", 780, 588 - 48},
      {"fresh, below the floor", false, false, M{700, 500, 1}, "setup.html", 780, 540},
      {"fresh, 4K at scale 2", false, false, M{3840, 2100, 2}, "setup.html", 1040, 660},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The monitor is given as work-area width, height and scale, and may be absent.
    const WindowPlan plan = plan_window(c.update, c.earlier, c.monitor);
    EXPECT_EQ(plan.page, c.page);
    EXPECT_DOUBLE_EQ(plan.width, c.width);
    EXPECT_DOUBLE_EQ(plan.height, c.height);
  }
}

}  // namespace
}  // namespace nyxol::app
