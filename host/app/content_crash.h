// What the setup does when the web view's content fails (its process crashed or was killed, hung
// for good, or the page's own document could not load): the window must not stay blank, a run in
// progress must not be lost, and it must not loop for ever.
//
//   - The first two failures of the whole setup each load the page again. The run, if any, goes
//     on in the host; the page finds its state again from `setup_info` and the last event of each
//     channel, which the shell delivers to the reloaded page. The failures are counted, however far
//     apart: a renderer killed every minute, or a page that hangs again after each reload, would
//     otherwise be reloaded for ever.
//   - At the third the page is given up, and the window stays hidden from then on:
//       * during a run, the end of the run decides: a good run ends the setup with 0, a failed one
//         hands the job to the payload installer's own wizard, which shows what went wrong;
//       * after a good run the job is done: the setup ends with 0;
//       * otherwise (nothing run yet, or the run failed) the wizard takes the job over, as when
//         the page hands over.
//   - After that decision, or once the wizard has the job for any reason, failures change nothing.
#pragma once

#include "core/setup.h"

namespace nyxol::app {

enum class CrashResponse { reload, wait_for_run, end_done, hand_over, ignore };

class ContentCrashPolicy {
 public:
  static constexpr int reloads = 2;

  CrashResponse on_crash(core::Setup& setup);

 private:
  int failures_ = 0;
  bool gave_up_ = false;
};

}  // namespace nyxol::app
