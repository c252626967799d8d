// A place where a test holds the installer in the middle of its work, so that it can look at the
// setup while a run is under way for as long as it needs, on a fast machine as on a slow one.
#pragma once

#include <filesystem>
#include <optional>

namespace nyxol::payload {

// Read from the environment: NYXOL_INSTALLER_HOLD names a folder the test owns,
// NYXOL_INSTALLER_HOLD_AFTER the number of the launcher's pieces written before the hold (12 of
// the 25 unless set). At that point the installer creates "reached" in the folder and waits until
// "release" appears there, or the folder is gone (the test ended without releasing it).
struct HoldPoint {
  std::filesystem::path folder;
  int after_pieces = 12;

  static std::optional<HoldPoint> from_environment();

  // Holds when `pieces_written` is the chosen count; returns at once otherwise.
  void hold_at(int pieces_written) const;
};

}  // namespace nyxol::payload
