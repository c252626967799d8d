// The real page's traffic over the bridge, recorded in the real Linux window
// (fixtures/page-bridge-trace.json, recorded again by `make record-page-trace`), played through
// the runtime double against this shell: each call posted where the page makes it against the
// navigation's events, and answered to the document that made it, in the page's order.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/json.h"
#include "shell_fixture.h"

namespace nyxol::webview2_test {
namespace {

struct PageCall {
  std::string command;
  std::string message;  // as the page-side object sends it
  // The navigation event the double is held before while the call is posted; "" once the
  // navigation has completed.
  std::string held_before;
};

// The trace places each call after the load events the page had seen. Translated to the
// runtime's events: after the document's creation and before DOMContentLoaded, the call is made
// at the earliest moment the runtime takes one, right after ContentLoading (the injected scripts
// have run); after DOMContentLoaded, before NavigationCompleted (raised with the load event);
// after the load event, once the navigation has completed.
std::vector<PageCall> recorded_page_calls() {
  std::ifstream file(NYXOL_PAGE_TRACE);
  std::stringstream text;
  text << file.rdbuf();
  Result<json::Value> trace = json::parse(text.str());
  if (!trace) throw std::runtime_error("the page's trace cannot be read: " + trace.error().message);
  const std::pair<std::string_view, std::string_view> points[] = {
      {"document created", "HistoryChanged"},
      {"DOMContentLoaded", "NavigationCompleted"},
      {"load", ""},
  };
  std::string held_before = "ContentLoading";  // no document yet: no call can come
  std::vector<PageCall> calls;
  for (const json::Value& step : trace->find("steps")->as_array()) {
    if (const json::Value* found = step.find("mark")) {
      const std::string& mark = found->as_string();
      const auto point = std::find_if(std::begin(points), std::end(points),
                                      [&](const auto& point) { return point.first == mark; });
      if (point == std::end(points)) throw std::runtime_error("unknown mark " + mark);
      held_before = point->second;
    } else if (const json::Value* command = step.find("call")) {
      const int id = static_cast<int>(calls.size()) + 1;
      const std::string message =
          json::write(json::Object{{"id", id}, {"cmd", *command}, {"args", *step.find("args")}});
      calls.push_back({command->as_string(), message, held_before});
    }
  }
  return calls;
}

std::string answer_to(std::size_t id) {
  return R"(PostWebMessageAsJson {"id":)" + std::to_string(id) + R"(,"ok":true,"value":null})";
}

TEST_F(WebView2ShellTest, TheRealPagesCallsAreAnsweredWhereAndInTheOrderItMakesThem) {
  const std::vector<PageCall> page = recorded_page_calls();
  ASSERT_FALSE(page.empty());
  router = [](std::string_view, shell::Responder respond) { respond(shell::Reply::value("null")); };
  // Against the runtime as late as its reference allows it to be.
  for (const char* option : {"late-scripts", "late-completions", "listener-needed"}) {
    runtime.option(option);
  }
  driver_waits_for_load = false;
  runtime.mark();
  std::string at = page.front().held_before;
  // The navigation goes on to where the page makes its next call.
  const auto reach = [&](const std::string& point) {
    if (point == at) return;
    if (!point.empty()) runtime.hold(point);
    runtime.release();
    at = point;
    EXPECT_TRUE(eventually([&] {
      return point.empty() ? runtime.page_loaded() : runtime.logged("held before " + point);
    })) << runtime.log();
  };
  run(
      [&] {
        if (!at.empty()) {
          ASSERT_TRUE(eventually([&] { return runtime.logged("held before " + at); }))
              << runtime.log();
        }
        for (std::size_t i = 0; i < page.size(); ++i) {
          SCOPED_TRACE(page[i].message + " before " + page[i].held_before);
          reach(page[i].held_before);
          ASSERT_EQ(runtime.post(page[i].message), S_OK) << runtime.log();
          // Answered to the document that asked, before its navigation goes on.
          EXPECT_TRUE(eventually([&] { return runtime.logged(answer_to(i + 1)); }))
              << runtime.log();
        }
        reach("");
      },
      0,
      [&] {
        if (!at.empty()) runtime.hold(at);
      });

  const std::string log = runtime.log();
  std::vector<std::string> routed;
  for (const RoutedCall& call : calls) routed.push_back(call.command);
  std::vector<std::string> made;
  for (const PageCall& call : page) made.push_back(call.command);
  EXPECT_EQ(routed, made);
  for (std::size_t id = 2; id <= page.size(); ++id) {
    EXPECT_LT(log.find(answer_to(id - 1)), log.find(answer_to(id))) << log;
  }
  EXPECT_EQ(log.find("PostWebMessageAsJson lost"), std::string::npos) << log;
}

}  // namespace
}  // namespace nyxol::webview2_test
