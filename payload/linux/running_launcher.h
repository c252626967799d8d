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

}  // namespace nyxol::payload
