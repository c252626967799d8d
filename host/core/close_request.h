// A request to close the setup window, from the page's close control or the window's own (Alt+F4,
// the taskbar): the one decision both take.
#pragma once

#include "core/context.h"

namespace nyxol::core {

// With no run in progress, ends the setup: with a failed run's code, else 0. During a run, hides
// the window instead; the end of the run then ends the setup with the run's code.
void request_close(Context& context);

}  // namespace nyxol::core
