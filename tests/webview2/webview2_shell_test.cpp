// The WebView2 shell under Wine, with the test double of the runtime's library registered where
// the shell's loader looks: a real Win32 window on a private display, the shell's real event
// loop, and the double recording what the shell asks of the runtime while playing the page.
// What the double cannot prove: rendering, a real drag, DPI changes and the runtime's own
// behaviour with caption regions.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "assets/page/embedded_page.h"
#include "runtime_double_control.h"
#include "runtime_registration.h"
#include "shell/shell.h"

namespace nyxol::webview2_test {
namespace {

using namespace std::chrono_literals;

constexpr const char* page_origin_text = "https://setup.nyxol.invalid/";
constexpr const wchar_t* window_class_name = L"NyxolSetupWindow";

// Waits, without a time limit worth asserting, until `condition` holds; false after 20 s.
bool eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return condition();
}

// The double's own calls, found in the library the shell's loader has loaded.
class Double {
 public:
  std::string log() const {
    auto read = function<decltype(&runtime_double_log)>("runtime_double_log");
    std::string text(read(nullptr, 0) + 1, '\0');
    text.resize(read(text.data(), static_cast<int>(text.size())));
    return text.substr(std::min(text.size(), start_));
  }
  // From here on, log() shows only what comes after.
  void mark() { start_ += log().size(); }
  bool logged(const std::string& line) const {
    return log().find(line + "\n") != std::string::npos;
  }
  bool page_loaded() const {
    return function<decltype(&runtime_double_page_loaded)>("runtime_double_page_loaded")();
  }
  int post(const std::string& text,
           const std::string& source = page_origin_text + std::string("setup.html")) const {
    return function<decltype(&runtime_double_post)>("runtime_double_post")(text.c_str(),
                                                                           source.c_str());
  }
  int navigate(const std::string& uri) const {
    return function<decltype(&runtime_double_navigate)>("runtime_double_navigate")(uri.c_str());
  }
  int new_window(const std::string& uri) const {
    return function<decltype(&runtime_double_new_window)>("runtime_double_new_window")(uri.c_str());
  }
  struct Response {
    int status = 0;
    std::string headers;
    std::string body;
  };
  Response request(const std::string& uri) const {
    Response response;
    std::string headers(8192, '\0');
    std::string body(1 << 20, '\0');
    int size = 0;
    response.status = function<decltype(&runtime_double_request)>("runtime_double_request")(
        uri.c_str(), headers.data(), static_cast<int>(headers.size()),
        reinterpret_cast<unsigned char*>(body.data()), static_cast<int>(body.size()), &size);
    response.headers = headers.c_str();
    body.resize(std::min<std::size_t>(size, body.size()));
    response.body = body;
    return response;
  }
  void fail_process(int kind) const {
    function<decltype(&runtime_double_fail_process)>("runtime_double_fail_process")(kind);
  }

 private:
  template <class Function>
  Function function(const char* name) const {
    HMODULE module = GetModuleHandleW(L"EmbeddedBrowserWebView.dll");
    auto found = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (!found) throw std::runtime_error(std::string("the runtime double has no ") + name);
    return found;
  }
  std::size_t start_ = 0;
};

struct RoutedCall {
  std::string command;
  std::string args;
};

class WebView2ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    forget_runtimes();
    register_runtime(stable_channel, runtime_folder(NYXOL_CURRENT_RUNTIME));
    shell = shell::Shell::create(shell::AppConfig{
        .product_name = "NyxolLauncher",
        .version = "0.5.0",
        .identifier = "org.halvorn.launcher.setup",
        .window_icon_rgba = {},
        .page_files = assets::page_files(),
        .webview_data_folder = [this] { return std::optional(data_folder); },
    });
    ASSERT_TRUE(shell) << "the shell found no runtime";
    shell->set_command_router(
        [this](std::string_view command, const json::Value& args, shell::Responder respond) {
          {
            std::lock_guard lock(calls_lock);
            calls.push_back({std::string(command), json::write(args)});
          }
          if (router) router(command, std::move(respond));
        });
  }
  void TearDown() override { forget_runtimes(); }

  shell::WindowConfig window_config(double width = 1040, double height = 660) const {
    return shell::WindowConfig{.label = "main",
                               .title = "NyxolLauncher",
                               .page = "setup.html",
                               .width = width,
                               .height = height,
                               .background = {7, 9, 13, 255}};
  }

  // Runs the shell's loop with the window made; `driver` plays the test from a thread of its own
  // once the page has loaded, and the loop ends when it returns (with `end_code`) unless it
  // already ended.
  std::optional<int> run(const std::function<void()>& driver, int end_code = 0,
                         std::function<void()> after_create = {}) {
    std::thread thread;
    auto code = shell->run([&]() -> Status {
      Status created = shell->create_window(window_config());
      if (!created) return created;
      if (after_create) after_create();
      thread = std::thread([&] {
        EXPECT_TRUE(eventually([&] { return runtime.page_loaded(); })) << runtime.log();
        driver();
        shell->quit(end_code);
      });
      return success();
    });
    if (thread.joinable()) thread.join();
    return code;
  }

  std::vector<RoutedCall> routed() {
    std::lock_guard lock(calls_lock);
    return calls;
  }

  handover::Sandbox sandbox;
  std::string data_folder = (sandbox.path() / "NyxolLauncherSetup-webview").string();
  std::unique_ptr<shell::Shell> shell;
  std::function<void(std::string_view, shell::Responder)> router;
  std::mutex calls_lock;
  std::vector<RoutedCall> calls;
  Double runtime;
};

TEST_F(WebView2ShellTest, TheWindowIsMadeHiddenAndCentredWithTheSetupsLook) {
  runtime.mark();
  HWND window = nullptr;
  const auto code = run([&] {
    window = FindWindowW(window_class_name, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window)) << "the window must start hidden";

    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_THICKFRAME) << "resizable";
    EXPECT_FALSE(style & WS_MAXIMIZEBOX) << "maximizable";
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW) << "no taskbar button";
    EXPECT_FALSE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_STREQ(title, L"NyxolLauncher");

    // The whole window is page: no frame, no title bar, at the size asked for (scale 1 here).
    RECT client{}, outer{};
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    EXPECT_EQ(client.right - client.left, 1040);
    EXPECT_EQ(client.bottom - client.top, 660);
    EXPECT_EQ(outer.right - outer.left, 1040);
    EXPECT_EQ(outer.bottom - outer.top, 660);

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    EXPECT_EQ(outer.left - monitor.rcWork.left, monitor.rcWork.right - outer.right);
    EXPECT_EQ(outer.top - monitor.rcWork.top, monitor.rcWork.bottom - outer.bottom);

    LOGBRUSH brush{};
    GetObjectW(reinterpret_cast<HBRUSH>(GetClassLongPtrW(window, GCLP_HBRBACKGROUND)), sizeof brush,
               &brush);
    EXPECT_EQ(brush.lbColor, RGB(7, 9, 13));

    // Requests from another thread reach the window through the loop.
    shell->show_window();
    EXPECT_TRUE(eventually([&] { return IsWindowVisible(window) != FALSE; }));
    shell->minimize_window();
    EXPECT_TRUE(eventually([&] { return IsIconic(window) != FALSE; }));
    shell->show_window();
    EXPECT_TRUE(eventually([&] { return IsIconic(window) == FALSE; }));
    shell->hide_window();
    EXPECT_TRUE(eventually([&] { return IsWindowVisible(window) == FALSE; }));
    EXPECT_TRUE(shell->window_exists());
  });
  EXPECT_EQ(code, 0);

  const std::string log = runtime.log();
  // Exactly the browser arguments and the data folder given, for an installed runtime.
  EXPECT_NE(log.find("CreateEnvironment check=1 type=0 folder=" + data_folder +
                     " arguments=--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
                     "--autoplay-policy=no-user-gesture-required\n"),
            std::string::npos)
      << log;
  for (const std::string line :
       {"CreateCoreWebView2Controller NyxolSetupWindow", "put_DefaultBackgroundColor 7,9,13,255",
        "put_Bounds 1040x660", "AddScriptToExecuteOnDocumentCreated bridge drag-messages",
        "AddWebResourceRequestedFilter https://setup.nyxol.invalid/* 0",
        "Navigate https://setup.nyxol.invalid/setup.html", "document 200"}) {
    EXPECT_NE(log.find(line + "\n"), std::string::npos) << line << "\n" << log;
  }
  // The bridge is in place before the page is asked for.
  EXPECT_LT(log.find("AddScriptToExecuteOnDocumentCreated"), log.find("Navigate"));
}

TEST_F(WebView2ShellTest, ThePagesFilesAreServedFromMemoryWithThePolicy) {
  run([&] {
    struct Case {
      std::string path;
      int status;
      std::string media_type;
    };
    const Case cases[] = {
        {"setup.html", 200, "text/html"},
        {"assets/test-page.js", 200, "text/javascript"},
        {"assets/test-page.css?v=1", 200, "text/css"},
        {"assets/missing.js", 404, "text/plain"},
        {"../setup.html", 404, "text/plain"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path);
      const Double::Response response = runtime.request(page_origin_text + c.path);
      EXPECT_EQ(response.status, c.status);
      EXPECT_NE(response.headers.find("Content-Type: " + c.media_type), std::string::npos)
          << response.headers;
      EXPECT_NE(
          response.headers.find("Content-Security-Policy: default-src 'self'; script-src 'self';"),
          std::string::npos)
          << response.headers;
    }
    // The document is decompressed, and its inline style carries the nonce the policy names.
    const Double::Response page = runtime.request(page_origin_text + std::string("setup.html"));
    EXPECT_NE(page.body.find("<!doctype html>"), std::string::npos);
    EXPECT_EQ(page.body.find("__SETUP_STYLE_NONCE__"), std::string::npos);
    const std::size_t at = page.headers.find("'nonce-");
    ASSERT_NE(at, std::string::npos);
    const std::string nonce = page.headers.substr(at + 7, page.headers.find('\'', at + 7) - at - 7);
    EXPECT_NE(page.body.find("<style nonce=\"" + nonce + "\">"), std::string::npos);
    // Another origin is never ours to answer.
    EXPECT_EQ(runtime.request("https://example.com/setup.html").status, 0);
  });
}

TEST_F(WebView2ShellTest, PageCallsReachTheCommandsAndTheirAnswersComeBackAsJson) {
  router = [](std::string_view command, shell::Responder respond) {
    if (command == "setup_info") {
      respond(shell::Reply::value(R"({"text":"</script><script>alert(1)</script>"})"));
    } else if (command == "setup_install") {
      respond(shell::Reply::rejection("busy"));
    } else if (command == "setup_pick_dir") {
      // Answered later, from another thread, as the folder picker does.
      std::thread([respond] { respond(shell::Reply::value("null")); }).detach();
    }
  };
  runtime.mark();
  run([&] {
    struct Case {
      std::string posted;
      std::string answer;  // what the page then receives, as JSON data
    };
    const Case cases[] = {
        {R"({"id":1,"cmd":"setup_info","args":{}})",
         R"({"id":1,"ok":true,"value":{"text":"</script><script>alert(1)</script>"}})"},
        {R"({"id":2,"cmd":"setup_install","args":{"options":{"dir":"C:\\Games"}}})",
         R"({"id":2,"ok":false,"error":"busy"})"},
        {R"({"id":3,"cmd":"setup_pick_dir","args":{"current":"C:\\"}})",
         R"({"id":3,"ok":true,"value":null})"},
        {R"({"id":4,"cmd":"setup_ready"})", ""},  // no arguments: an empty object reaches the table
        {R"({"id":5,"cmd":"setup_free_space","args":[1]})",
         R"({"id":5,"ok":false,"error":"command setup_free_space: the arguments must be a JSON object"})"},
        {R"({"id":6,"args":{}})",
         R"({"id":6,"ok":false,"error":"malformed command message: no command name"})"},
        {R"(not json)", R"({"id":null,"ok":false,"error":"malformed command message)"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.posted);
      EXPECT_EQ(runtime.post(c.posted), S_OK);
      if (!c.answer.empty()) {
        EXPECT_TRUE(eventually([&] {
          return runtime.log().find("PostWebMessageAsJson " + c.answer) != std::string::npos;
        })) << runtime.log();
      }
    }
    // A message from a document that is not ours reaches nothing.
    runtime.post(R"({"id":9,"cmd":"setup_exit","args":{"code":3}})", "https://example.com/");
  });
  const auto seen = routed();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].command, "setup_info");
  EXPECT_EQ(seen[1].command, "setup_install");
  EXPECT_EQ(seen[1].args, R"({"options":{"dir":"C:\\Games"}})");
  EXPECT_EQ(seen[3].command, "setup_ready");
  EXPECT_EQ(seen[3].args, "{}");
}

TEST_F(WebView2ShellTest, EventsWaitForThePageAndFollowItThroughFailures) {
  runtime.mark();
  run(
      [&] {
        // Sent before the page had loaded: delivered once it had.
        const std::string early =
            R"(PostWebMessageAsJson {"event":"setup://progress","payload":{"phase":"preparing","progress":null}})";
        EXPECT_TRUE(eventually([&] { return runtime.logged(early); })) << runtime.log();
        EXPECT_LT(runtime.log().find("document 200"), runtime.log().find(early));

        // A renderer that crashed: the page is loaded again and hears what came meanwhile.
        struct Case {
          const char* what;
          int kind;  // COREWEBVIEW2_PROCESS_FAILED_KIND
          const char* comes_back_with;
        };
        const Case cases[] = {
            {"renderer exited", 1, "Reload"},
            {"renderer unresponsive", 2, "Reload"},
            {"browser exited", 0, "CreateEnvironment"},
        };
        for (const Case& c : cases) {
          SCOPED_TRACE(c.what);
          runtime.mark();
          runtime.fail_process(c.kind);
          shell->emit("setup://finished", R"({"ok":true,"code":0,"dir":"C:\\Games"})");
          const std::string finished =
              R"(PostWebMessageAsJson {"event":"setup://finished","payload":{"ok":true,"code":0,"dir":"C:\\Games"}})";
          EXPECT_TRUE(eventually([&] { return runtime.logged(finished); })) << runtime.log();
          const std::string log = runtime.log();
          EXPECT_NE(log.find(c.comes_back_with), std::string::npos) << log;
          EXPECT_LT(log.find("document 200"), log.find(finished)) << log;
        }
      },
      0, [&] { shell->emit("setup://progress", R"({"phase":"preparing","progress":null})"); });
}

TEST_F(WebView2ShellTest, OnlyOurPageIsEverLoaded) {
  bool routed_anything = false;
  router = [&](std::string_view, shell::Responder respond) {
    routed_anything = true;
    respond(shell::Reply::value("null"));
  };
  run([&] {
    struct Case {
      std::string uri;
      int cancelled;
    };
    const Case cases[] = {
        {"https://setup.nyxol.invalid/setup.html#/update", 0},
        {"https://example.com/", 1},
        {"https://setup.nyxol.invalid.example.com/setup.html", 1},
        {"http://setup.nyxol.invalid/setup.html", 1},
        {"file:///C:/Windows/win.ini", 1},
        {"about:blank", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(runtime.navigate(c.uri), c.cancelled) << c.uri;
    EXPECT_EQ(runtime.new_window("https://example.com/"), 1) << "a new window was not refused";
    EXPECT_EQ(runtime.new_window(page_origin_text + std::string("setup.html")), 1);
  });
  EXPECT_FALSE(routed_anything);
}

TEST_F(WebView2ShellTest, ACloseRequestIsTheHandlersToAllowOrRefuse) {
  struct Case {
    const char* what;
    bool allow;
    std::optional<int> exit_code;
  };
  const Case cases[] = {
      {"allowed: the window closes and the loop ends with 0", true, 0},
      {"refused during a run: hidden, and the run's end decides", false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    int asked = 0;
    shell->set_close_handler([&] {
      ++asked;
      if (!c.allow) shell->hide_window();
      return c.allow;
    });
    const auto code = run(
        [&] {
          HWND window = FindWindowW(window_class_name, nullptr);
          shell->show_window();
          ASSERT_TRUE(eventually([&] { return IsWindowVisible(window) != FALSE; }));
          PostMessageW(window, WM_CLOSE, 0, 0);
          if (c.allow) {
            EXPECT_TRUE(eventually([&] { return !shell->window_exists(); }));
            return;
          }
          EXPECT_TRUE(eventually([&] { return IsWindowVisible(window) == FALSE; }));
          EXPECT_TRUE(shell->window_exists());
          EXPECT_TRUE(IsWindow(window));
        },
        5);
    EXPECT_EQ(code, c.exit_code);
    EXPECT_EQ(asked, 1);
  }
}

TEST_F(WebView2ShellTest, TheFolderPickerLeavesThePageServedAndAnswersOnTheMainThread) {
  router = [](std::string_view, shell::Responder respond) { respond(shell::Reply::value("null")); };
  std::atomic<bool> answered{false};
  std::optional<std::string> picked = "not answered";
  DWORD answered_on = 0;
  const DWORD main_thread = GetCurrentThreadId();
  run([&] {
    shell->pick_folder(std::string("C:\\windows"), [&](std::optional<std::string> folder) {
      picked = std::move(folder);
      answered_on = GetCurrentThreadId();
      answered = true;
    });
    HWND dialog = nullptr;
    ASSERT_TRUE(eventually([&] { return (dialog = FindWindowW(L"#32770", nullptr)) != nullptr; }));
    // While the dialog is open the page's calls are still answered.
    runtime.post(R"({"id":1,"cmd":"setup_free_space","args":{"dir":"C:\\"}})");
    EXPECT_TRUE(eventually([&] {
      return runtime.logged(R"(PostWebMessageAsJson {"id":1,"ok":true,"value":null})");
    })) << runtime.log();
    EXPECT_FALSE(answered.load());
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(eventually([&] { return answered.load(); }));
  });
  ASSERT_TRUE(answered.load());
  EXPECT_EQ(picked, std::nullopt) << "a cancelled picker answers nothing";
  EXPECT_EQ(answered_on, main_thread);
}

}  // namespace
}  // namespace nyxol::webview2_test
