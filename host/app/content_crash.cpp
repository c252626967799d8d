#include "app/content_crash.h"

namespace nyxol::app {

CrashResponse ContentCrashPolicy::on_crash(Clock::time_point now, const core::Setup& setup) {
  if (gave_up_) return CrashResponse::ignore;
  const bool repeated = last_crash_ && now - *last_crash_ < repeat_window;
  last_crash_ = now;
  if (!repeated) return CrashResponse::reload;

  gave_up_ = true;
  const std::optional<core::FinishedEvent> finished = setup.finished();
  if (setup.running.load() && !finished) return CrashResponse::finish_run_hidden;
  if (finished && finished->ok) return CrashResponse::end_done;
  return CrashResponse::hand_over;
}

}  // namespace nyxol::app
