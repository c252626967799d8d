#include "core/one_setup.h"

#include <string>

#include "core/product.h"

namespace nyxol::core {

namespace {

// Only another setup's lock is a reason to wait or end; a lock that cannot be made is not.
bool lock_unavailable(const Result<bool>& taken, SupportLog* log) {
  if (taken) return false;
  log_line(log, "the setup lock could not be made, going on without it: " + taken.error().message);
  return true;
}

}  // namespace

Turn take_turn(platform::Platform& platform, bool silent, SupportLog* log) {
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

}  // namespace nyxol::core
