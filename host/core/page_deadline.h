// The host does not wait for a broken page for ever: a page that has not said it is ready within
// `page_ready_deadline` of its window's creation counts as broken.
#pragma once

#include <chrono>

#include "core/context.h"

namespace nyxol::core {

// The setup's page is ready (its `setup_ready`) about 2 s after the window is created on the
// machine the benchmarks run on (two cores, software rendering; the support log's "the page was
// ready N ms after the window was created"), and the whole-system tests under Xvfb, with two
// setups and a build beside them, see up to about 5 s. A slow machine (a spinning disk, a cold
// start of the web view's processes) may take several times that; 20 s is well beyond it, and
// as long as the Windows shell waits for the web view to be built at all.
inline constexpr std::chrono::seconds page_ready_deadline{20};

// Once the deadline has passed. A page that has not said it is ready while no run has started
// is broken: the payload installer's own wizard takes the job over, and the support log says so.
// A page that was ready, a run under way (an update starts before the window) or a hand-over
// already begun are left alone.
void on_page_ready_deadline(Context& context);

}  // namespace nyxol::core
