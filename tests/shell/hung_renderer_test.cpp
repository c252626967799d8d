#include "shell/hung_renderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace nyxol::shell {
namespace {

using namespace std::chrono_literals;
using Clock = HungRendererWatch::Clock;

struct Report {
  Clock::duration at;
  bool page_spoke_before = false;  // a message from the page just before this report
};

// The reports of a renderer that stays stuck, `apart` from each other, the first at 0.
std::vector<Report> every(Clock::duration apart, int count) {
  std::vector<Report> reports;
  for (int i = 0; i < count; ++i) reports.push_back({apart * i});
  return reports;
}

std::vector<std::size_t> hangs_confirmed(const std::vector<Report>& reports) {
  HungRendererWatch watch;
  const Clock::time_point start{};
  std::vector<std::size_t> hangs;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    if (reports[i].page_spoke_before) watch.responsive();
    if (watch.unresponsive(start + reports[i].at)) hangs.push_back(i);
  }
  return hangs;
}

// Whatever the runtime's cadence, a page that stays stuck is confirmed within a minute of the
// first report, and only by reports in a row.
TEST(HungRenderer, AStuckPageIsConfirmedWithinAMinuteAtAnyCadenceOfReports) {
  for (const Clock::duration apart :
       {Clock::duration(1s), Clock::duration(5s), Clock::duration(15s), Clock::duration(15200ms),
        Clock::duration(17500ms)}) {
    SCOPED_TRACE(std::chrono::duration<double>(apart).count());
    const std::vector<Report> reports = every(apart, 6);
    const std::vector<std::size_t> hangs = hangs_confirmed(reports);
    ASSERT_FALSE(hangs.empty());
    EXPECT_LE(reports[hangs.front()].at, 60s);
    EXPECT_GT(hangs.front(), 0u) << "one report made a hang";
  }
}

TEST(HungRenderer, OnlyReportsInARowWithoutAWordFromThePageMakeAHang) {
  const struct {
    const char* what;
    std::vector<Report> reports;
    std::vector<std::size_t> hangs;  // the reports that confirm a hang
  } cases[] = {
      {"one report of a busy machine", {{0s}}, {}},
      {"two reports of a busy spell that passes", {{0s}, {15s}}, {}},
      {"the runtime's cadence with its jitter", {{0s}, {15020ms}, {31020ms}}, {2}},
      {"the page spoke in between each time",
       {{0s}, {15s}, {30s, true}, {45s}, {60s, true}, {75s}},
       {}},
      {"busy spells minutes apart on an idle form", {{0s}, {15s}, {5min}, {5min + 15s}}, {}},
      {"a hang that goes on counts again", every(15s, 6), {2, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(hangs_confirmed(c.reports), c.hangs);
  }
}

}  // namespace
}  // namespace nyxol::shell
