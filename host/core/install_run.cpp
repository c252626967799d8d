#include "core/install_run.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <string_view>

#include "core/command_line.h"
#include "core/install_dir_check.h"
#include "core/launch.h"
#include "core/paths.h"
#include "core/payload_process.h"
#include "core/registry_text.h"

namespace nyxol::core {

namespace {

using namespace std::chrono_literals;

constexpr auto poll_interval = 120ms;
// A launcher that has not grown for this long, with no window of the payload up, makes the page
// say the installer is still working (nothing is ended: a slow disk is no fault).
constexpr auto stall_after = 20s;
constexpr int stall_polls = static_cast<int>(stall_after / poll_interval);
// Long enough for the page to show the success of an update before the setup goes away.
constexpr auto update_exit_delay = 2500ms;
constexpr double finishing_threshold = 0.999;

constexpr std::int32_t code_not_written = -1;
constexpr std::int32_t code_not_started = -2;
// The payload installer ended but its code is lost: a failure, as for the hand-overs.
constexpr std::int32_t code_unknown = 1;
// The payload installer ended with 0 but left no launcher: a failure of the setup's own, which
// must not end the process with 0.
constexpr std::int32_t code_launcher_missing = -4;

std::int32_t run_code(const PayloadNotStarted& not_started) {
  switch (not_started.step) {
    case PayloadNotStarted::Step::writing: return code_not_written;
    case PayloadNotStarted::Step::checking: return payload_damaged_code;
    case PayloadNotStarted::Step::starting: return code_not_started;
  }
  return code_not_started;
}

// Digits only; anything else (or a value too large) turns the estimate off.
std::uint64_t parse_expected_size(std::string_view text) {
  std::uint64_t size = 0;
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
  return ec == std::errc() && end == text.data() + text.size() ? size : 0;
}

// The payload installer reads its language from here: Russian, English, or Uzbek for the rest.
std::string_view installer_language_id(std::string_view language) {
  if (language == "ru") return "1049";
  if (language == "en") return "1033";
  return "1091";
}

void emit_progress(Context& context, std::string_view phase, std::optional<double> progress) {
  context.host.emit(progress_channel, to_json(ProgressEvent{std::string(phase), progress}));
}

// The fraction of the launcher written so far, when it can be told: the file must have been
// written since the payload installer started, or it is a leftover of an earlier installation.
std::optional<double> estimate_fraction(const platform::Platform& platform,
                                        const std::optional<std::string>& target,
                                        std::uint64_t expected_size, std::int64_t start_time) {
  if (!target || expected_size == 0) return std::nullopt;
  const std::optional<platform::FileAttributes> attributes = platform.file_attributes(*target);
  if (!attributes || attributes->is_directory) return std::nullopt;
  if (attributes->last_write_time < start_time) return std::nullopt;
  return std::min(static_cast<double>(attributes->size) / static_cast<double>(expected_size), 1.0);
}

void report_estimate(Context& context, std::optional<double> fraction) {
  if (!fraction) {
    emit_progress(context, "copying", std::nullopt);
  } else if (*fraction >= finishing_threshold) {
    emit_progress(context, "finishing", 1.0);
  } else {
    emit_progress(context, "copying", *fraction);
  }
}

bool is_existing_file(const platform::Platform& platform, const std::string& path) {
  const std::optional<platform::FileAttributes> attributes = platform.file_attributes(path);
  return attributes && !attributes->is_directory;
}

}  // namespace

void start_form_run(Context& context, const InstallOptions& options, const std::string& folder) {
  // Without the language the payload installer still works, in its default language.
  (void)context.platform.write_registry_string(product_key, "Installer Language",
                                               installer_language_id(options.language));
  context.setup.set_install_dir(folder);
  context.setup.launch_after.exchange(options.launch_after);
  std::string args = "/S";
  if (!options.desktop_shortcut) args += " /NODESKTOP";
  if (!options.start_menu_shortcut) args += " /NOSTARTMENU";
  args += " /D=" + folder;
  start_install_run(context, std::move(args), folder);
}

void start_update_run(Context& context, const std::string& installer_args) {
  context.setup.running.exchange(true);
  std::optional<std::string> folder;
  if (context.setup.existing) folder = context.setup.existing->dir;
  // A folder on the command line gets the check a typed folder gets; the text itself is passed on
  // as it was given.
  if (const auto named = installer_args_folder(installer_args)) {
    if (const auto checked = check_install_dir(context.platform, *named); !checked) {
      log_line(context.log, "the update's folder \"" + std::string(*named) + "\" is refused (" +
                                checked.error().code + "); nothing started");
      finish_run(context, folder, false, update_folder_refused_code);
      return;
    }
  }
  start_install_run(context, installer_args, std::move(folder));
}

void start_install_run(Context& context, std::string argument_text,
                       std::optional<std::string> folder) {
  const bool started = context.platform.start_thread([context, argument_text, folder]() mutable {
    install_worker(context, argument_text, folder);
  });
  // Without a worker the run can never end by itself; end it now as one that could not start.
  if (!started) {
    log_line(context.log, "the run's thread could not be started");
    finish_run(context, folder, false, code_not_started);
  }
}

void install_worker(Context context, const std::string& argument_text,
                    const std::optional<std::string>& folder) {
  platform::Platform& platform = context.platform;
  log_line(context.log, std::string(context.setup.update ? "update run" : "install run") +
                            ", folder: " + folder.value_or("(none)"));
  emit_progress(context, "preparing", std::nullopt);

  auto started = start_payload(platform, context.payload, argument_text, context.log);
  if (!started) {
    finish_run(context, folder, false, run_code(started.error()));
    return;
  }
  const std::int64_t start_time = started->start_time;
  std::unique_ptr<platform::ChildProcess>& process = started->process;

  std::optional<std::string> target;
  if (folder) target = join_path(platform.family(), *folder, launcher_file_name(platform.family()));
  const std::uint64_t expected_size = parse_expected_size(context.payload.expected_launcher_size);

  std::int32_t exit_code = 0;
  bool asking = false;
  std::optional<double> last_fraction;
  int quiet_polls = 0;
  while (true) {
    if (const platform::ExitCheck check = process->check_exit(); check.ended) {
      exit_code = check.exit_code.value_or(code_unknown);
      break;
    }
    const std::optional<double> fraction =
        estimate_fraction(platform, target, expected_size, start_time);
    quiet_polls = fraction == last_fraction ? quiet_polls + 1 : 0;
    last_fraction = fraction;
    // A window of a silent installer is a question: it comes to the front, once as it appears.
    const bool window = process->has_visible_window();
    if (window && !asking) {
      log_line(context.log, "the payload shows a window: it is asking something");
      process->bring_windows_to_front();
    }
    asking = window;
    if (asking) {
      emit_progress(context, "asking", fraction);
    } else if (quiet_polls >= stall_polls) {
      emit_progress(context, "stalled", fraction);
    } else {
      report_estimate(context, fraction);
    }
    platform.sleep_for(poll_interval);
  }
  process.reset();
  remove_payload(platform, started->written);
  log_line(context.log, "payload exit code " + std::to_string(exit_code) + " after " +
                            duration_text(platform.precise_system_time() - start_time));

  if (exit_code != 0) {
    finish_run(context, folder, false, exit_code);
  } else if (target && !is_existing_file(platform, *target)) {
    log_line(context.log, "the launcher is missing after a successful exit: " + *target);
    finish_run(context, folder, false, code_launcher_missing);
  } else {
    emit_progress(context, "finishing", 1.0);
    finish_run(context, folder, true, 0);
  }
}

void finish_run(Context& context, const std::optional<std::string>& folder, bool ok,
                std::int32_t code) {
  const FinishedEvent event{ok, code, folder};
  log_line(context.log,
           ok ? std::string("run succeeded") : "run failed with code " + std::to_string(code));
  context.setup.store_finished(event);
  context.host.emit(finished_channel, to_json(event));

  const int exit_code = ok ? 0 : code;
  if (context.setup.close_requested.load()) {
    context.host.exit(exit_code);
    return;
  }
  if (context.setup.page_lost.load()) {
    // Nobody sees the page: a good run is done, and a failed one is shown by the payload
    // installer's own wizard rather than ending with a bare exit code.
    if (ok) {
      end_good_run_unseen(context);
    } else {
      hand_over_to_wizard(context);
    }
    return;
  }
  if (!context.setup.update) return;  // a form run waits for the page in the ended state
  // The page shows a failed update and lets the user end it.
  if (!ok && context.host.window_exists()) return;

  Host& host = context.host;
  platform::Platform& platform = context.platform;
  const bool delayed = platform.start_thread([&host, &platform, ok, exit_code] {
    if (ok) platform.sleep_for(update_exit_delay);
    host.exit(exit_code);
  });
  if (!delayed) host.exit(exit_code);
}

}  // namespace nyxol::core
