#include "core/payload_process.h"

#include <algorithm>
#include <cstdio>

#include "core/paths.h"
#include "core/payload_check.h"
#include "core/product.h"
#include "core/write_all.h"

namespace nyxol::core {

namespace {

constexpr std::string_view payload_file_name = "nyxol-launcher-installer.exe";

std::string payload_folder(const platform::Platform& platform) {
  return join_path(
      platform.family(), platform.temp_folder(),
      std::string(setup_file_stem) + "-" + std::to_string(platform.current_process_id()));
}

}  // namespace

std::string payload_file_path(const platform::Platform& platform) {
  return join_path(platform.family(), payload_folder(platform), payload_file_name);
}

Result<std::string> write_payload(platform::Platform& platform, const Payload& payload) {
  if (Status created = platform.create_private_directories(payload_folder(platform)); !created) {
    return created.error();
  }
  const std::string path = payload_file_path(platform);
  auto file = platform.create_file(path);
  if (!file) return file.error();
  Status written = write_all(**file, payload.bytes);
  Status closed = (*file)->close();
  if (!written) return written.error();
  if (!closed) return closed.error();
  return path;
}

Result<std::string, PayloadNotReady> write_checked_payload(platform::Platform& platform,
                                                           const Payload& payload) {
  const Result<std::string> file = write_payload(platform, payload);
  if (!file) return PayloadNotReady{false, file.error().message};
  if (Status checked = check_payload_file(platform, *file, payload.sha256); !checked) {
    remove_payload(platform, *file);
    return PayloadNotReady{true, checked.error().message};
  }
  return *file;
}

std::string not_ready_text(const PayloadNotReady& not_ready) {
  return not_ready.damaged ? "payload damaged, nothing started: " + not_ready.message
                           : "payload not written: " + not_ready.message;
}

Result<std::unique_ptr<platform::ChildProcess>> spawn_payload(platform::Platform& platform,
                                                              const std::string& file,
                                                              std::string_view argument_text) {
  platform::ProcessStart start;
  start.executable = file;
  start.argument_text = std::string(argument_text);
  start.command_line = payload_command_line(file, argument_text);
  return platform.spawn(start);
}

void remove_payload(platform::Platform& platform, const std::string& file) {
  // Both may fail (a file still locked, a folder someone else put things in); neither matters.
  (void)platform.delete_file(file);
  if (const auto folder = parent_path(platform.family(), file)) {
    (void)platform.remove_empty_directory(*folder);
  }
}

Result<StartedPayload, PayloadNotStarted> start_payload(platform::Platform& platform,
                                                        const Payload& payload,
                                                        std::string_view argument_text,
                                                        SupportLog* log) {
  const auto file = write_checked_payload(platform, payload);
  if (!file) {
    log_line(log, not_ready_text(file.error()));
    using Step = PayloadNotStarted::Step;
    return PayloadNotStarted{file.error().damaged ? Step::checking : Step::writing,
                             file.error().message};
  }
  log_line(log, "payload command line: " + payload_command_line(*file, argument_text));
  const std::int64_t start_time = platform.precise_system_time();
  auto process = spawn_payload(platform, *file, argument_text);
  if (!process) {
    log_line(log, "payload not started: " + process.error().message);
    remove_payload(platform, *file);
    return PayloadNotStarted{PayloadNotStarted::Step::starting, process.error().message};
  }
  return StartedPayload{*file, std::move(*process), start_time};
}

std::int32_t handover_code(const PayloadNotStarted& not_started) {
  return not_started.step == PayloadNotStarted::Step::checking ? payload_damaged_code : 1;
}

std::int32_t wait_for_payload(platform::Platform& platform, StartedPayload started,
                              SupportLog* log) {
  const std::optional<std::int32_t> code = started.process->wait();
  started.process.reset();
  remove_payload(platform, started.file);
  if (!code) {
    log_line(log, "payload's end could not be observed; exit code 1");
    return 1;
  }
  log_line(log, "payload exit code " + std::to_string(*code) + " after " +
                    duration_text(platform.precise_system_time() - started.start_time));
  return *code;
}

std::int32_t run_payload_and_wait(platform::Platform& platform, const Payload& payload,
                                  std::string_view argument_text, SupportLog* log) {
  auto started = start_payload(platform, payload, argument_text, log);
  if (!started) return handover_code(started.error());
  return wait_for_payload(platform, std::move(*started), log);
}

std::string payload_command_line(std::string_view file, std::string_view argument_text) {
  // Appended piece by piece: GCC 12's -Wrestrict misreads `"\"" + std::string(...)` at -O3.
  std::string line;
  line.reserve(file.size() + argument_text.size() + 3);
  line += '"';
  line += file;
  line += "\" ";
  line += argument_text;
  return line;
}

std::string duration_text(std::int64_t filetime_units) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(filetime_units) / 1e7);
  return text;
}

}  // namespace nyxol::core
