// The installer's own windows, for runs without "/S": a small wizard (folder, progress, finish) and
// the uninstaller's question. GTK must have been initialised.
#pragma once

#include <filesystem>

#include "installation.h"

namespace nyxol::payload {

// Runs the wizard until the user closes it; the result is the installer's exit code.
int run_install_wizard(const PayloadOptions& options, const std::filesystem::path& initial_dir,
                       const InstallContext& context);

// Asks whether to remove the installation in `dir`, then removes it; the exit code.
int run_uninstall_dialog(const std::filesystem::path& dir, const InstallContext& context);

}  // namespace nyxol::payload
