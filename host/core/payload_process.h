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

// Write, check, start, wait, remove: the payload installer's exit code, payload_damaged_code when
// the written file was not the payload, or 1 when any other step fails. Each step and failure is
// noted in the log when there is one.
std::int32_t run_payload_and_wait(platform::Platform& platform, const Payload& payload,
                                  std::string_view argument_text, SupportLog* log = nullptr);

}  // namespace nyxol::core
