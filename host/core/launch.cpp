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
  // The tour's own button and the end of the tour may both ask: one launcher, not two.
  if (context.setup.launched.exchange(true)) {
    log_line(context.log, "launcher already started; not started again");
    return success();
  }
  const std::string executable =
      join_path(platform.family(), *folder, launcher_file_name(platform.family()));
  if (Status launched = platform.launch_detached(executable, *folder); !launched) {
    context.setup.launched.exchange(false);
    log_line(context.log, "launcher not started: " + launched.error().message);
    return launched;
  }
  log_line(context.log, "launcher started: " + executable);
  return success();
}

void end_good_run_unseen(Context& context) {
  if (context.setup.launch_after.load()) (void)launch_launcher(context);
  context.host.exit(0);
}

bool hand_over_to_wizard(Context& context, HandOverStarted started) {
  // Once at a time: a second would write over the payload file the first is starting, and the
  // window stays hidden once the wizard has the job.
  if (context.setup.handing_over.exchange(true)) return false;
  std::string args = context.setup.raw_args;
  Host& host = context.host;
  platform::Platform& platform = context.platform;
  Setup& setup = context.setup;
  const Payload payload = context.payload;
  SupportLog* log = context.log;
  log_line(log, "handing over to the payload installer's own wizard");
  auto hand_over = [&host, &platform, &setup, payload, args, log, started] {
    auto wizard = start_payload(platform, payload, args, log);
    if (!wizard) {
      if (!started) return host.exit(handover_code(wizard.error()));
      setup.handing_over.exchange(false);
      return started(Error{wizard.error().message});
    }
    // Only now: a window hidden before the wizard is up would leave the user with nothing.
    host.hide_window();
    if (started) started(success());
    host.exit(wait_for_payload(platform, std::move(*wizard), log));
  };
  // Without a thread of its own the hand-over still has to happen.
  if (!platform.start_thread(hand_over)) hand_over();
  return true;
}

}  // namespace nyxol::core
