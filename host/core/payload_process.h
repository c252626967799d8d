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

// The payload folder's name is this prefix and random letters: "<temp>/NyxolLauncherSetup-x7k…".
std::string payload_folder_prefix();
// Where payload folders are made: the temporary folder, or, where its volume keeps no access
// lists (Windows: FAT32, exFAT, some network shares) and no folder there can be private, the
// setup's own folder in the user's local application data.
std::string payload_parent_folder(const platform::Platform& platform);
// The payload file's name inside its folder.
inline constexpr std::string_view payload_file_name = "nyxol-launcher-installer.exe";

// A payload file on disk, in a folder made for it alone, held from the end of its writing until
// it is removed: what is checked is what starts. The folder's lock tells a later setup that this
// one is still alive; a folder whose lock is free was left by a setup that was killed.
struct WrittenPayload {
  std::string folder;
  std::string file;
  std::unique_ptr<platform::FolderLock> lock;
  std::unique_ptr<platform::HeldFile> hold;
};

// The setup's own code for a payload file that did not hold the payload's bytes: a run ends with
// it, and so does a handover. The payload installer's own codes are small and positive.
inline constexpr std::int32_t payload_damaged_code = -3;

// Writes the payload file into a new private folder in the temporary folder, which is never one
// that existed before, and locks the folder; the file is not held yet. What failed is removed.
Result<WrittenPayload> write_payload(platform::Platform& platform, const Payload& payload);

// Why a payload file is not there to be started.
struct PayloadNotReady {
  bool damaged = false;  // written, but other bytes than the setup's came back
  std::string message;
};

// Writes the payload file, holds it at once and checks it through that handle against the
// payload's SHA-256, just before it is started; a file that does not match is removed. It, or
// why not.
Result<WrittenPayload, PayloadNotReady> write_checked_payload(platform::Platform& platform,
                                                              const Payload& payload);

// The log's line for a payload that is not there to be started.
std::string not_ready_text(const PayloadNotReady& not_ready);

// Starts the held file with the argument text appended, unchanged, after the quoted path and one
// blank, in the payload's own folder: nothing of the setup's current folder (a Downloads folder)
// is on the payload's search path for libraries.
Result<std::unique_ptr<platform::ChildProcess>> spawn_payload(platform::Platform& platform,
                                                              const WrittenPayload& written,
                                                              std::string_view argument_text);

// The payload's full command line: the quoted file path, one blank, the argument text.
std::string payload_command_line(std::string_view file, std::string_view argument_text);

// A span of 100-nanosecond units as seconds with one decimal, for the log ("12.3 s").
std::string duration_text(std::int64_t filetime_units);

// Lets the file go, deletes it, its folder's lock and then the folder when empty; failures are
// ignored.
void remove_payload(platform::Platform& platform, WrittenPayload& written);

// A payload installer that was written, checked and started, until it is waited for.
struct StartedPayload {
  WrittenPayload written;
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
