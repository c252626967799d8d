// After a run: start the installed launcher, or hand the whole job to the payload installer's own
// wizard.
#pragma once

#include "core/context.h"

namespace nyxol::core {

// Fails with the rejection text: "not installed" or the system's error text.
Status launch_launcher(Context& context);

// Hides the window and, on a thread of its own, runs the payload installer with the setup's own
// argument tail, then ends the setup with its exit code.
void hand_over_to_wizard(Context& context);

}  // namespace nyxol::core
