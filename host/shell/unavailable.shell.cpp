// Built where no web view backend exists yet: the shell never starts, so window mode reports
// that it cannot be built and the setup hands the job to the payload installer.
#include "shell/shell.h"

namespace nyxol::shell {

std::unique_ptr<Shell> Shell::create(AppConfig) { return nullptr; }

}  // namespace nyxol::shell
