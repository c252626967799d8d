#include "shell/hung_renderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace nyxol::shell {
namespace {

using namespace std::chrono_literals;
using Clock = HungRendererWatch::Clock;

TEST(HungRenderer, OnlyReportsThatGoOnWithoutAPauseOrAWordFromThePageMakeAHang) {
  struct Report {
    Clock::duration at;
    bool page_spoke_before = false;  // a message from the page just before this report
  };
  const struct {
    const char* what;
    std::vector<Report> reports;
    std::vector<std::size_t> hangs;  // the reports that confirm a hang
  } cases[] = {
      {"one report", {{0s}}, {}},
      {"a busy spell that passes", {{0s}, {5s}, {10s}, {15s}}, {}},
      {"reports for the whole span", {{0s}, {5s}, {10s}, {15s}, {20s}}, {4}},
      {"a pause long enough to mean it answered", {{0s}, {5s}, {10s}, {26s}, {31s}, {36s}}, {}},
      {"a pause shorter than that", {{0s}, {14s}, {20s}}, {2}},
      {"the page spoke in between", {{0s}, {5s}, {10s, true}, {15s}, {20s}, {25s}}, {}},
      {"a hang that goes on counts again",
       {{0s}, {5s}, {10s}, {15s}, {20s}, {25s}, {30s}, {35s}, {40s}, {45s}},
       {4, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HungRendererWatch watch;
    const Clock::time_point start{};
    std::vector<std::size_t> hangs;
    for (std::size_t i = 0; i < c.reports.size(); ++i) {
      if (c.reports[i].page_spoke_before) watch.responsive();
      if (watch.unresponsive(start + c.reports[i].at)) hangs.push_back(i);
    }
    EXPECT_EQ(hangs, c.hangs);
  }
}

}  // namespace
}  // namespace nyxol::shell
