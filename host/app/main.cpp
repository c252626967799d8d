// The setup's entry: clean the environment, read the command line, then either hand the whole job
// to the payload installer or run the setup window. Every path ends the process with an exit code.
#include <array>
#include <string>
#include <string_view>

#include "app/window_mode.h"
#include "assets/payload/embedded_payload.h"
#include "core/command_line.h"
#include "core/exit_status.h"
#include "core/one_setup.h"
#include "core/payload_process.h"
#include "core/support_log.h"

#ifdef _WIN32
#include "platform/win32/system_library.h"
#include "platform/win32/win32_platform.h"
#else
#include "platform/posix/child_process.h"
#include "platform/posix/posix_platform.h"
#include "shell/shell.h"
#endif

namespace {

#ifdef _WIN32
using NativePlatform = nyxol::win32::Win32Platform;
NativePlatform make_platform() { return NativePlatform(); }
#else
using NativePlatform = nyxol::posix::PosixPlatform;
NativePlatform make_platform() {
  NativePlatform platform(nyxol::shell::webview_runtime_starts);
  for (std::string& name : nyxol::shell::choose_webview_environment()) {
    platform.withhold_from_children(std::move(name));
  }
  return platform;
}
#endif

// Settings a user or another program may have left for the system web view. Removed before
// anything else, so the setup's web view gets only its own settings and no child inherits them.
constexpr std::array<std::string_view, 8> webview_variables{
    "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", "WEBVIEW2_USER_DATA_FOLDER",
    "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",    "WEBVIEW2_RELEASE_CHANNEL_PREFERENCE",
    "WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER",     "WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER",
    "WEBVIEW2_CHANNEL_SEARCH_KIND",          "WEBVIEW2_RELEASE_CHANNELS",
};

// The payload installer runs with the setup's own tail, untouched, and its exit code is ours.
int direct_handover(nyxol::platform::Platform& platform, const nyxol::core::Payload& payload,
                    const std::string& tail, nyxol::core::SupportLog& log, std::string_view why) {
  log.write("direct handover: " + std::string(why));
  const int code = nyxol::core::process_exit_status(
      platform.family(), nyxol::core::run_payload_and_wait(platform, payload, tail, &log));
  log.write("setup exit code " + std::to_string(code));
  return code;
}

}  // namespace

int main() {
#ifdef _WIN32
  // Before anything can load a library by name: never from the setup's own folder.
  const nyxol::Status library_search = nyxol::win32::restrict_library_search();
#else
  nyxol::posix::restore_default_child_signal();
#endif
  for (std::string_view name : webview_variables) NativePlatform::remove_environment_variable(name);

  NativePlatform platform = make_platform();
  nyxol::core::SupportLog log(platform);
  const std::string tail = nyxol::core::read_arg_tail(platform.command_line());
  const nyxol::core::Switches switches = nyxol::core::scan_switches(tail);
  const nyxol::core::Payload payload = nyxol::assets::embedded_payload();
  log.write("arguments: " + tail);
#ifdef _WIN32
  if (!library_search) log.write(library_search.error().message);
#endif
  if (platform.temp_folder_is_machines())
    log.write("no temporary folder for the user; the machine's is used: " + platform.temp_folder());
  if (const std::string parent = nyxol::core::payload_parent_folder(platform);
      parent != platform.temp_folder())
    log.write("the temporary folder keeps no access lists; payload folders are made in " + parent);

  // One setup of the user at a time, which clears what killed ones left behind.
  switch (nyxol::core::take_turn(platform, switches.silent, &log)) {
    case nyxol::core::Turn::ours: break;
    case nyxol::core::Turn::shown_other: log.write("setup exit code 0"); return 0;
    case nyxol::core::Turn::gave_up: {
      const int code =
          nyxol::core::process_exit_status(platform.family(), nyxol::core::another_setup_code);
      log.write("setup exit code " + std::to_string(code));
      return code;
    }
  }

  if (switches.silent) return direct_handover(platform, payload, tail, log, "switch /S");
  if (!platform.webview_runtime_present()) {
#ifndef _WIN32
    log.write("web view runtime: " + nyxol::shell::webview_runtime_failure());
#endif
    return direct_handover(platform, payload, tail, log, "no web view runtime");
  }
  nyxol::app::run_window_mode(platform, payload, tail, switches, log);
  return direct_handover(platform, payload, tail, log, "the setup window could not be built");
}
