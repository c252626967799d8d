// When an unresponsive web page counts as a failure.
//
// The WebView2 runtime reports its renderer as unresponsive once input has waited for it for
// about 15 s (the browser's own hang timer), then again "every few seconds" while it stays so,
// and only while input waits. It does so on a machine that is merely busy (an update installing,
// a virus scan, a slow disk at log-on) as well as for a page that is really stuck, and the time
// between reports is the runtime's to choose: 1 s, 15 s, 17.5 s all occur. So the watch counts
// reports, not the time between them: the renderer counts as hung at the `confirming_reports`-th
// report in a row with nothing heard from the page between them (a message from the page proves
// it runs). A single report of a busy spell never counts. Reports further apart than
// `spell_gap` belong to different spells (the renderer answered in between, or nobody touched the
// window for a while), so two busy spells minutes apart never add up to a hang. A hung renderer is
// then a failure like a crashed one, for the app's crash policy to answer.
//
// WebKitGTK says once that its web process stopped answering and once that it answers again:
// there the page counts as hung when it has not answered for `unresponsive_for` on end.
#pragma once

#include <chrono>
#include <optional>

namespace nyxol::shell {

class HungRendererWatch {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int confirming_reports = 3;
  static constexpr Clock::duration spell_gap = std::chrono::seconds(60);
  static constexpr Clock::duration unresponsive_for = std::chrono::seconds(20);

  // One report of unresponsiveness. True when it confirms a hang; the watch starts afresh then.
  bool unresponsive(Clock::time_point now);
  // The page was heard from: the reports so far were a busy spell.
  void responsive() { reports_ = 0; }

 private:
  int reports_ = 0;
  std::optional<Clock::time_point> last_report_;
};

}  // namespace nyxol::shell
