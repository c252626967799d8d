/*
 * Checks two pure helpers for placing the setup window. monitor_at_origin returns the index of the
 * monitor whose area holds the point (0,0), and fit_to_work_area scales a window down, together
 * with its page zoom, until it fits a work area. Monitor areas are given as x, y, width and
 * height.
 */
#include "shell/monitor_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace nyxol::shell {
namespace {

TEST(MonitorAtOrigin, TheMonitorHoldingTheScreenOriginWhereverItIsListed) {
  const struct {
    const char* name;
    std::vector<MonitorArea> monitors;
    std::optional<std::size_t> chosen;
  } cases[] = {
      {"one monitor", {{0, 0, 1920, 1080}}, 0},
      {"origin listed second", {{1920, 0, 1080, 1920}, {0, 0, 1920, 1080}}, 1},
      {"a monitor left of the origin", {{-1280, 0, 1280, 1024}, {0, 0, 1920, 1080}}, 1},
      {"a monitor ending at the origin holds none of it",
       {{-1920, -1080, 1920, 1080}},
       std::nullopt},
      {"none at the origin", {{100, 100, 800, 600}}, std::nullopt},
      {"no monitors", {}, std::nullopt},
  };
  // An area is half-open: a monitor from x -1920 to 0 and y -1080 to 0 does not hold the origin,
  // while one starting at 0 does.
  for (const auto& c : cases) EXPECT_EQ(monitor_at_origin(c.monitors), c.chosen) << c.name;
}

// Work areas in logical pixels: the physical work area divided by the display scale.
TEST(FitToWorkArea, AWindowLargerThanTheWorkAreaShrinksWithItsPage) {
  // One factor, the smaller of the two ratios, scales both sides and becomes the zoom. For 780x540
  // in 600x500 the ratios are 600/780 = 0.769 and 500/540 = 0.926, so the window becomes 600 by
  // 415.4. A window that fits, or a work area of 0, keeps zoom 1.
  const struct {
    const char* name;
    double width, height, work_width, work_height;
    FittedWindow fitted;
  } cases[] = {
      {"fits: left alone", 1040, 660, 1872, 992, {1040, 660, 1}},
      {"exactly the work area", 780, 540, 780, 540, {780, 540, 1}},
      // 1366x728 at 150%: 910.67 by 485.33.
      {"a 1366x768 laptop at 150%, too low",
       780,
       540,
       1366 / 1.5,
       728 / 1.5,
       {780 * (728 / 1.5 / 540), 728 / 1.5, 728 / 1.5 / 540}},
      // 1920x1040 at 175%: 1097.14 by 594.29.
      {"a 1080p screen at 175%, too low",
       1040,
       660,
       1920 / 1.75,
       1040 / 1.75,
       {1040 * (1040 / 1.75 / 660), 1040 / 1.75, 1040 / 1.75 / 660}},
      {"too narrow, and narrower than low",
       780,
       540,
       600,
       500,
       {600, 540 * (600.0 / 780), 600.0 / 780}},
      {"no work area known", 1040, 660, 0, 0, {1040, 660, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FittedWindow fitted = fit_to_work_area(c.width, c.height, c.work_width, c.work_height);
    EXPECT_DOUBLE_EQ(fitted.width, c.fitted.width);
    EXPECT_DOUBLE_EQ(fitted.height, c.fitted.height);
    EXPECT_DOUBLE_EQ(fitted.page_zoom, c.fitted.page_zoom);
  }
}

}  // namespace
}  // namespace nyxol::shell
