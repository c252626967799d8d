#include "core/install_run.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <string_view>

#include "core/command_line.h"
#include "core/install_dir_check.h"
#include "core/paths.h"
#include "core/payload_process.h"
#include "core/registry_text.h"

namespace nyxol::core {

namespace {

using namespace std::chrono_literals;

constexpr auto poll_interval = 120ms;
// Long enough for the page to show the success of an update before the setup goes away.
constexpr auto update_exit_delay = 2500ms;
constexpr double finishing_threshold = 0.999;

constexpr std::int32_t code_not_written = -1;
constexpr std::int32_t code_not_started = -2;
// The payload installer ended but its code is lost: a failure, as for the hand-overs.
constexpr std::int32_t code_unknown = 1;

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
    if (const auto checked = validate_install_dir(context.platform.family(), *named); !checked) {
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

  auto payload_file = write_checked_payload(platform, context.payload);
  if (!payload_file) {
    log_line(context.log, not_ready_text(payload_file.error()));
    finish_run(context, folder, false,
               payload_file.error().damaged ? payload_damaged_code : code_not_written);
    return;
  }

  log_line(context.log,
           "payload command line: " + payload_command_line(payload_file->file, argument_text));
  const std::int64_t start_time = platform.precise_system_time();
  auto process = spawn_payload(platform, *payload_file, argument_text);
  if (!process) {
    log_line(context.log, "payload not started: " + process.error().message);
    remove_payload(platform, *payload_file);
    finish_run(context, folder, false, code_not_started);
    return;
  }

  std::optional<std::string> target;
  if (folder) target = join_path(platform.family(), *folder, launcher_file_name(platform.family()));
  const std::uint64_t expected_size = parse_expected_size(context.payload.expected_launcher_size);

  std::int32_t exit_code = 0;
  while (true) {
    if (const platform::ExitCheck check = (*process)->check_exit(); check.ended) {
      exit_code = check.exit_code.value_or(code_unknown);
      break;
    }
    report_estimate(context, estimate_fraction(platform, target, expected_size, start_time));
    platform.sleep_for(poll_interval);
  }
  process->reset();
  remove_payload(platform, *payload_file);
  log_line(context.log, "payload exit code " + std::to_string(exit_code) + " after " +
                            duration_text(platform.precise_system_time() - start_time));

  if (exit_code != 0) {
    finish_run(context, folder, false, exit_code);
  } else if (target && !is_existing_file(platform, *target)) {
    log_line(context.log, "the launcher is missing after a successful exit: " + *target);
    finish_run(context, folder, false, 0);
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
