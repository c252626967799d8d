// The Linux stand-in of the launcher's installer. It takes its switches as one argument text (the
// setup passes the whole text as a single argument; several arguments are joined with blanks),
// reads them as an NSIS installer would, and installs silently with "/S" or through a small wizard.
// Copied into the install folder as "uninstall", the same program removes that installation.
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "embedded_launcher.h"
#include "install_layout.h"
#include "installation.h"
#include "silent_question.h"
#include "wizard_gtk.h"

namespace {

namespace fs = std::filesystem;
using namespace nyxol::payload;

constexpr char program_name[] = "nyxol-launcher-installer";

std::string joined_arguments(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

// Tests slow the installation down to act while it runs; anything but a plain number is ignored.
std::chrono::milliseconds piece_pause() {
  const char* text = std::getenv("NYXOL_INSTALLER_PIECE_PAUSE_MS");
  std::chrono::milliseconds pause = default_piece_pause;
  if (!text || !*text) return pause;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end == '\0' && value >= 0 && value <= 10'000) pause = std::chrono::milliseconds(value);
  return pause;
}

std::optional<int> built_to_fail_with() {
#ifdef NYXOL_STAND_IN_FAILS_WITH
  return NYXOL_STAND_IN_FAILS_WITH;
#else
  return std::nullopt;
#endif
}

int report(const Outcome& outcome) {
  if (outcome.exit_code != kSucceeded)
    std::fprintf(stderr, "%s: %s\n", program_name, outcome.message.c_str());
  return outcome.exit_code;
}

bool open_display(int& argc, char**& argv) {
  if (gtk_init_check(&argc, &argv)) return true;
  std::fprintf(stderr,
               "%s: no display to show the setup wizard on; run it with /S to install without "
               "one (for example: %s \"/S /D=<folder>\")\n",
               program_name, program_name);
  return false;
}

int run_uninstaller(const PayloadOptions& options, const fs::path& dir,
                    const InstallContext& context, int& argc, char**& argv) {
  if (options.silent) return report(uninstall(dir, context));
  if (!open_display(argc, argv)) return kFailed;
  return run_uninstall_dialog(dir, context);
}

int run_installer(const PayloadOptions& options, const InstallContext& context, int& argc,
                  char**& argv) {
  const FolderChoice choice = choose_install_dir(options, context.store);
  if (options.silent) {
    if (!choice.dir) return report({kFailed, choice.error});
    ask_when_told(argc, argv);
    return report(install(install_request_for(options, *choice.dir, context.store), context));
  }
  if (!open_display(argc, argv)) return kFailed;
  const fs::path initial_dir =
      choice.dir ? *choice.dir : fs::path(options.install_dir.value_or(""));
  return run_install_wizard(options, initial_dir, context);
}

}  // namespace

int main(int argc, char** argv) {
  const PayloadOptions options = parse_payload_options(joined_arguments(argc, argv));
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    std::fprintf(stderr, "%s: cannot find its own file: %s\n", program_name,
                 error.message().c_str());
    return kFailed;
  }
  const InstallContext context{
      .store = nyxol::posix::RegistryStore::for_current_user(),
      .shortcuts = ShortcutFolders::for_current_user(),
      .launcher_bytes = embedded_launcher(),
      .installer_image = self,
      .version = NYXOL_LAUNCHER_VERSION,
      .piece_pause = piece_pause(),
      .fails_with = built_to_fail_with(),
      .hold = HoldPoint::from_environment(),
  };
  if (self.filename() == uninstaller_file_name) {
    return run_uninstaller(options, self.parent_path(), context, argc, argv);
  }
  return run_installer(options, context, argc, argv);
}
