// Window mode, in its order: the shared state once, the shell with the commands and the close
// handler, then the event loop. When the loop is ready the start-up hook starts an update run,
// creates the hidden window and starts the show timer; the process ends with the loop's code.
#include "app/window_mode.h"

#include <chrono>
#include <cstdlib>

#include "app/content_crash.h"
#include "app/shell_host.h"
#include "app/window_plan.h"
#include "assets/page/embedded_page.h"
#include "core/close_request.h"
#include "core/commands.h"
#include "core/context.h"
#include "core/exit_status.h"
#include "core/facts.h"
#include "core/install_run.h"
#include "core/launch.h"
#include "core/page_deadline.h"
#include "core/product.h"
#include "core/setup.h"
#include "core/version.h"
#include "shell/shell.h"
#include "shell/window_icon.h"

namespace nyxol::app {

namespace {

constexpr std::string_view window_label = "main";
constexpr shell::Color background{7, 9, 13, 255};
constexpr auto show_timer_delay = std::chrono::seconds(3);

// The web view's data folder in the temporary folder, made private to the user. When that is
// refused (a link, or someone else's folder) or another setup is using it (a web view cannot share
// its data folder with a second setup running beside the first: that one's page stays blank), the
// web view gets a fresh private folder of its own: the runtime has no way to keep its data in
// memory, and without a folder there would be no window.
std::optional<std::string> webview_data_folder(platform::Platform& platform,
                                               core::SupportLog& log) {
  const std::string temp = platform.temp_folder();
  std::string folder = temp;
  folder += platform.family() == platform::OsFamily::windows ? '\\' : '/';
  folder += core::setup_file_stem;
  folder += "-webview";
  std::string why;
  if (Status made = platform.create_private_directories(folder); !made) {
    why = made.error().message;
  } else if (!platform.hold_folder_lock(folder)) {
    why = "another setup is using " + folder;
  } else {
    return folder;
  }
  Result<std::string> fresh =
      platform.create_fresh_private_folder(temp, std::string(core::setup_file_stem) + "-webview-");
  if (!fresh) {
    log.write("web view data folder: " + why +
              "; no folder of its own either: " + fresh.error().message);
    return std::nullopt;
  }
  log.write("web view data folder: " + why + "; it uses a fresh one, " + *fresh);
  return *fresh;
}

shell::AppConfig app_config(platform::Platform& platform, core::SupportLog& log) {
  return shell::AppConfig{
      .product_name = std::string(core::product_name),
      .version = std::string(core::setup_version),
      .identifier = std::string(core::app_identifier),
      .window_icon_rgba = shell::default_window_icon(),
      .page_files = assets::page_files(),
      .webview_data_folder = [&platform, &log] { return webview_data_folder(platform, log); },
  };
}

// The page is gone with the web view's content process; see content_crash.h for what follows.
void recover_from_content_crash(ContentCrashPolicy& policy, core::Context& context,
                                shell::Shell& shell) {
  switch (policy.on_crash(context.setup)) {
    case CrashResponse::reload:
      log_line(context.log, "the web view's content process ended; page loaded again");
      shell.reload_page();
      return;
    case CrashResponse::wait_for_run:
      log_line(context.log,
               "the web view's content process ended again; the page is given up, the run ends "
               "unseen");
      shell.hide_window();
      return;
    case CrashResponse::end_done:
      log_line(context.log, "the web view's content process ended again after a good run");
      core::end_good_run_unseen(context);
      return;
    case CrashResponse::hand_over:
      log_line(context.log, "the web view's content process ended again; the page is given up");
      core::hand_over_to_wizard(context);
      return;
    case CrashResponse::ignore: return;
  }
}

// When the window was created, for the support log's note of when the page was ready: on a real
// machine that shows whether the page paints while the window is not yet seen.
struct WindowClock {
  std::optional<std::chrono::steady_clock::time_point> created;
};

void note_page_ready(const WindowClock& clock, core::SupportLog* log) {
  if (!clock.created) return;
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - *clock.created);
  log_line(log, "the page was ready " + std::to_string(waited.count()) +
                    " ms after the window was created");
}

shell::Reply to_reply(const core::Answer& answer) {
  return answer.ok() ? shell::Reply::value(answer.text) : shell::Reply::rejection(answer.text);
}

// Shows and focuses the window three seconds after it was created when the page has not said it
// is ready by then; a window that is gone, or hidden meanwhile (a close during a run, the hand-over
// to the classic installer), is left alone.
void start_show_timer(platform::Platform& platform, shell::Shell& shell) {
  platform.start_thread([&platform, &shell] {
    platform.sleep_for(show_timer_delay);
    shell.show_window_first_time();
  });
}

// A page that never says it is ready is broken (see page_deadline.h).
void start_page_deadline(core::Context& context) {
  context.platform.start_thread([&context] {
    context.platform.sleep_for(core::page_ready_deadline);
    core::on_page_ready_deadline(context);
  });
}

// Called once when the event loop is ready.
Status start_up(core::Context& context, shell::Shell& shell, const std::string& installer_args,
                WindowClock& window_clock) {
  const core::Setup& setup = context.setup;
  const WindowPlan plan =
      plan_window(setup.update, setup.existing.has_value(), shell.primary_monitor());

  // The update run starts before the window exists.
  if (setup.update) core::start_update_run(context, installer_args);

  window_clock.created = std::chrono::steady_clock::now();
  Status created = shell.create_window(shell::WindowConfig{
      .label = std::string(window_label),
      .title = std::string(core::product_name),
      .page = plan.page,
      .width = plan.width,
      .height = plan.height,
      .background = background,
  });
  if (!created) {
    log_line(context.log, "the setup window could not be created: " + created.error().message);
    // An update run already under way ends the setup itself; only an idle setup hands over.
    return setup.update ? success() : created;
  }
  start_show_timer(context.platform, shell);
  start_page_deadline(context);
  return success();
}

}  // namespace

void run_window_mode(platform::Platform& platform, const core::Payload& payload,
                     const std::string& tail, core::Switches switches, core::SupportLog& log) {
  const std::string installer_args = core::build_installer_args(tail);
  core::Setup setup(tail, core::read_existing_install(platform), switches.update_mode());
  log.write(setup.update ? "window mode, update (switch /P or /UPDATE)" : "window mode, install");
  if (setup.existing) {
    log.write("earlier installation " + setup.existing->version + " in " + setup.existing->dir);
  }

  std::unique_ptr<shell::Shell> shell = shell::Shell::create(app_config(platform, log));
  if (!shell) return;  // no display or no web view: the caller hands over

  ShellHost host(*shell);
  core::Context context{setup, platform, host, payload, &log};

  WindowClock window_clock;
  shell->set_command_router([&context, &window_clock](std::string_view command,
                                                      const json::Value& args,
                                                      shell::Responder respond) {
    if (command == core::page_ready_command) note_page_ready(window_clock, context.log);
    core::invoke_command(
        context, command, args,
        [respond = std::move(respond)](core::Answer answer) { respond(to_reply(answer)); });
  });
  // The window's own close control ends the setup as the page's does (the host ends the loop, so
  // the window itself never closes with 0 after a failure).
  shell->set_close_handler([&context] {
    core::request_close(context);
    return false;
  });

  ContentCrashPolicy crash_policy;
  shell->set_content_crash_handler(
      [&] { recover_from_content_crash(crash_policy, context, *shell); });

  const std::optional<int> exit_code =
      shell->run([&] { return start_up(context, *shell, installer_args, window_clock); });
  if (!exit_code) return;  // the window could not be created: the caller hands over

  log.write("setup exit code " + std::to_string(*exit_code));
  log.close();
  // Worker threads may still refer to the state above, so the process ends here, with it alive.
  std::exit(core::process_exit_status(platform.family(), *exit_code));
}

}  // namespace nyxol::app
