// The WebView2 shell under Wine, with the test double of the runtime's library registered where
// the shell's loader looks: a real Win32 window on a private display, the shell's real event
// loop, and the double recording what the shell asks of the runtime while playing the page.
// What the double cannot prove: rendering, the cloak (Wine draws a cloaked window like any
// other), DPI changes and the runtime's own behaviour with caption regions.
#include <cmath>

#include "shell/webview2/webview2.webview.h"
#include "shell_fixture.h"

namespace nyxol::webview2_test {
namespace {

// The web view's visibility as the shell last set it, one digit per change.
std::string visibility_changes(const std::string& log) {
  std::string changes;
  for (std::size_t at = log.find("put_IsVisible "); at != std::string::npos;
       at = log.find("put_IsVisible ", at + 1)) {
    changes += log[at + 14];
  }
  return changes;
}

TEST_F(WebView2ShellTest, TheWindowIsMadeUnseenAndCentredWithTheSetupsLook) {
  runtime.mark();
  HWND window = nullptr;
  const auto code = run([&] {
    window = FindWindowW(window_class_name, nullptr);
    ASSERT_NE(window, nullptr);
    // Shown to the system, cloaked from the user (which Wine's compositor does not draw, so only
    // the first half shows here), and without taking the focus.
    EXPECT_TRUE(IsWindowVisible(window)) << "the web view would not render in a hidden window";
    EXPECT_NE(GetForegroundWindow(), window);

    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_THICKFRAME) << "resizable";
    EXPECT_FALSE(style & WS_MAXIMIZEBOX) << "maximizable";
    // Its system menu (the taskbar button's, Alt+Space, a right click on the page's caption)
    // offers nothing a window of one size cannot do.
    HMENU menu = GetSystemMenu(window, FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuState(menu, SC_SIZE, MF_BYCOMMAND), static_cast<UINT>(-1)) << "Size";
    EXPECT_EQ(GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND), static_cast<UINT>(-1)) << "Maximize";
    EXPECT_NE(GetMenuState(menu, SC_MINIMIZE, MF_BYCOMMAND), static_cast<UINT>(-1)) << "Minimize";
    EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1)) << "Close";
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

    // Requests from another thread reach the window through the loop; the web view counts as
    // visible exactly while the window can be seen.
    shell->show_window();
    EXPECT_TRUE(eventually([&] { return IsWindowVisible(window) != FALSE; }));
    shell->minimize_window();
    EXPECT_TRUE(eventually([&] { return IsIconic(window) != FALSE; }));
    EXPECT_TRUE(eventually([&] { return visibility_changes(runtime.log()) == "10"; }))
        << runtime.log();
    shell->show_window();
    EXPECT_TRUE(eventually([&] { return IsIconic(window) == FALSE; }));
    EXPECT_TRUE(eventually([&] { return visibility_changes(runtime.log()) == "101"; }))
        << runtime.log();
    shell->hide_window();
    EXPECT_TRUE(eventually([&] { return IsWindowVisible(window) == FALSE; }));
    EXPECT_TRUE(eventually([&] { return visibility_changes(runtime.log()) == "1010"; }))
        << runtime.log();
    shell->show_window();
    EXPECT_TRUE(eventually([&] { return visibility_changes(runtime.log()) == "10101"; }))
        << runtime.log();
    EXPECT_TRUE(shell->window_exists());
  });
  EXPECT_EQ(code, 0);

  const std::string log = runtime.log();
  // Exactly the browser arguments and the data folder given, for an installed runtime.
  EXPECT_NE(log.find("CreateEnvironment check=1 type=0 folder=" + data_folder +
                     " arguments=--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection,"
                     "CalculateNativeWinOcclusion "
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

// A high display scale on a small screen: the planned window is larger than the work area. It is
// shrunk into it as a whole, and the page zoomed out by the same factor, so that the page still
// lays out at the planned size.
TEST_F(WebView2ShellTest, AWindowLargerThanTheWorkAreaIsShrunkIntoItWithItsPageZoomedOut) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
  const RECT work = monitor.rcWork;
  const LONG work_width = work.right - work.left;
  const LONG work_height = work.bottom - work.top;
  // Twice the work area's width and half as tall again: the width decides, at half size.
  planned_window = window_config(work_width * 2.0, work_height * 1.5);
  const LONG width = std::lround(work_width * 2.0 * 0.5);
  const LONG height = std::lround(work_height * 1.5 * 0.5);

  runtime.mark();
  RECT outer{};
  const auto code = run([&] {
    HWND window = FindWindowW(window_class_name, nullptr);
    ASSERT_NE(window, nullptr);
    GetWindowRect(window, &outer);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(outer.right - outer.left, width);
  EXPECT_EQ(outer.bottom - outer.top, height);
  EXPECT_GE(outer.left, work.left);
  EXPECT_GE(outer.top, work.top);
  EXPECT_LE(outer.right, work.right);
  EXPECT_LE(outer.bottom, work.bottom);
  const std::string log = runtime.log();
  for (const std::string& line :
       {std::string("put_ZoomFactor 0.500"),
        "put_Bounds " + std::to_string(width) + "x" + std::to_string(height)}) {
    EXPECT_NE(log.find(line + "\n"), std::string::npos) << line << "\n" << log;
  }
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

// The page calls `setup_info` while its entry module is still being evaluated, long before the
// load event: its answer must reach it then, whichever event of the navigation is still to come.
TEST_F(WebView2ShellTest, ACallFromADocumentStillLoadingIsAnsweredToIt) {
  router = [](std::string_view, shell::Responder respond) { respond(shell::Reply::value("7")); };
  const std::string answer = R"(PostWebMessageAsJson {"id":1,"ok":true,"value":7})";
  for (const char* event : {"HistoryChanged", "DOMContentLoaded", "NavigationCompleted"}) {
    SCOPED_TRACE(event);
    SetUp();
    driver_waits_for_load = false;
    runtime.mark();
    run(
        [&] {
          ASSERT_TRUE(eventually([&] {
            return runtime.logged(std::string("held before ") + event);
          })) << runtime.log();
          // Created, with the bridge run in it before anything of the page's.
          EXPECT_NE(runtime.document(), 0);
          EXPECT_EQ(runtime.post(R"({"id":1,"cmd":"setup_info","args":{}})"), S_OK);
          EXPECT_TRUE(eventually([&] { return runtime.logged(answer); })) << runtime.log();
          EXPECT_FALSE(runtime.page_loaded()) << "the navigation went on";
          runtime.release();
          EXPECT_TRUE(eventually([&] { return runtime.page_loaded(); })) << runtime.log();
        },
        0, [&] { runtime.hold(event); });
    const std::string log = runtime.log();
    EXPECT_NE(log.find("scripts: bridge\n"), std::string::npos) << log;
    EXPECT_LT(log.find(answer), log.find("event NavigationCompleted")) << log;
  }
}

// An answer belongs to the document that asked: one that comes while the next navigation is under
// way, or after it, is dropped rather than given to a document that never asked (whose own call
// may carry the same number). The reloaded document's own calls are answered as usual.
TEST_F(WebView2ShellTest, AnAnswerForADocumentThatWentAwayIsDropped) {
  std::mutex held_lock;
  shell::Responder held;
  router = [&](std::string_view command, shell::Responder respond) {
    if (command == "setup_pick_dir") {
      std::lock_guard lock(held_lock);
      held = std::move(respond);
    } else {
      respond(shell::Reply::value("1"));
    }
  };
  shell->set_content_crash_handler([&] { shell->reload_page(); });
  struct Case {
    const char* what;
    const char* held_before;  // the event the reload waits at while the answer comes
  };
  const Case cases[] = {
      {"the reload has started, no document yet", "ContentLoading"},
      {"the next document is created and loading", "NavigationCompleted"},
  };
  run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      runtime.mark();
      const int asking = runtime.document();
      ASSERT_EQ(runtime.post(R"({"id":1,"cmd":"setup_pick_dir","args":{"current":"C:\\"}})"), S_OK);
      ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(held_lock);
        return held != nullptr;
      }));
      runtime.hold(c.held_before);
      runtime.fail_process(1);  // COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED
      ASSERT_TRUE(eventually([&] {
        return runtime.logged(std::string("held before ") + c.held_before);
      })) << runtime.log();
      {
        std::lock_guard lock(held_lock);
        std::exchange(held, nullptr)(shell::Reply::value(R"("C:\\Games")"));
      }
      runtime.release();
      ASSERT_TRUE(eventually([&] { return runtime.page_loaded() && runtime.document() != asking; }))
          << runtime.log();
      // The new document's own call, answered after anything queued before it.
      ASSERT_EQ(runtime.post(R"({"id":1,"cmd":"setup_info","args":{}})"), S_OK);
      EXPECT_TRUE(eventually([&] {
        return runtime.logged(R"(PostWebMessageAsJson {"id":1,"ok":true,"value":1})");
      })) << runtime.log();
      EXPECT_EQ(runtime.log().find("Games"), std::string::npos) << runtime.log();
    }
  });
}

TEST_F(WebView2ShellTest, EventsWaitForThePageAndTheLastOfEachComesAgainAfterAFailure) {
  // As window mode does on a first failure: the page is loaded again.
  std::atomic<int> failures{0};
  shell->set_content_crash_handler([&] {
    ++failures;
    shell->reload_page();
  });
  const std::string preparing =
      R"(PostWebMessageAsJson {"event":"setup://progress","payload":{"phase":"preparing","progress":null}})";
  const std::string copying =
      R"(PostWebMessageAsJson {"event":"setup://progress","payload":{"phase":"copying","progress":0.5}})";
  const std::string finished =
      R"(PostWebMessageAsJson {"event":"setup://finished","payload":{"ok":true,"code":0,"dir":"C:\\Games"}})";
  runtime.mark();
  run(
      [&] {
        // Sent before the page had loaded: delivered once it had.
        EXPECT_TRUE(eventually([&] { return runtime.logged(preparing); })) << runtime.log();
        EXPECT_LT(runtime.log().find("document 200"), runtime.log().find(preparing));
        shell->emit("setup://progress", R"({"phase":"copying","progress":0.5})");
        shell->emit("setup://finished", R"({"ok":true,"code":0,"dir":"C:\\Games"})");
        EXPECT_TRUE(eventually([&] { return runtime.logged(finished); })) << runtime.log();

        struct Case {
          const char* what;
          int kind;  // COREWEBVIEW2_PROCESS_FAILED_KIND
          const char* comes_back_with;
        };
        const Case cases[] = {
            {"renderer exited", 1, "Navigate https://setup.nyxol.invalid/setup.html"},
            {"browser exited", 0, "CreateEnvironment"},
        };
        for (const Case& c : cases) {
          SCOPED_TRACE(c.what);
          const int before = failures;
          runtime.mark();
          runtime.fail_process(c.kind);
          EXPECT_TRUE(eventually([&] { return runtime.logged(finished); })) << runtime.log();
          const std::string log = runtime.log();
          EXPECT_EQ(failures, before + 1);
          EXPECT_NE(log.find(c.comes_back_with), std::string::npos) << log;
          // The page loaded again hears the last event of each channel, and only that.
          const std::size_t loaded = log.find("document 200");
          EXPECT_LT(loaded, log.find(copying)) << log;
          EXPECT_LT(loaded, log.find(finished)) << log;
          EXPECT_EQ(log.find(preparing), std::string::npos) << log;
        }
      },
      0, [&] { shell->emit("setup://progress", R"({"phase":"preparing","progress":null})"); });
}

// Our own document that cannot be shown is a failure like a crash, for the crash policy to
// answer, never the runtime's error page left on screen; no event goes to that document.
TEST_F(WebView2ShellTest, OurDocumentThatFailsToLoadIsAFailureLikeACrash) {
  struct Case {
    const char* what;
    const char* page;
    int web_error_status;  // the runtime's failure, 0 for none
  };
  const Case cases[] = {
      {"the runtime fails the load", "setup.html", 9},  // ..._CONNECTION_ABORTED
      {"a file of ours that is not there", "missing.html", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    planned_window.page = c.page;
    std::atomic<int> failures{0};
    shell->set_content_crash_handler([&] { ++failures; });
    runtime.mark();
    run(
        [&] {
          EXPECT_TRUE(eventually([&] { return failures == 1; })) << runtime.log();
          shell->emit("setup://progress", R"({"phase":"preparing","progress":null})");
          // Shown after the event above was handled: the shell's tasks run in order.
          shell->show_window();
          HWND window = FindWindowW(window_class_name, nullptr);
          EXPECT_TRUE(eventually([&] { return IsWindowVisible(window) != FALSE; }));
        },
        0,
        [&] {
          if (c.web_error_status) runtime.fail_next_load(c.web_error_status);
        });
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(runtime.log().find("PostWebMessageAsJson {\"event\""), std::string::npos)
        << runtime.log();
  }
}

// A slow start of the runtime: the window is shown (cloaked) while its web view is being made, and
// the setup may end meanwhile. A close is the user's "no" and ends the setup, as a close of the
// form does (no hand-over); and the runtime's completion, however late, finds nothing left of the
// creation to write into.
TEST_F(WebView2ShellTest, TheSetupEndingDuringASlowCreationLeavesNothingBehind) {
  struct Case {
    const char* what;
    bool close;
    std::optional<int> code;
  };
  const Case cases[] = {
      {"the user closes the window", true, 0},
      {"the setup ends meanwhile, as an update run's end does", false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    runtime.stall("controller");
    runtime.mark();
    std::optional<Status> created;
    std::thread ender([&] {
      ASSERT_TRUE(eventually(
          [&] { return runtime.logged("CreateCoreWebView2Controller NyxolSetupWindow"); }));
      if (c.close) {
        PostMessageW(FindWindowW(window_class_name, nullptr), WM_CLOSE, 0, 0);
      } else {
        shell->quit(3);
      }
    });
    const auto code = shell->run([&] {
      created = shell->create_window(planned_window);
      return *created;
    });
    ender.join();
    runtime.stall("");
    EXPECT_EQ(code, c.code);
    ASSERT_TRUE(created);
    EXPECT_FALSE(*created);
    runtime.complete_stalled();
    const std::string log = runtime.log();
    EXPECT_NE(log.find("stalled creation completed"), std::string::npos) << log;
    EXPECT_EQ(log.find("put_Bounds"), std::string::npos) << "a late completion was used\n" << log;
  }
}

TEST_F(WebView2ShellTest, OneReportOfAnUnresponsiveRendererIsNoFailure) {
  std::atomic<int> failures{0};
  shell->set_content_crash_handler([&] { ++failures; });
  router = [](std::string_view, shell::Responder respond) { respond(shell::Reply::value("null")); };
  run([&] {
    runtime.mark();
    runtime.fail_process(2);  // COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE
    // A call posted after the report is answered after anything the report set off.
    runtime.post(R"({"id":1,"cmd":"setup_info","args":{}})");
    EXPECT_TRUE(eventually([&] {
      return runtime.logged(R"(PostWebMessageAsJson {"id":1,"ok":true,"value":null})");
    })) << runtime.log();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(runtime.log().find("Navigate"), std::string::npos) << runtime.log();
  });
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
    // Our own page too, when the shell did not ask for it: a step back or forward through the
    // history each reload adds (the mouse's side buttons), or a reload of the runtime's own.
    const Case cases[] = {
        {"https://setup.nyxol.invalid/setup.html#/update", 1},
        {"https://setup.nyxol.invalid/setup.html", 1},
        {"https://example.com/", 1},
        {"https://setup.nyxol.invalid.example.com/setup.html", 1},
        {"http://setup.nyxol.invalid/setup.html", 1},
        {"file:///C:/Windows/win.ini", 1},
        {"about:blank", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(runtime.navigate(c.uri), c.cancelled) << c.uri;
    // The document the shell loaded is still the one there.
    EXPECT_NE(runtime.document(), 0);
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

// The primary button, pressed or released through the system's input, as a person would.
void press_primary_button(bool down) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  SendInput(1, &input, sizeof input);
}

bool in_window_move(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) && (info.flags & GUI_INMOVESIZE);
}

// The page asks for a move when the button goes down on a drag region, but the request reaches
// the host later; a quick click is over by then, and a move started anyway would follow the
// pointer until the next click.
TEST_F(WebView2ShellTest, ADragRegionMovesTheWindowOnlyWhileTheButtonIsHeld) {
  router = [](std::string_view, shell::Responder respond) { respond(shell::Reply::value("null")); };
  const DWORD main_thread = GetCurrentThreadId();
  run([&] {
    HWND window = FindWindowW(window_class_name, nullptr);
    shell->show_window();
    ASSERT_TRUE(eventually([&] { return IsWindowVisible(window) != FALSE; }));
    RECT start{};
    GetWindowRect(window, &start);
    SetCursorPos(start.left + 100, start.top + 10);
    int call = 0;
    // Everything the main thread was asked before this call has been done when it is answered.
    auto settle = [&] {
      const std::string id = std::to_string(++call);
      runtime.post(R"({"id":)" + id + R"(,"cmd":"setup_info","args":{}})");
      EXPECT_TRUE(eventually([&] {
        return runtime.logged(R"(PostWebMessageAsJson {"id":)" + id +
                              R"(,"ok":true,"value":null})");
      })) << runtime.log();
    };

    // Held first: Wine answers the button's state from a cache for a moment after a look that
    // found it up, which no Windows does.
    press_primary_button(true);
    runtime.post(std::string(shell::webview2::drag_request));
    EXPECT_TRUE(eventually([&] { return in_window_move(main_thread); }))
        << "a press held on a drag region does not move the window";
    press_primary_button(false);
    EXPECT_TRUE(eventually([&] { return !in_window_move(main_thread); }));

    // A quick click: the button is up again when the request arrives.
    GetWindowRect(window, &start);
    runtime.post(std::string(shell::webview2::drag_request));
    settle();
    SetCursorPos(start.left + 160, start.top + 70);
    settle();
    RECT after{};
    GetWindowRect(window, &after);
    EXPECT_FALSE(in_window_move(main_thread)) << "the window follows the pointer";
    EXPECT_EQ(after.left, start.left);
    EXPECT_EQ(after.top, start.top);
    if (in_window_move(main_thread)) {                 // let go of it, or the loop could not end
      PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);  // as a person would
      EXPECT_TRUE(eventually([&] { return !in_window_move(main_thread); }));
    }
  });
}

}  // namespace
}  // namespace nyxol::webview2_test
