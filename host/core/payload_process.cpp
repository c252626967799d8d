/*
 * Writes the carried installer into a fresh private folder, reads it back against its SHA-256
 * through a handle kept open, starts it, and after it ends removes the file, the lock file and the
 * folder. start_payload chains write_checked_payload and spawn_payload. wait_for_payload then
 * blocks for the exit code, and run_payload_and_wait does both. A WrittenPayload owns the hold and
 * the folder lock, and remove_payload releases them before deleting. Failures become
 * PayloadNotStarted steps, which handover_code turns into the setup's exit code.
 */
#include "core/payload_process.h"

#include <algorithm>
#include <cstdio>

#include "core/paths.h"
#include "core/payload_check.h"
#include "core/product.h"
#include "core/write_all.h"

namespace nyxol::core {

std::string payload_folder_prefix() { return std::string(setup_file_stem) + "-"; }

std::string payload_parent_folder(const platform::Platform& platform) {
  const std::string temp = platform.temp_folder();
  const std::optional<std::string> data = platform.local_app_data();
  // The temporary folder is used when the platform keeps access lists on it, or when local
  // application data is absent or empty. Otherwise a setup_file_stem folder under local
  // application data is used.
  if (platform.keeps_access_lists(temp) || !data || data->empty()) return temp;
  return join_path(platform.family(), *data, setup_file_stem);
}

Result<WrittenPayload> write_payload(platform::Platform& platform, const Payload& payload) {
  const std::string parent = payload_parent_folder(platform);
  // The temporary folder is taken as it is; only the other parent is created here first.
  if (parent != platform.temp_folder()) {
    if (Status made = platform.create_private_directories(parent); !made) return made.error();
  }
  auto folder = platform.create_fresh_private_folder(parent, payload_folder_prefix());
  if (!folder) return folder.error();
  // The hold and the lock start empty. The lambda below fills the lock, and write_checked_payload
  // fills the hold.
  WrittenPayload written{*folder, join_path(platform.family(), *folder, payload_file_name), {}, {}};
  const auto made = [&]() -> Status {
    // The folder is locked before the file is made in it, and a folder that cannot be locked gets
    // no file.
    written.lock = platform.lock_folder(written.folder);
    if (!written.lock) return Error{written.folder + ": the folder could not be locked"};
    auto file = platform.create_file(written.file);
    if (!file) return file.error();
    Status all = write_all(**file, payload.bytes);
    // Close runs even after a failed write. The write's error is reported ahead of the close's.
    Status closed = (*file)->close();
    if (!all) return all.error();
    if (!closed) return closed.error();
    return success();
  }();
  if (!made) {
    // Whatever was made so far (lock, partial file, folder) is removed before the error goes back.
    remove_payload(platform, written);
    return made.error();
  }
  return written;
}

Result<WrittenPayload, PayloadNotReady> write_checked_payload(platform::Platform& platform,
                                                              const Payload& payload) {
  Result<WrittenPayload> written = write_payload(platform, payload);
  // damaged is false because nothing usable was written. start_payload maps this to Step::writing.
  if (!written) return PayloadNotReady{false, written.error().message};
  // Held from here until it is removed; a file gone or locked away meanwhile is no payload.
  auto hold = platform.hold_file(written->file);
  if (!hold) {
    remove_payload(platform, *written);
    // From here on, damaged is true: the file exists but cannot be read or hashed right. This maps
    // to Step::checking and then to payload_damaged_code.
    return PayloadNotReady{true,
                           "the payload file could not be read back: " + hold.error().message};
  }
  written->hold = std::move(*hold);
  // The check reads through the same handle that spawn_payload later passes as start.held.
  if (Status checked = check_held_payload(*written->hold, payload.sha256); !checked) {
    remove_payload(platform, *written);
    return PayloadNotReady{true, checked.error().message};
  }
  return std::move(*written);
}

std::string not_ready_text(const PayloadNotReady& not_ready) {
  return not_ready.damaged ? "payload damaged, nothing started: " + not_ready.message
                           : "payload not written: " + not_ready.message;
}

Result<std::unique_ptr<platform::ChildProcess>> spawn_payload(platform::Platform& platform,
                                                              const WrittenPayload& written,
                                                              std::string_view argument_text) {
  platform::ProcessStart start;
  start.executable = written.file;
  start.argument_text = std::string(argument_text);
  start.command_line = payload_command_line(written.file, argument_text);
  start.working_folder = written.folder;
  // Only a pointer is handed over; the WrittenPayload keeps owning the hold until remove_payload.
  start.held = written.hold.get();
  return platform.spawn(start);
}

void remove_payload(platform::Platform& platform, WrittenPayload& written) {
  // The order is hold, payload file, lock file, folder; the last step only takes a folder that is
  // now empty.
  written.hold.reset();
  // Each may fail (a file still in use, a folder someone else put things in); none matters.
  (void)platform.delete_file(written.file);
  // Only a folder that was locked has a lock file to delete.
  if (written.lock) {
    written.lock.reset();
    (void)platform.delete_file(
        join_path(platform.family(), written.folder, platform::folder_lock_name));
  }
  (void)platform.remove_empty_directory(written.folder);
}

Result<StartedPayload, PayloadNotStarted> start_payload(platform::Platform& platform,
                                                        const Payload& payload,
                                                        std::string_view argument_text,
                                                        SupportLog* log) {
  auto written = write_checked_payload(platform, payload);
  if (!written) {
    log_line(log, not_ready_text(written.error()));
    using Step = PayloadNotStarted::Step;
    return PayloadNotStarted{written.error().damaged ? Step::checking : Step::writing,
                             written.error().message};
  }
  log_line(log, "payload command line: " + payload_command_line(written->file, argument_text));
  // Taken just before the spawn, in the units duration_text expects, so the logged time covers the
  // payload's run.
  const std::int64_t start_time = platform.precise_system_time();
  auto process = spawn_payload(platform, *written, argument_text);
  if (!process) {
    log_line(log, "payload not started: " + process.error().message);
    // A payload that could not be spawned is removed at once, and the spawn's message is kept.
    remove_payload(platform, *written);
    return PayloadNotStarted{PayloadNotStarted::Step::starting, process.error().message};
  }
  return StartedPayload{std::move(*written), std::move(*process), start_time};
}

std::int32_t handover_code(const PayloadNotStarted& not_started) {
  // Only a failed check gives payload_damaged_code; a failure to write or to start ends with 1.
  return not_started.step == PayloadNotStarted::Step::checking ? payload_damaged_code : 1;
}

std::int32_t wait_for_payload(platform::Platform& platform, StartedPayload started,
                              SupportLog* log) {
  const std::optional<std::int32_t> code = started.process->wait();
  // The process object is dropped and the payload removed, whether or not an exit code was seen.
  started.process.reset();
  remove_payload(platform, started.written);
  if (!code) {
    // An unobserved end gets 1, the same code as a payload that never started.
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
  // The 3 covers two quotes and a blank: file C:\t\p.exe with "/S" gives "C:\t\p.exe" /S, the path
  // quoted.
  line.reserve(file.size() + argument_text.size() + 3);
  line += '"';
  line += file;
  line += "\" ";
  line += argument_text;
  return line;
}

std::string duration_text(std::int64_t filetime_units) {
  char text[32];
  // Divides by 1e7 to get seconds with one decimal: 15,000,000 units print as "1.5 s". 32 bytes
  // hold any int64 value this way.
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(filetime_units) / 1e7);
  return text;
}

}  // namespace nyxol::core
