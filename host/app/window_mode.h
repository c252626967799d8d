// Window mode: the setup window with its page, in install or update mode.
#pragma once

#include <string>

#include "core/command_line.h"
#include "core/payload.h"
#include "core/support_log.h"
#include "platform/platform.h"

namespace nyxol::app {

// Runs the setup window until the process ends; returns only when the application could not be
// built, and then the caller hands the whole job to the payload installer.
void run_window_mode(platform::Platform& platform, const core::Payload& payload,
                     const std::string& tail, core::Switches switches, core::SupportLog& log);

}  // namespace nyxol::app
