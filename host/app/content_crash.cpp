#include "app/content_crash.h"

namespace nyxol::app {

CrashResponse ContentCrashPolicy::on_crash(core::Setup& setup) {
  if (gave_up_ || setup.handing_over.load()) return CrashResponse::ignore;
  if (++failures_ <= reloads) return CrashResponse::reload;

  gave_up_ = true;
  // Decided under the run's own lock: a run that ends meanwhile is either still running here (and
  // its end decides) or already has its result here, never neither.
  if (setup.leave_to_run_end()) return CrashResponse::wait_for_run;
  const std::optional<core::FinishedEvent> finished = setup.finished();
  if (finished && finished->ok) return CrashResponse::end_done;
  return CrashResponse::hand_over;
}

}  // namespace nyxol::app
