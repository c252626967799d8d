#include "core/one_setup.h"

#include <string>

#include "core/product.h"

namespace nyxol::core {

Turn take_turn(platform::Platform& platform, bool silent, SupportLog* log) {
  using std::chrono::milliseconds;
  if (platform.take_setup_lock(setup_file_stem, milliseconds(0))) return Turn::ours;
  if (!silent) {
    const bool shown = platform.show_other_setup_window(product_name);
    log_line(log, shown ? "another setup is running; its window is brought to the front"
                        : "another setup is running; no window of it was found");
    return Turn::shown_other;
  }
  log_line(log, "another setup is running; waiting up to " +
                    std::to_string(silent_setup_wait.count()) + " minutes for its end");
  if (platform.take_setup_lock(setup_file_stem, silent_setup_wait)) {
    log_line(log, "the other setup has ended; going on");
    return Turn::ours;
  }
  log_line(log, "the other setup is still running; giving up");
  return Turn::gave_up;
}

}  // namespace nyxol::core
