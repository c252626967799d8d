#include "core/payload_process.h"

#include <algorithm>

#include "core/paths.h"

namespace nyxol::core {

namespace {

constexpr std::string_view payload_folder_prefix = "NyxolLauncherSetup-";
constexpr std::string_view payload_file_name = "nyxol-launcher-installer.exe";

std::string payload_folder(const platform::Platform& platform) {
  return join_path(platform.family(), platform.temp_folder(),
                   std::string(payload_folder_prefix) +
                       std::to_string(platform.current_process_id()));
}

// Writes every byte, repeating interrupted writes; a write that takes nothing would loop forever,
// so it is an error.
Status write_all(platform::WritableFile& file, std::span<const std::byte> bytes) {
  using Kind = platform::WriteOutcome::Kind;
  while (!bytes.empty()) {
    const platform::WriteOutcome outcome = file.write_some(bytes);
    if (outcome.kind == Kind::interrupted) continue;
    if (outcome.kind == Kind::failed) return Error{outcome.error};
    if (outcome.bytes_written == 0) return Error{"the write accepted no bytes"};
    bytes = bytes.subspan(std::min(outcome.bytes_written, bytes.size()));
  }
  return success();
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

Result<std::unique_ptr<platform::ChildProcess>> spawn_payload(platform::Platform& platform,
                                                              const std::string& file,
                                                              std::string_view argument_text) {
  platform::ProcessStart start;
  start.executable = file;
  start.argument_text = std::string(argument_text);
  start.command_line = "\"" + file + "\" " + start.argument_text;
  return platform.spawn(start);
}

void remove_payload(platform::Platform& platform, const std::string& file) {
  // Both may fail (a file still locked, a folder someone else put things in); neither matters.
  (void)platform.delete_file(file);
  if (const auto folder = parent_path(platform.family(), file)) {
    (void)platform.remove_empty_directory(*folder);
  }
}

std::int32_t run_payload_and_wait(platform::Platform& platform, const Payload& payload,
                                  std::string_view argument_text) {
  const Result<std::string> file = write_payload(platform, payload);
  if (!file) return 1;
  auto process = spawn_payload(platform, *file, argument_text);
  if (!process) {
    remove_payload(platform, *file);
    return 1;
  }
  const std::optional<std::int32_t> code = (*process)->wait();
  process->reset();
  remove_payload(platform, *file);
  return code.value_or(1);
}

}  // namespace nyxol::core
