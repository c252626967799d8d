/*
 * Implements the page's commands. Each handler gets the shared Context, arguments already checked
 * against the command's spec, and a done callback that it calls at once or, for the folder picker
 * and the hand-over, from a later callback. Setup's atomic flags (running, handing_over,
 * close_requested, page_lost) are shared with the run and the window, and decide whether a command
 * acts or answers busy. A folder from the page is used only after check_install_dir accepts it.
 */
#include "core/command_handlers.h"

#include "base/text.h"
#include "core/close_request.h"
#include "core/facts.h"
#include "core/install_dir_check.h"
#include "core/install_run.h"
#include "core/launch.h"
#include "core/paths.h"
#include "core/product.h"
#include "core/version.h"

namespace nyxol::core {

namespace {

// The folder as a JSON string literal, or JSON null when there is none.
Answer folder_answer(const std::optional<std::string>& folder) {
  return Answer::value(folder ? json::quote(*folder) : "null");
}

// The reason for a rejection is dropped: a folder that fails the check is simply absent.
std::optional<std::string> checked_folder(const platform::Platform& platform,
                                          std::string_view text) {
  auto checked = check_install_dir(platform, text);
  if (!checked) return std::nullopt;
  return std::move(*checked);
}

// The deepest folder among `folder` and its ancestors that exists as a directory.
std::optional<std::string> nearest_existing_directory(const platform::Platform& platform,
                                                      std::string folder) {
  // Goes up one level at a time through parent_path, until it reaches a directory or there is no
  // parent.
  std::optional<std::string> probe = std::move(folder);
  while (probe) {
    const auto attributes = platform.file_attributes(*probe);
    if (attributes && attributes->is_directory) return probe;
    probe = parent_path(platform.family(), *probe);
  }
  return std::nullopt;
}

}  // namespace

void setup_info(Context& c, const json::Value&, AnswerCallback done) {
  SetupInfo info;
  info.update = c.setup.update;
  info.version = std::string(setup_version);
  info.product = std::string(product_name);
  info.language = user_language(c.platform);
  info.default_dir = default_install_dir(c.platform);
  info.existing = c.setup.existing;
  info.launcher_running = is_launcher_running(c.platform);
  info.required_mb = required_mb;
  info.free_mb = free_space_mb(c.platform, info.default_dir);
  info.has_payload = true;
  // The live state of the run is reported too, so the answer reflects a run already under way.
  info.running = c.setup.running.load();
  info.install_dir = c.setup.install_dir();
  info.finished = c.setup.finished();
  done(Answer::value(to_json(info)));
}

void setup_ready(Context& c, const json::Value&, AnswerCallback done) {
  c.setup.page_ready.exchange(true);
  // A window hidden by a close request during a run, by the hand-over to the payload's wizard or
  // for a page that could not be shown stays hidden: a page loaded again meanwhile (after a
  // crash) says it is ready once more.
  if (!c.setup.close_requested.load() && !c.setup.handing_over.load() &&
      !c.setup.page_lost.load()) {
    c.host.show_window();
    c.host.focus_window();
  }
  done(Answer::null());
}

void setup_free_space(Context& c, const json::Value& args, AnswerCallback done) {
  // A folder that fails the check, or whose free space cannot be read, is answered with null
  // instead of an error.
  const auto folder = checked_folder(c.platform, args.find("dir")->as_string());
  const auto free_mb = folder ? free_space_mb(c.platform, *folder) : std::nullopt;
  done(Answer::value(free_mb ? std::to_string(*free_mb) : "null"));
}

void setup_pick_dir(Context& c, const json::Value& args, AnswerCallback done) {
  const OsFamily family = c.platform.family();
  std::optional<std::string> start;
  // The picker opens at the nearest existing ancestor of a valid current folder, and with no start
  // folder otherwise.
  if (auto folder = checked_folder(c.platform, args.find("current")->as_string())) {
    start = nearest_existing_directory(c.platform, std::move(*folder));
  }
  // The picker's callback may run after this handler returns, so it holds setup and platform by
  // reference and done by a copy; the Context they come from must outlive the picker.
  Setup& setup = c.setup;
  const platform::Platform& platform = c.platform;
  c.host.pick_folder(std::move(start),
                     [family, &setup, &platform, done](std::optional<std::string> picked) {
                       // A run started while the picker was open has its folder: what was picked
                       // changes nothing.
                       if (!picked || trim(*picked).empty() || setup.running.load()) {
                         return done(folder_answer(std::nullopt));
                       }
                       // A picked path is made into an install folder and checked like a typed
                       // one; the code of a failure goes to the page as a rejection.
                       auto folder = install_dir_from_pick(family, *picked);
                       if (folder) folder = check_install_dir(platform, *folder);
                       if (!folder) return done(Answer::rejection(folder.error().code));
                       done(folder_answer(std::move(*folder)));
                     });
}

void setup_install(Context& c, const json::Value& args, AnswerCallback done) {
  // A failure here is answered as a bad argument, not as a rejection.
  const Result<InstallOptions> options = read_install_options(*args.find("options"));
  if (!options) return done(Answer{Answer::Kind::bad_argument, options.error().message});
  const auto checked = check_install_dir(c.platform, options->dir);
  if (!checked) return done(Answer::rejection(checked.error().code));
  // The payload's wizard, once it has the job, is the only installer.
  if (c.setup.handing_over.load()) return done(Answer::rejection("busy"));
  // exchange sets running and returns its old value in one step, so of two installs that arrive
  // together only one starts and the other is answered busy.
  if (c.setup.running.exchange(true)) return done(Answer::rejection("busy"));
  // The run gets the folder as check_install_dir returned it, not the text from the options.
  start_form_run(c, *options, *checked);
  done(Answer::null());
}

void setup_reset(Context& c, const json::Value&, AnswerCallback done) {
  if (!c.setup.reset()) return done(Answer::rejection("busy"));
  done(Answer::null());
}

void setup_launch(Context& c, const json::Value&, AnswerCallback done) {
  if (Status launched = launch_launcher(c); !launched) {
    return done(Answer::rejection(launched.error().message));
  }
  done(Answer::null());
}

void setup_fallback(Context& c, const json::Value&, AnswerCallback done) {
  // A run in progress uses the payload file the hand-over would write over.
  if (c.setup.run_in_progress()) return done(Answer::rejection("busy"));
  // The answer comes from the callback once the wizard has started or failed; when begun is false,
  // busy is answered at once.
  const bool begun = hand_over_to_wizard(c, [done](Status started) {
    done(started ? Answer::null() : Answer::rejection(started.error().message));
  });
  if (!begun) done(Answer::rejection("busy"));
}

void setup_window(Context& c, const json::Value& args, AnswerCallback done) {
  const std::string& action = args.find("action")->as_string();
  // Any other action is ignored but still answered with null.
  if (action == "minimize") {
    c.host.minimize_window();
  } else if (action == "close") {
    request_close(c);
  }
  done(Answer::null());
}

void setup_page_failed(Context& c, const json::Value& args, AnswerCallback done) {
  // Kept short: a page failing in a loop must not fill the user's disk.
  constexpr std::size_t longest = 4000;
  std::string text = "page failure: " + args.find("message")->as_string();
  const std::string& stack = args.find("stack")->as_string();
  if (!stack.empty()) text += "\n" + stack;
  // Longer text keeps its first 4000 bytes and gets a marker added.
  if (text.size() > longest) text = text.substr(0, longest) + " [cut]";
  log_line(c.log, text);
  done(Answer::null());
}

void setup_exit(Context& c, const json::Value& args, AnswerCallback done) {
  c.host.exit(static_cast<int>(args.find("code")->as_number()));
  done(Answer::null());
}

}  // namespace nyxol::core
