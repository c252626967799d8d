#include "core/one_setup.h"

#include <string>

#include "core/product.h"
#include "core/stale_payloads.h"

namespace nyxol::core {

namespace {

// How often a silent setup looks again whether a killed setup's payload installer has ended.
constexpr std::chrono::seconds orphan_poll_interval{2};

// Only another setup's lock is a reason to wait or end; a lock that cannot be made is not.
bool lock_unavailable(const Result<bool>& taken, SupportLog* log) {
  if (taken) return false;
  log_line(log, "the setup lock could not be made, going on without it: " + taken.error().message);
  return true;
}

Turn take_setup_lock(platform::Platform& platform, bool silent, SupportLog* log) {
  using std::chrono::milliseconds;
  const Result<bool> now = platform.take_setup_lock(setup_file_stem, milliseconds(0));
  if (lock_unavailable(now, log) || *now) return Turn::ours;
  if (!silent) {
    const bool shown = platform.show_other_setup_window(product_name);
    log_line(log, shown ? "another setup is running; its window is brought to the front"
                        : "another setup is running; no window of it was found");
    return Turn::shown_other;
  }
  log_line(log, "another setup is running; waiting up to " +
                    std::to_string(silent_setup_wait.count()) + " minutes for its end");
  const Result<bool> later = platform.take_setup_lock(setup_file_stem, silent_setup_wait);
  if (lock_unavailable(later, log)) return Turn::ours;
  if (*later) {
    log_line(log, "the other setup has ended; going on");
    return Turn::ours;
  }
  log_line(log, "the other setup is still running; giving up");
  return Turn::gave_up;
}

// With the setup lock ours, a payload installer whose setup was killed may still be at work, and
// a second one beside it would install into the same folder. The killed setup's lock went with
// it, so its installer counts as that setup until it ends.
Turn wait_for_orphaned_installers(platform::Platform& platform, bool silent, SupportLog* log) {
  if (!remove_stale_payload_folders(platform, log)) return Turn::ours;
  if (!silent) {
    log_line(log, "a payload installer of another setup is still running");
    return Turn::shown_other;
  }
  log_line(log, "a payload installer of another setup is still running; waiting up to " +
                    std::to_string(silent_setup_wait.count()) + " minutes for its end");
  for (std::chrono::milliseconds waited{0}; waited < silent_setup_wait;
       waited += orphan_poll_interval) {
    platform.sleep_for(orphan_poll_interval);
    if (!remove_stale_payload_folders(platform, log)) return Turn::ours;
  }
  log_line(log, "the payload installer is still running; giving up");
  return Turn::gave_up;
}

}  // namespace

Turn take_turn(platform::Platform& platform, bool silent, SupportLog* log) {
  const Turn turn = take_setup_lock(platform, silent, log);
  return turn == Turn::ours ? wait_for_orphaned_installers(platform, silent, log) : turn;
}

}  // namespace nyxol::core
