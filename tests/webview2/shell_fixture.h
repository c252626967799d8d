// The WebView2 shell under Wine, with the test double of the runtime's library registered where
// the shell's loader looks: a real Win32 window on a private display, the shell's real event
// loop, and the double recording what the shell asks of the runtime while playing the page.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "assets/page/embedded_page.h"
#include "eventually.h"
#include "runtime_double_control.h"
#include "runtime_registration.h"
#include "shell/shell.h"

namespace nyxol::webview2_test {

using namespace std::chrono_literals;

constexpr const char* page_origin_text = "https://setup.nyxol.invalid/";
constexpr const wchar_t* window_class_name = L"NyxolSetupWindow";

// The double's own calls, found in the library the shell's loader has loaded (one per runtime
// version a test has used; by default the current one's).
class Double {
 public:
  void use(const std::string& version) {
    library_ =
        win32::to_wide(runtime_folder(version)) + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
    start_ = 0;
  }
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
  void stall(const std::string& step) const {
    function<decltype(&runtime_double_stall)>("runtime_double_stall")(step.c_str());
  }
  void complete_stalled() const {
    function<decltype(&runtime_double_complete_stalled)>("runtime_double_complete_stalled")();
  }
  int document() const {
    return function<decltype(&runtime_double_document)>("runtime_double_document")();
  }
  void hold(const std::string& event) const {
    function<decltype(&runtime_double_hold)>("runtime_double_hold")(event.c_str());
  }
  void release() const { function<decltype(&runtime_double_release)>("runtime_double_release")(); }
  void fail_next_load(int web_error_status) const {
    function<decltype(&runtime_double_fail_next_load)>("runtime_double_fail_next_load")(
        web_error_status);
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
  int download() const {
    return function<decltype(&runtime_double_download)>("runtime_double_download")();
  }
  // One of the double's options (runtime_double_control.h); "" turns them all off.
  void option(const std::string& name, bool on = true) const {
    if (!function<decltype(&runtime_double_option)>("runtime_double_option")(name.c_str(), on)) {
      throw std::runtime_error("the runtime double has no option " + name);
    }
  }
  void fail_environments(HRESULT result, int count) const {
    function<decltype(&runtime_double_fail_environments)>("runtime_double_fail_environments")(
        result, count);
  }
  void hang() const { function<decltype(&runtime_double_hang)>("runtime_double_hang")(); }
  void input() const { function<decltype(&runtime_double_input)>("runtime_double_input")(); }
  void advance_clock(std::chrono::milliseconds by) const {
    function<decltype(&runtime_double_advance_clock)>("runtime_double_advance_clock")(
        static_cast<int>(by.count()));
  }
  int zoom_percent() const {
    return function<decltype(&runtime_double_zoom_percent)>("runtime_double_zoom_percent")();
  }
  int permission(int kind, const std::string& uri) const {
    return function<decltype(&runtime_double_permission)>("runtime_double_permission")(kind,
                                                                                       uri.c_str());
  }

 private:
  template <class Function>
  Function function(const char* name) const {
    HMODULE module = GetModuleHandleW(library_.c_str());
    auto found = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (!found) throw std::runtime_error(std::string("the runtime double has no ") + name);
    return found;
  }
  std::wstring library_ = win32::to_wide(runtime_folder(NYXOL_CURRENT_RUNTIME)) +
                          L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
  std::size_t start_ = 0;
};

struct RoutedCall {
  std::string command;
  std::string args;
};

class WebView2ShellTest : public ::testing::Test {
 protected:
  void SetUp() override { start_shell(NYXOL_CURRENT_RUNTIME); }
  void TearDown() override { forget_runtimes(); }

  // A shell on the double playing this runtime version, in place of the one before.
  void start_shell(const std::string& version) {
    shell.reset();
    forget_runtimes();
    register_runtime(stable_channel, runtime_folder(version));
    runtime.use(version);
    shell = shell::Shell::create(shell::AppConfig{
        .product_name = "NyxolLauncher",
        .version = "0.5.0",
        .identifier = "org.halvorn.launcher.setup",
        .window_icon_rgba = {},
        .page_files = assets::page_files(),
        .webview_data_folder = [this] { return std::optional(data_folder); },
    });
    ASSERT_TRUE(shell) << "the shell found no runtime";
    // Kind by default: a test names the behaviours of the runtime it exercises.
    runtime.option("", false);
    runtime.fail_environments(S_OK, 0);
    shell->set_command_router(
        [this](std::string_view command, const json::Value& args, shell::Responder respond) {
          {
            std::lock_guard lock(calls_lock);
            calls.push_back({std::string(command), json::write(args)});
          }
          if (router) router(command, std::move(respond));
        });
  }

  shell::WindowConfig window_config(double width = 1040, double height = 660) const {
    return shell::WindowConfig{.label = "main",
                               .title = "NyxolLauncher",
                               .page = "setup.html",
                               .width = width,
                               .height = height,
                               .background = {7, 9, 13, 255}};
  }

  // Runs the shell's loop with the window made; `driver` plays the test from a thread of its own
  // once the page has loaded (at once with `driver_waits_for_load` false), and the loop ends when
  // it returns (with `end_code`) unless it already ended.
  std::optional<int> run(const std::function<void()>& driver, int end_code = 0,
                         std::function<void()> after_create = {}) {
    std::thread thread;
    auto code = shell->run([&]() -> Status {
      Status created = shell->create_window(planned_window);
      if (!created) return created;
      if (after_create) after_create();
      thread = std::thread([&] {
        if (driver_waits_for_load) {
          EXPECT_TRUE(eventually([&] { return runtime.page_loaded(); })) << runtime.log();
        }
        driver();
        shell->quit(end_code);
      });
      return success();
    });
    if (thread.joinable()) thread.join();
    return code;
  }

  // As window mode does with a failure while it has tries left: counted, and the page loaded
  // again. Every call is answered with null.
  void reload_on_failure() {
    shell->set_content_crash_handler([this] {
      ++failures;
      shell->reload_page();
    });
    router = [](std::string_view, shell::Responder respond) {
      respond(shell::Reply::value("null"));
    };
  }
  // The page's call with this id, made now, is answered: whatever the shell was asked before it
  // has been done.
  bool call_answered(int id) {
    const std::string text = std::to_string(id);
    if (runtime.post(R"({"id":)" + text + R"(,"cmd":"setup_info","args":{}})") != S_OK) {
      return false;
    }
    return eventually([&] {
      return runtime.logged(R"(PostWebMessageAsJson {"id":)" + text +
                            R"(,"ok":true,"value":null})");
    });
  }

  std::vector<RoutedCall> routed() {
    std::lock_guard lock(calls_lock);
    return calls;
  }

  bool driver_waits_for_load = true;
  // The window `run` asks for.
  shell::WindowConfig planned_window = window_config();
  handover::Sandbox sandbox;
  std::string data_folder = (sandbox.path() / "NyxolLauncherSetup-webview").string();
  std::unique_ptr<shell::Shell> shell;
  std::function<void(std::string_view, shell::Responder)> router;
  std::atomic<int> failures{0};
  std::mutex calls_lock;
  std::vector<RoutedCall> calls;
  Double runtime;
};

}  // namespace nyxol::webview2_test
