// An installation run: the payload installer runs silently on a worker thread of its own while
// the worker estimates progress from the launcher file it writes, then reports the result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/context.h"
#include "core/records.h"

namespace nyxol::core {

// The start of a run from the form, after the folder check and the `running` exchange: the
// language for the payload installer, the folder, the switches, the worker.
void start_form_run(Context& context, const InstallOptions& options, const std::string& folder);

// The start of a run in update mode (before the window exists): `running` set, the folder of the
// earlier installation if any, the argument text built from the setup's own command line.
// A "/D=" folder that the install-folder check refuses starts nothing: the run ends at once with
// update_folder_refused_code.
void start_update_run(Context& context, const std::string& installer_args);

// The setup's own code for an update whose "/D=" folder the install-folder check refuses.
inline constexpr std::int32_t update_folder_refused_code = -5;

// Starts the worker thread and returns at once.
void start_install_run(Context& context, std::string argument_text,
                       std::optional<std::string> folder);

// The worker's body; blocks until the payload installer has ended and the result is out.
void install_worker(Context context, const std::string& argument_text,
                    const std::optional<std::string>& folder);

// Stores and sends the result, then ends the setup when a close was requested or in update mode.
void finish_run(Context& context, const std::optional<std::string>& folder, bool ok,
                std::int32_t code);

}  // namespace nyxol::core
