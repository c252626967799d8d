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
  for (const auto& c : cases) EXPECT_EQ(monitor_at_origin(c.monitors), c.chosen) << c.name;
}

}  // namespace
}  // namespace nyxol::shell
