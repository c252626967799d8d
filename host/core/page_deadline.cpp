/*
 * Returns early in a fixed order (page ready, then a run, then a hand-over), so only a page that
 * is still silent with neither a run nor a hand-over going is handed over.
 */
#include "core/page_deadline.h"

#include <string>

#include "core/launch.h"

namespace nyxol::core {

void on_page_ready_deadline(Context& context) {
  Setup& setup = context.setup;
  if (setup.page_ready.load()) return;
  const std::string waited = std::to_string(page_ready_deadline.count()) + " s";
  if (setup.running.load()) {
    log_line(context.log, "the page was not ready after " + waited + "; the run goes on");
    return;
  }
  // Checked before the log line, so a hand-over already under way gets no second "counts as
  // broken" note.
  if (setup.handing_over.load()) return;
  log_line(context.log, "the page was not ready after " + waited + ": it counts as broken");
  hand_over_to_wizard(context);
}

}  // namespace nyxol::core
