#include "app/content_crash.h"

#include <gtest/gtest.h>

namespace nyxol::app {
namespace {

using namespace std::chrono_literals;
using Clock = ContentCrashPolicy::Clock;

enum class RunState { idle, running, succeeded, failed };

void enter(core::Setup& setup, RunState state) {
  if (state == RunState::idle) return;
  setup.running = true;
  if (state == RunState::succeeded) setup.store_finished({true, 0, "/x"});
  if (state == RunState::failed) setup.store_finished({false, 2, "/x"});
}

TEST(ContentCrash, ALoneCrashReloadsAndARepeatedOneDependsOnTheRun) {
  const struct {
    RunState state;
    CrashResponse second;
  } cases[] = {
      {RunState::idle, CrashResponse::hand_over},
      {RunState::running, CrashResponse::finish_run_hidden},
      {RunState::succeeded, CrashResponse::end_done},
      {RunState::failed, CrashResponse::hand_over},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    core::Setup setup("", std::nullopt, false);
    enter(setup, c.state);
    ContentCrashPolicy policy;
    const Clock::time_point start{};
    EXPECT_EQ(policy.on_crash(start, setup), CrashResponse::reload);
    EXPECT_EQ(policy.on_crash(start + 29s, setup), c.second);
    // Once the window has been given up, later crashes change nothing.
    EXPECT_EQ(policy.on_crash(start + 30s, setup), CrashResponse::ignore);
    EXPECT_EQ(policy.on_crash(start + 10min, setup), CrashResponse::ignore);
  }
}

TEST(ContentCrash, CrashesFarApartEachReloadThePage) {
  core::Setup setup("", std::nullopt, false);
  enter(setup, RunState::running);
  ContentCrashPolicy policy;
  Clock::time_point now{};
  for (int i = 0; i < 4; ++i, now += ContentCrashPolicy::repeat_window) {
    EXPECT_EQ(policy.on_crash(now, setup), CrashResponse::reload) << i;
  }
}

}  // namespace
}  // namespace nyxol::app
