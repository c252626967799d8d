// The command table through the entry the shell uses (invoke_command), with any command name and
// any JSON arguments, against a fake machine and a fake window in one of several states. Beyond
// not crashing:
//   - every call is answered exactly once, the folder picker's once it closes;
//   - unknown names get the not-found answer, and argument errors name the command;
//   - a value answer is JSON; setup_install refuses only with one of its five codes, and with a
//     folder code leaves `running` as it was; setup_pick_dir refuses only with a folder code;
//     setup_launch refuses with a text; setup_reset refuses only as busy, during a run;
//     setup_fallback refuses as busy during a run, else with a text; no other command refuses;
//   - setup_exit ends with exactly its code; a picked folder always ends in the product's name
//     and passes the install-folder check.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "core/commands.h"
#include "core/context.h"
#include "core/facts.h"
#include "core/install_dir_check.h"
#include "core/paths.h"
#include "core/product.h"
#include "core/setup.h"
#include "fakes/fake_host.h"
#include "fakes/fake_platform.h"
#include "fuzz_check.h"

namespace {

using namespace nyxol;

bool is_folder_refusal(std::string_view text) {
  return text == "not_absolute" || text == "drive_root" || text == "bad_name" || text == "too_long";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader input(data, size);
  const std::uint8_t state = input.byte();
  const std::string name(input.text_until('\n'));
  const std::string picked(input.text_until('\n'));
  const std::string_view args_text = input.rest();

  testing::FakePlatform platform(state & 1 ? platform::OsFamily::posix
                                           : platform::OsFamily::windows);
  if (platform.os_family == platform::OsFamily::posix) {
    platform.temp = "/tmp";
    platform.local_appdata = "/home/ana/.local/share";
  }
  testing::FakeHost host;
  host.window_is_there = state & 2;
  std::optional<core::ExistingInstall> existing;
  if (state & 4) existing = core::ExistingInstall{"1.0.0", platform.temp + "/NyxolLauncher"};
  core::Setup setup("", existing, state & 8);
  setup.running = state & 16;
  if (state & 32) setup.store_finished(core::FinishedEvent{bool(state & 64), 2, std::nullopt});
  const bool was_running = setup.running;
  const bool run_in_progress = setup.run_in_progress();

  const core::Payload payload{};
  core::Context context{setup, platform, host, payload};

  // Arguments that are not JSON still reach the table, as a string in place of the object.
  Result<json::Value> parsed = json::parse(args_text);
  const json::Value args = parsed ? *parsed : json::Value(std::string(trim(args_text)));

  int answers = 0;
  core::Answer answer;
  core::invoke_command(context, name, args, [&](core::Answer given) {
    ++answers;
    answer = std::move(given);
  });
  if (name == "setup_pick_dir" && host.picker_start()) {
    FUZZ_CHECK(answers == 0, "the picker answers only when it closes");
    host.choose_in_picker(picked.empty() ? std::nullopt : std::optional<std::string>(picked));
  }
  platform.join_threads();
  FUZZ_CHECK(answers == 1, "every call is answered exactly once");

  const core::CommandSpec* command = core::find_command(name);
  using Kind = core::Answer::Kind;
  if (!command) {
    FUZZ_CHECK(answer.kind == Kind::unknown_command, "an unknown name gets the not-found answer");
    return 0;
  }
  if (!core::check_arguments(*command, args)) {
    FUZZ_CHECK(answer.kind == Kind::bad_argument, "bad arguments stop the call");
    FUZZ_CHECK(answer.text.find(name) != std::string::npos, "an argument error names the command");
    return 0;
  }
  FUZZ_CHECK(answer.kind == Kind::value || answer.kind == Kind::rejection,
             "checked arguments reach the handler");
  if (answer.kind == Kind::value) {
    FUZZ_CHECK(json::parse(answer.text).ok(), "a value answer is JSON");
  } else if (name == "setup_install") {
    FUZZ_CHECK(is_folder_refusal(answer.text) || answer.text == "busy",
               "setup_install refuses with a known code");
    if (answer.text == "busy") FUZZ_CHECK(was_running, "busy only while a run holds the flag");
    if (answer.text != "busy")
      FUZZ_CHECK(setup.running == was_running, "a refusal changes nothing");
  } else if (name == "setup_pick_dir") {
    FUZZ_CHECK(is_folder_refusal(answer.text), "a picked folder is refused with a folder code");
  } else if (name == "setup_reset") {
    FUZZ_CHECK(answer.text == "busy" && run_in_progress, "setup_reset refuses only during a run");
  } else if (name == "setup_fallback") {
    FUZZ_CHECK(run_in_progress ? answer.text == "busy" : !answer.text.empty(),
               "setup_fallback refuses as busy during a run, else with why");
  } else {
    FUZZ_CHECK(name == "setup_launch" && !answer.text.empty(), "only setup_launch also refuses");
  }

  if (name == "setup_exit") {
    const auto codes = host.exit_codes();
    FUZZ_CHECK(codes.size() == 1 && codes[0] == static_cast<int>(args.find("code")->as_number()),
               "setup_exit ends with its code");
  }
  if (name == "setup_pick_dir" && answer.kind == Kind::value && answer.text != "null") {
    const std::string folder = json::parse(answer.text)->as_string();
    FUZZ_CHECK(ascii_lower(core::last_component(platform.os_family, folder)) ==
                   ascii_lower(core::product_name),
               "a picked folder ends in the product's name");
    FUZZ_CHECK(core::validate_install_dir(platform.os_family, folder).ok(),
               "a picked folder passes the install-folder check");
  }
  return 0;
}
