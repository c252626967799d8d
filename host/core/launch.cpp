#include "core/launch.h"

#include "core/facts.h"
#include "core/paths.h"
#include "core/payload_process.h"

namespace nyxol::core {

Status launch_launcher(Context& context) {
  platform::Platform& platform = context.platform;
  // The run's own folder wins: right after a run the registry may not show it yet.
  const std::optional<std::string> folder =
      context.setup.with_install_dir([&](const std::optional<std::string>& dir) {
        if (dir) return dir;
        std::optional<ExistingInstall> existing = read_existing_install(platform);
        return existing ? std::optional<std::string>(existing->dir) : std::nullopt;
      });
  if (!folder) return Error{"not installed"};
  const std::string executable =
      join_path(platform.family(), *folder, launcher_file_name(platform.family()));
  if (Status launched = platform.launch_detached(executable, *folder); !launched) {
    log_line(context.log, "launcher not started: " + launched.error().message);
    return launched;
  }
  log_line(context.log, "launcher started: " + executable);
  return success();
}

void hand_over_to_wizard(Context& context) {
  // Once only: the window stays hidden from here on, and no run starts beside the wizard.
  if (context.setup.handed_over.exchange(true)) return;
  std::string args = context.setup.raw_args;
  context.host.hide_window();
  Host& host = context.host;
  platform::Platform& platform = context.platform;
  const Payload payload = context.payload;
  SupportLog* log = context.log;
  log_line(log, "handing over to the payload installer's own wizard");
  auto hand_over = [&host, &platform, payload, args, log] {
    host.exit(run_payload_and_wait(platform, payload, args, log));
  };
  // Without a thread of its own the hand-over still has to happen; the window is hidden anyway.
  if (!platform.start_thread(hand_over)) hand_over();
}

}  // namespace nyxol::core
