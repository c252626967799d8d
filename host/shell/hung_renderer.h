// When an unresponsive web page counts as a failure.
//
// The WebView2 runtime reports its renderer as unresponsive every few seconds for as long as it
// does not answer input, and it does so on a machine that is merely busy (an update installing, a
// virus scan, a slow disk at log-on) as well as for a page that is really stuck. Reloading at the
// first report would throw away a page that was about to recover, and with it the intro or the
// form the user was filling in. So a report only starts a watch: the renderer counts as hung when
// the reports have gone on for `confirm_after` with no pause longer than `quiet_gap` (a pause
// means it answered meanwhile) and without a message from the page (which proves it runs). A hung
// renderer is then a failure like a crashed one, for the app's crash policy to answer.
#pragma once

#include <chrono>
#include <optional>

namespace nyxol::shell {

class HungRendererWatch {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration confirm_after = std::chrono::seconds(20);
  static constexpr Clock::duration quiet_gap = std::chrono::seconds(15);

  // One report of unresponsiveness. True when it confirms a hang; the watch starts afresh then.
  bool unresponsive(Clock::time_point now);
  // The page was heard from: the reports so far were a busy spell.
  void responsive() { spell_started_.reset(); }

 private:
  std::optional<Clock::time_point> spell_started_;
  Clock::time_point last_report_{};
};

}  // namespace nyxol::shell
