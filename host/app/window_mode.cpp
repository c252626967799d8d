#include "app/window_mode.h"

namespace nyxol::app {

// The window is not wired yet: report that it could not be built, so the payload installer's own
// wizard does the job.
void run_window_mode(platform::Platform&, const core::Payload&, const std::string&, core::Switches) {}

}  // namespace nyxol::app
