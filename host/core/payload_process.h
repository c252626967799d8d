// Every use of the payload installer goes through these steps: write its bytes to a file in a
// private temporary folder, start it with an argument text, remove the file again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/payload.h"
#include "core/support_log.h"
#include "platform/platform.h"

namespace nyxol::core {

// "<temp>/NyxolLauncherSetup-<pid>/nyxol-launcher-installer.exe": the same path for every use
// within one process.
std::string payload_file_path(const platform::Platform& platform);

// The setup's own code for a payload file that did not hold the payload's bytes: a run ends with
// it, and so does a handover. The payload installer's own codes are small and positive.
inline constexpr std::int32_t payload_damaged_code = -3;

// Writes the payload file, replacing an earlier one; its path, or the error.
Result<std::string> write_payload(platform::Platform& platform, const Payload& payload);

// Why a payload file is not there to be started.
struct PayloadNotReady {
  bool damaged = false;  // written, but other bytes than the setup's came back
  std::string message;
};

// Writes the payload file and checks it on disk against the payload's SHA-256, just before it is
// started; a file that does not match is removed. Its path, or why not.
Result<std::string, PayloadNotReady> write_checked_payload(platform::Platform& platform,
                                                           const Payload& payload);

// The log's line for a payload that is not there to be started.
std::string not_ready_text(const PayloadNotReady& not_ready);

// Starts the file with the argument text appended, unchanged, after the quoted path and one blank.
Result<std::unique_ptr<platform::ChildProcess>> spawn_payload(platform::Platform& platform,
                                                              const std::string& file,
                                                              std::string_view argument_text);

// The payload's full command line: the quoted file path, one blank, the argument text.
std::string payload_command_line(std::string_view file, std::string_view argument_text);

// A span of 100-nanosecond units as seconds with one decimal, for the log ("12.3 s").
std::string duration_text(std::int64_t filetime_units);

// Deletes the file and then its folder when empty; failures are ignored.
void remove_payload(platform::Platform& platform, const std::string& file);

// A payload installer that was written, checked and started, until it is waited for.
struct StartedPayload {
  std::string file;
  std::unique_ptr<platform::ChildProcess> process;
  std::int64_t start_time = 0;
};

// Why the payload installer was not started: the step that failed, and the reason in the log's
// words.
struct PayloadNotStarted {
  enum class Step { writing, checking, starting };
  Step step = Step::writing;
  std::string message;
};

// A hand-over's code for a payload installer that was not started: payload_damaged_code when the
// written file was not the payload, else 1.
std::int32_t handover_code(const PayloadNotStarted& not_started);

// Write, check, start; each step and failure is noted in the log when there is one.
Result<StartedPayload, PayloadNotStarted> start_payload(platform::Platform& platform,
                                                        const Payload& payload,
                                                        std::string_view argument_text,
                                                        SupportLog* log = nullptr);

// Waits for a started payload installer and removes its file: its exit code, or 1 when its end
// could not be observed.
std::int32_t wait_for_payload(platform::Platform& platform, StartedPayload started,
                              SupportLog* log = nullptr);

// Start, then wait: the payload installer's exit code, or the hand-over's code for the step that
// failed.
std::int32_t run_payload_and_wait(platform::Platform& platform, const Payload& payload,
                                  std::string_view argument_text, SupportLog* log = nullptr);

}  // namespace nyxol::core
