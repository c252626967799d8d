/*
 * Reads the hold settings from the environment. At the chosen piece it writes a "reached" file,
 * then blocks, polling every 20 ms, until "release" appears or the folder stops being a directory.
 */
#include "test_hold.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace nyxol::payload {

namespace fs = std::filesystem;

std::optional<HoldPoint> HoldPoint::from_environment() {
  const char* folder = std::getenv("NYXOL_INSTALLER_HOLD");
  if (!folder || !*folder) return std::nullopt;
  HoldPoint hold{.folder = folder};
  if (const char* after = std::getenv("NYXOL_INSTALLER_HOLD_AFTER"); after && *after) {
    char* end = nullptr;
    // A non-numeric or out-of-range value keeps the default of 12. A value of 0 is accepted, but
    // pieces are counted from 1, so the run then never holds.
    const long value = std::strtol(after, &end, 10);
    if (*end == '\0' && value >= 0 && value <= 1000) hold.after_pieces = static_cast<int>(value);
  }
  return hold;
}

void HoldPoint::hold_at(int pieces_written) const {
  if (pieces_written != after_pieces) return;
  std::error_code error;
  // The file is only a signal: its text is never read, and a failure to create it is not checked.
  std::ofstream(folder / "reached") << "held\n";
  // Polled: the test's release is a file, which needs no channel kept open between the two.
  while (fs::is_directory(folder, error) && !fs::exists(folder / "release", error)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace nyxol::payload
