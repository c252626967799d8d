// What the setup does when the web view's content process dies (a crash, the system killing it):
// the window must not stay blank, and a run in progress must not be lost.
//
//   - A crash after a quiet spell reloads the page. The run, if any, goes on in the host; the
//     page finds its state again from `setup_info` and the last event of each channel, which the
//     shell delivers to the reloaded page.
//   - A second crash within `repeat_window` means the web view cannot be trusted now:
//       * during a run, the window is hidden as after a close request, and the end of the run
//         ends the setup with the run's code;
//       * after a successful run the job is done: the setup ends with 0;
//       * otherwise (nothing run yet, or the run failed) the payload installer's own wizard takes
//         the job over, as when the page hands over.
//   - After such a decision the window stays hidden, and further crashes change nothing.
#pragma once

#include <chrono>
#include <optional>

#include "core/setup.h"

namespace nyxol::app {

enum class CrashResponse { reload, finish_run_hidden, end_done, hand_over, ignore };

class ContentCrashPolicy {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration repeat_window = std::chrono::seconds(30);

  CrashResponse on_crash(Clock::time_point now, const core::Setup& setup);

 private:
  std::optional<Clock::time_point> last_crash_;
  bool gave_up_ = false;
};

}  // namespace nyxol::app
