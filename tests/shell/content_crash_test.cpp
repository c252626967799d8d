#include "app/content_crash.h"

#include <gtest/gtest.h>

namespace nyxol::app {
namespace {

enum class RunState { idle, running, succeeded, failed };

void enter(core::Setup& setup, RunState state) {
  if (state == RunState::idle) return;
  setup.running = true;
  if (state == RunState::succeeded) setup.store_finished({true, 0, "/x"});
  if (state == RunState::failed) setup.store_finished({false, 2, "/x"});
}

// However far apart the failures come (the policy keeps no clock), the first two reload the page
// and the third gives it up; what follows depends on the run.
TEST(ContentCrash, TwoFailuresReloadAndTheThirdDependsOnTheRun) {
  const struct {
    RunState state;
    CrashResponse third;
    bool left_to_run_end;
  } cases[] = {
      {RunState::idle, CrashResponse::hand_over, false},
      {RunState::running, CrashResponse::wait_for_run, true},
      {RunState::succeeded, CrashResponse::end_done, false},
      {RunState::failed, CrashResponse::hand_over, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    core::Setup setup("", std::nullopt, false);
    enter(setup, c.state);
    ContentCrashPolicy policy;
    EXPECT_EQ(policy.on_crash(setup), CrashResponse::reload);
    EXPECT_EQ(policy.on_crash(setup), CrashResponse::reload);
    EXPECT_EQ(policy.on_crash(setup), c.third);
    EXPECT_EQ(setup.page_lost.load(), c.left_to_run_end);
    // Once the page has been given up, later failures change nothing.
    EXPECT_EQ(policy.on_crash(setup), CrashResponse::ignore);
  }
}

TEST(ContentCrash, AfterAHandOverNoFailureBringsThePageBack) {
  core::Setup setup("", std::nullopt, false);
  ContentCrashPolicy policy;
  setup.handing_over = true;
  EXPECT_EQ(policy.on_crash(setup), CrashResponse::ignore);
}

// The run ends just as the page is given up, in either order: the policy either still finds it
// running and leaves the decision to the run's end, which then sees `page_lost`, or finds its
// result and decides itself. A failed run is never left undecided (it used to end with 0).
TEST(ContentCrash, ARunEndingAsThePageIsGivenUpIsDecidedExactlyOnce) {
  for (const bool run_ends_first : {true, false}) {
    SCOPED_TRACE(run_ends_first ? "the run ends first" : "the page is given up first");
    core::Setup setup("", std::nullopt, false);
    setup.running = true;
    ContentCrashPolicy policy;
    policy.on_crash(setup);
    policy.on_crash(setup);
    if (run_ends_first) setup.store_finished({false, 2, "/x"});
    const CrashResponse response = policy.on_crash(setup);
    if (!run_ends_first) setup.store_finished({false, 2, "/x"});
    // What finish_run reads right after storing the result.
    const bool run_end_decides = setup.page_lost.load();
    EXPECT_EQ(response, run_ends_first ? CrashResponse::hand_over : CrashResponse::wait_for_run);
    EXPECT_EQ(run_end_decides, !run_ends_first);
  }
}

}  // namespace
}  // namespace nyxol::app
