// A launcher that is still running from the install folder is asked to end before its file is
// replaced or removed, as the Windows installer asks the launcher's window to close.
#pragma once

#include <chrono>
#include <filesystem>

namespace nyxol::payload {

// Sends SIGTERM to every process running `launcher` and waits until they are gone. False when one
// is still running after `patience`.
bool end_running_launcher(const std::filesystem::path& launcher,
                          std::chrono::milliseconds patience);

// Whether any process is running `launcher`.
bool launcher_running(const std::filesystem::path& launcher);

// Starts `launcher` on its own, in its folder, without waiting for it. False when it could not
// be started.
bool start_launcher(const std::filesystem::path& launcher);

}  // namespace nyxol::payload
