/*
 * Carries out a close request: Setup decides whether the setup may end now, and the host then
 * either exits with its code or hides the window.
 */
#include "core/close_request.h"

namespace nyxol::core {

void request_close(Context& context) {
  if (context.setup.request_close()) {
    const int code = context.setup.close_exit_code();
    log_line(context.log, "closed by the user, exit code " + std::to_string(code));
    context.host.exit(code);
  } else {
    log_line(context.log, "close requested during the run: the window hides until it ends");
    context.host.hide_window();
  }
}

}  // namespace nyxol::core
