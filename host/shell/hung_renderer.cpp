/*
 * Counts unresponsive reports in a row, restarting after a long gap, and confirms a hang at the
 * third.
 */
#include "shell/hung_renderer.h"

namespace nyxol::shell {

bool HungRendererWatch::unresponsive(Clock::time_point now) {
  if (last_report_ && now - *last_report_ > spell_gap) reports_ = 0;
  last_report_ = now;
  if (++reports_ < confirming_reports) return false;
  reports_ = 0;
  return true;
}

}  // namespace nyxol::shell
