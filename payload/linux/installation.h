// Installing and uninstalling the launcher: the steps the silent run and the wizard share.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "install_layout.h"
#include "payload_options.h"
#include "platform/posix/registry_store.h"
#include "test_hold.h"

namespace nyxol::payload {

// The installer's exit codes, the same as the Windows installer's.
enum ExitCode : int {
  kSucceeded = 0,
  kCancelled = 1,        // the user left the wizard
  kFailed = 2,           // a step failed, or no wizard could be shown
  kLauncherRunning = 3,  // the launcher did not end when asked
};

struct Outcome {
  int exit_code = kSucceeded;
  // For the user, empty after success.
  std::string message;
};

inline constexpr std::chrono::milliseconds default_piece_pause{40};

// What an installation reads and writes besides its folder.
struct InstallContext {
  posix::RegistryStore store;
  ShortcutFolders shortcuts;
  std::span<const std::byte> launcher_bytes;
  // This installer's own file, copied into the folder as the uninstaller.
  std::filesystem::path installer_image;
  std::string version;
  // The pause between the pieces in which the launcher is written; a longer one gives a watcher
  // (the setup's progress, a test that acts during a run) more time.
  std::chrono::milliseconds piece_pause = default_piece_pause;
  // A test build that stands for an installer that fails: it takes as long as writing the
  // launcher would, touches nothing, and ends with this code.
  std::optional<int> fails_with;
  // Where a test holds the run, if it asks to.
  std::optional<HoldPoint> hold;
};

struct InstallRequest {
  std::filesystem::path dir;
  bool desktop_shortcut = true;
  bool menu_shortcut = true;
  // Updating a registered installation keeps the user's shortcut choice: it refreshes the
  // shortcuts that exist and adds none.
  bool keep_shortcut_choice = false;
  // An update started by the launcher itself closes it; it opens it again once installed.
  bool restart_closed_launcher = false;
};

// The folder to install into: the "/D=" folder, else the registered installation's, else the
// default one. A relative "/D=" folder is refused with a message.
struct FolderChoice {
  std::optional<std::filesystem::path> dir;
  std::string error;
};
FolderChoice choose_install_dir(const PayloadOptions& options, const posix::RegistryStore& store);

InstallRequest install_request_for(const PayloadOptions& options, std::filesystem::path dir,
                                   const posix::RegistryStore& store);

// `progress` receives the launcher's written fraction from 0 to 1, on the calling thread.
Outcome install(const InstallRequest& request, const InstallContext& context,
                const std::function<void(double)>& progress = {});

// Removes the installation in `dir`: files, shortcuts that start its launcher, its registration
// (when the registry names this folder) and the folder when nothing else is left in it.
Outcome uninstall(const std::filesystem::path& dir, const InstallContext& context);

}  // namespace nyxol::payload
