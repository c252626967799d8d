// After a run: start the installed launcher, or hand the whole job to the payload installer's own
// wizard.
#pragma once

#include <functional>

#include "core/context.h"

namespace nyxol::core {

// Fails with the rejection text: "not installed" or the system's error text. The launcher starts
// once per setup: after a start, a second request starts nothing and succeeds.
Status launch_launcher(Context& context);

// A good run that nobody sees any more (the page was given up): starts the launcher when the
// user asked for it on the form, then ends the setup with 0. A launcher that cannot be started is
// only logged: the installation itself succeeded.
void end_good_run_unseen(Context& context);

// Told whether the wizard started: success, or why not in the log's words.
using HandOverStarted = std::function<void(Status)>;

// On a thread of its own, writes, checks and starts the payload installer with the setup's own
// argument tail; once it has started, hides the window, and when it ends, ends the setup with its
// exit code. With `started`, a wizard that could not be started leaves the window as it was and
// only `started` is told (the page shows why); without it, the setup ends with the hand-over's
// code. Begins nothing and answers false when a hand-over is already under way; a wizard that
// could not be started lets a later one begin.
bool hand_over_to_wizard(Context& context, HandOverStarted started = nullptr);

}  // namespace nyxol::core
