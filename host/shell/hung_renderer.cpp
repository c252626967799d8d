#include "shell/hung_renderer.h"

namespace nyxol::shell {

bool HungRendererWatch::unresponsive(Clock::time_point now) {
  if (!spell_started_ || now - last_report_ > quiet_gap) spell_started_ = now;
  last_report_ = now;
  if (now - *spell_started_ < confirm_after) return false;
  spell_started_.reset();
  return true;
}

}  // namespace nyxol::shell
