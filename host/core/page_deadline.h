// The host does not wait for a broken page for ever: a page that has not said it is ready within
// `page_ready_deadline` of its window's creation counts as broken.
#pragma once

#include <chrono>

#include "core/context.h"

namespace nyxol::core {

// Measured: the whole-system tests under Xvfb (two cores, software rendering, other builds beside
// them, load 5 to 8) log "the page was ready N ms after the window was created" at 1.4 to 1.7 s;
// the page-start profile (README, "Where the page's start goes") took about 16 s from the
// document to the first frame in WebKitGTK with a load of 20 to 27 on two cores. 30 s is nearly
// twice that worst case: a slow machine's first paint comes well before it, and a broken page
// still hands over within half a minute.
inline constexpr std::chrono::seconds page_ready_deadline{30};

// Once the deadline has passed. A page that has not said it is ready while no run has started
// is broken: the payload installer's own wizard takes the job over, and the support log says so.
// A page that was ready, a run under way (an update starts before the window) or a hand-over
// already begun are left alone.
void on_page_ready_deadline(Context& context);

}  // namespace nyxol::core
