/*
 * Drives invoke_command through a fixture that builds a Context from a core::Setup, a
 * FakePlatform, a FakeHost and a small payload. Each test checks a command's answer together with
 * what it asked of the host (exit codes, window requests, the picker) and of the platform (spawned
 * installers, launches, registry writes). Arguments are parsed from JSON text. Most commands
 * answer through the callback before invoke_command returns, while the folder picker answers when
 * the fake picker is closed and the fallback answers from another thread. Installer runs are
 * scripted on the platform and held open by a Gate until the test opens it and joins the
 * platform's threads.
 */
#include "core/commands.h"

#include <climits>
#include <functional>

#include <gtest/gtest.h>

#include "core/registry_text.h"
#include "fakes/fake_host.h"
#include "fakes/fake_platform.h"
#include "fakes/payload_fixture.h"

namespace nyxol::core {
namespace {

using testing::FakeHost;
using testing::FakePlatform;
using testing::Gate;
using Kind = Answer::Kind;

class Commands : public ::testing::Test {
 protected:
  // raw_args and existing go straight into the Setup; by default the setup has an empty command
  // line and no earlier install.
  explicit Commands(std::string raw_args = "",
                    std::optional<ExistingInstall> existing = std::nullopt)
      : setup_(std::move(raw_args), std::move(existing), false) {}

  // Invokes a command and returns its answer; fails the test when it does not answer at once.
  Answer invoke(std::string_view name, std::string_view args_json = "{}") {
    const Result<json::Value> args = json::parse(args_json);
    EXPECT_TRUE(args.ok()) << args_json;
    std::optional<Answer> answer;
    Context context{setup_, platform_, host_, payload_};
    // The callback only stores the answer, so the answer is present after the call only when the
    // command answered before returning.
    invoke_command(context, name, *args, [&](Answer a) { answer = std::move(a); });
    EXPECT_TRUE(answer.has_value()) << name << " did not answer";
    // A missing answer becomes a rejection reading "no answer", so the checks that follow fail
    // instead of reading an empty optional.
    return answer.value_or(Answer{Kind::rejection, "no answer"});
  }
  // The folder is quoted as a JSON string, so its backslashes survive. All four options are set,
  // since an options object without language is refused.
  std::string install_args(std::string_view dir) {
    return R"({"options":{"dir":)" + json::quote(dir) +
           R"(,"desktopShortcut":true,"startMenuShortcut":true,"language":"uz"}})";
  }

  FakePlatform platform_;
  FakeHost host_;
  core::Setup setup_;
  // bytes_ is declared before payload_, so it is built first and payload_of can read it.
  std::vector<char> bytes_{'M', 'Z'};
  Payload payload_ = testing::payload_of(bytes_, "1000");
};

// The table's order is checked as well as its contents; each line is a command's name followed by
// its argument names.
TEST_F(Commands, TableHoldsTheElevenCommandsWithTheirArguments) {
  std::vector<std::string> described;
  for (const CommandSpec& command : command_table()) {
    std::string text(command.name);
    for (const ArgSpec& arg : command.args) text += " " + std::string(arg.name);
    described.push_back(text);
  }
  EXPECT_EQ(described,
            (std::vector<std::string>{
                "setup_info", "setup_ready", "setup_free_space dir", "setup_pick_dir current",
                "setup_install options", "setup_reset", "setup_launch", "setup_fallback",
                "setup_window action", "setup_exit code", "setup_page_failed message stack"}));
}

// Each bad call names the command and, where one is at fault, the argument in backticks. The cases
// reach the edges of the checks: a duplicate key, 1.5, one past INT_MAX (2147483648), one below
// INT_MIN (-2147483649), a code written as a string, and options lacking language.
TEST_F(Commands, ArgumentsAreCheckedBeforeAnyHandlerRuns) {
  const struct {
    const char* command;
    const char* args;
    Kind kind;
    std::vector<const char*> named;
  } cases[] = {
      {"setup_nope", "{}", Kind::unknown_command, {"setup_nope"}},
      {"setup_info", "[]", Kind::bad_argument, {"setup_info"}},
      {"setup_free_space", "{}", Kind::bad_argument, {"setup_free_space", "`dir`"}},
      {"setup_free_space", "null", Kind::bad_argument, {"setup_free_space"}},
      {"setup_free_space", R"({"dir":5})", Kind::bad_argument, {"setup_free_space", "`dir`"}},
      {"setup_pick_dir",
       R"({"current":null})",
       Kind::bad_argument,
       {"setup_pick_dir", "`current`"}},
      {"setup_window",
       R"({"action":"close","action":"minimize"})",
       Kind::bad_argument,
       {"setup_window", "`action`"}},
      {"setup_exit", R"({"code":1.5})", Kind::bad_argument, {"setup_exit", "`code`"}},
      {"setup_exit", R"({"code":2147483648})", Kind::bad_argument, {"`code`"}},
      {"setup_exit", R"({"code":-2147483649})", Kind::bad_argument, {"`code`"}},
      {"setup_exit", R"({"code":"3"})", Kind::bad_argument, {"`code`"}},
      {"setup_install",
       R"({"options":{"dir":"C:\\G","desktopShortcut":true,"startMenuShortcut":true}})",
       Kind::bad_argument,
       {"setup_install", "`options`", "`language`"}},
      {"setup_install", R"({"options":"C:\\G"})", Kind::bad_argument, {"`options`"}},
  };
  for (const auto& c : cases) {
    const Answer answer = invoke(c.command, c.args);
    EXPECT_EQ(answer.kind, c.kind) << c.command << " " << c.args;
    for (const char* name : c.named) {
      EXPECT_NE(answer.text.find(name), std::string::npos) << answer.text << " lacks " << name;
    }
  }
  // No exit, window request or spawn took place, so no handler ran for any refused call.
  EXPECT_TRUE(host_.exit_codes().empty());
  EXPECT_TRUE(host_.window_requests().empty());
  EXPECT_TRUE(platform_.spawned().empty());
}

// The whole int range passes, from INT_MIN to INT_MAX, and a key no command reads, "extra", is
// ignored.
TEST_F(Commands, ExitEndsTheSetupWithTheGivenCode) {
  EXPECT_EQ(invoke("setup_exit", R"({"code":3})").text, "null");
  EXPECT_EQ(invoke("setup_exit", R"({"code":-2147483648,"extra":true})").text, "null");
  EXPECT_EQ(invoke("setup_exit", R"({"code":2147483647})").text, "null");
  EXPECT_EQ(host_.exit_codes(), (std::vector<int>{3, INT_MIN, INT_MAX}));
}

// JSON has one number type: a whole number written as a fraction or with an exponent is the
// integer it denotes.
TEST_F(Commands, ExitTakesIntegralNumbersInAnyJsonSpellingAsTheirInteger) {
  // 0.3e1 is 0.3 times 10 and 300e-2 is 300 divided by 100, so both are 3.
  for (const char* code : {"3.0", "3e0", "0.3e1", "300e-2"}) {
    EXPECT_EQ(invoke("setup_exit", std::string(R"({"code":)") + code + "}").text, "null") << code;
  }
  EXPECT_EQ(host_.exit_codes(), (std::vector<int>{3, 3, 3, 3}));
}

TEST_F(Commands, ReadyShowsAndFocusesEachTime) {
  EXPECT_EQ(invoke("setup_ready").text, "null");
  // JSON null as the arguments is accepted here by a command that takes none, while setup_info
  // refuses an array.
  EXPECT_EQ(invoke("setup_ready", "null").text, "null");
  EXPECT_EQ(host_.window_requests(), (std::vector<std::string>{"show", "focus", "show", "focus"}));
}

// A close during a run makes request_close return false. Afterwards setup_ready asks the host for
// nothing, so the window stays hidden.
TEST_F(Commands, ReadyLeavesAWindowHiddenByACloseDuringARunHidden) {
  setup_.running = true;
  ASSERT_FALSE(setup_.request_close());
  EXPECT_EQ(invoke("setup_ready").text, "null");
  EXPECT_TRUE(host_.window_requests().empty());
}

// maximize is accepted but passes nothing to the host, and neither action ends the setup.
TEST_F(Commands, WindowActions) {
  EXPECT_EQ(invoke("setup_window", R"({"action":"maximize"})").text, "null");
  EXPECT_TRUE(host_.window_requests().empty());
  EXPECT_EQ(invoke("setup_window", R"({"action":"minimize"})").text, "null");
  EXPECT_EQ(host_.window_requests(), std::vector<std::string>{"minimize"});
  EXPECT_TRUE(host_.exit_codes().empty());
}

// The first answer takes defaultDir from the temp folder plus the product name, because
// local_appdata is empty. freeMb 3072 is the 3 GiB set for that temp folder, 3 x 1024.
TEST_F(Commands, InfoReadsTheFactsAfreshAtEveryCall) {
  platform_.ui_language = 0x0419;
  platform_.processes = {"nyxol-launcher.exe"};
  platform_.free_bytes["C:\\Users\\ana\\AppData\\Local\\Temp"] = 3ull << 30;
  platform_.local_appdata = std::nullopt;
  const Answer first = invoke("setup_info");
  EXPECT_EQ(
      first.text,
      R"({"mode":"install","version":"0.5.0","product":"NyxolLauncher","language":"ru",)"
      R"("defaultDir":"C:\\Users\\ana\\AppData\\Local\\Temp\\NyxolLauncher","existing":null,)"
      R"("launcherRunning":true,"requiredMb":40,"freeMb":3072,"hasPayload":true,"running":false,)"
      R"("installDir":null,"finished":null})");

  // Nothing is cached: the second call sees the changed processes, language and setup state. It
  // takes defaultDir from the registry's InstallLocation and gives freeMb null, because no free
  // space is known for E:\N. existing stays null, since it comes from the Setup's constructor, not
  // the registry.
  platform_.processes.clear();
  platform_.ui_language = 0x0409;
  setup_.running = true;
  setup_.set_install_dir("C:\\G");
  setup_.store_finished({false, 2, "C:\\G"});
  platform_.set_registry_string(std::string(uninstall_key), "DisplayVersion", "0.4.0");
  platform_.set_registry_string(std::string(uninstall_key), "InstallLocation", "E:\\N");
  EXPECT_EQ(invoke("setup_info").text,
            R"({"mode":"install","version":"0.5.0","product":"NyxolLauncher","language":"uz",)"
            R"("defaultDir":"E:\\N","existing":null,"launcherRunning":false,"requiredMb":40,)"
            R"("freeMb":null,"hasPayload":true,"running":true,"installDir":"C:\\G",)"
            R"("finished":{"ok":false,"code":2,"dir":"C:\\G"}})");
}

TEST_F(Commands, FreeSpaceAnswersNullForFoldersTheCheckRefuses) {
  platform_.add_directory("D:\\");
  platform_.free_bytes["D:\\"] = 2ull << 30;
  const struct {
    const char* dir;
    const char* answer;
  } cases[] = {
      {"", "null"},        {"Games", "null"},     {"D:\\", "null"},
      {"D:\\a|b", "null"}, {"Q:\\Games", "null"}, {" D:\\Games\\Nyxol ", "2048"},
  };
  for (const auto& c : cases) {
    const Answer answer = invoke("setup_free_space", R"({"dir":)" + json::quote(c.dir) + "}");
    EXPECT_EQ(answer.kind, Kind::value) << c.dir;
    EXPECT_EQ(answer.text, c.answer) << c.dir;
  }
}

// The picker starts at the nearest existing folder above current, or nowhere when current is
// relative or on a missing drive. The chosen folder gets the product name appended unless its last
// part already is that name in any case, trailing backslash kept. A cancel, empty or blank choice
// answers null, and a server root is refused as drive_root.
TEST_F(Commands, PickDirStartsNearTheCurrentFolderAndEndsInTheProductFolder) {
  platform_.add_directory("D:\\Games");
  const struct {
    const char* current;
    std::optional<std::string> start;
    std::optional<std::string> picked;
    const char* answer;
    Kind kind = Kind::value;
  } cases[] = {
      {"D:\\Games\\New\\NyxolLauncher", "D:\\Games", "E:\\Stuff", R"("E:\\Stuff\\NyxolLauncher")"},
      {"D:\\Games", "D:\\Games", "E:\\nyxolLAUNCHER", R"("E:\\nyxolLAUNCHER")"},
      {"Games", std::nullopt, "D:\\", R"("D:\\NyxolLauncher")"},
      {"Q:\\Games\\x", std::nullopt, "E:\\NyxolLauncher\\", R"("E:\\NyxolLauncher\\")"},
      {"D:\\Games", "D:\\Games", std::nullopt, "null"},
      {"D:\\Games", "D:\\Games", "", "null"},
      {"D:\\Games", "D:\\Games", " ", "null"},
      {"D:\\Games", "D:\\Games", "\\\\server", "drive_root", Kind::rejection},
  };
  for (const auto& c : cases) {
    const Result<json::Value> args = json::parse(R"({"current":)" + json::quote(c.current) + "}");
    std::optional<Answer> answer;
    Context context{setup_, platform_, host_, payload_};
    invoke_command(context, "setup_pick_dir", *args, [&](Answer a) { answer = std::move(a); });
    // invoke_command returns before the picker closes; the answer arrives through
    // choose_in_picker.
    EXPECT_FALSE(answer.has_value()) << "answers only when the picker closes";
    ASSERT_TRUE(host_.picker_start().has_value()) << c.current;
    EXPECT_EQ(*host_.picker_start(), c.start) << c.current;
    host_.choose_in_picker(c.picked);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->kind, c.kind) << c.picked.value_or("(none)");
    EXPECT_EQ(answer->text, c.answer) << c.picked.value_or("(none)");
  }
}

// Each folder is refused with its own code; 181 characters count as too_long here. Threads are
// joined before spawned is checked, so a run started in the background would show.
TEST_F(Commands, InstallRefusesABadFolderWithItsCodeAndChangesNothing) {
  const struct {
    std::string dir;
    const char* code;
  } cases[] = {
      {"Games\\Nyxol", "not_absolute"},
      {"C:\\", "drive_root"},
      {"C:\\Ga|mes", "bad_name"},
      {"C:\\" + std::string(178, 'a'), "too_long"},
  };
  for (const auto& c : cases) {
    const Answer answer = invoke("setup_install", install_args(c.dir));
    EXPECT_EQ(answer.kind, Kind::rejection);
    EXPECT_EQ(answer.text, c.code);
  }
  EXPECT_FALSE(setup_.running.load());
  EXPECT_EQ(setup_.install_dir(), std::nullopt);
  EXPECT_TRUE(platform_.registry_writes().empty());
  platform_.join_threads();
  EXPECT_TRUE(platform_.spawned().empty());
}

// During a run a good folder is refused as busy, but a bad one still gets its own code, so folder
// checks come first. The folder of the first call is stored trimmed.
TEST_F(Commands, InstallIsBusyDuringAndAfterARunUntilReset) {
  Gate installer_ends;
  platform_.script_next_installer({{}, 0, false, &installer_ends});
  EXPECT_EQ(invoke("setup_install", install_args(" C:\\Nyxol ")).text, "null");
  EXPECT_EQ(setup_.install_dir(), "C:\\Nyxol");

  EXPECT_EQ(invoke("setup_install", install_args("D:\\Other")).text, "busy");
  EXPECT_EQ(invoke("setup_install", install_args("relative")).text, "not_absolute");
  // Neither may free the way for a second payload into the folder, or write over the payload
  // file the run is using.
  EXPECT_EQ(invoke("setup_reset").text, "busy");
  EXPECT_EQ(invoke("setup_install", install_args("D:\\Other")).text, "busy");
  EXPECT_EQ(invoke("setup_fallback").text, "busy");
  EXPECT_TRUE(setup_.running.load());
  EXPECT_TRUE(host_.window_requests().empty());
  installer_ends.open();
  platform_.join_threads();
  ASSERT_TRUE(setup_.finished().has_value());
  // Even after the run has ended, install stays busy until setup_reset, which clears running and
  // finished but keeps install_dir.
  EXPECT_EQ(invoke("setup_install", install_args("D:\\Other")).text, "busy");
  EXPECT_EQ(setup_.install_dir(), "C:\\Nyxol");

  EXPECT_EQ(invoke("setup_reset").text, "null");
  EXPECT_FALSE(setup_.running.load());
  EXPECT_EQ(setup_.finished(), std::nullopt);
  EXPECT_EQ(setup_.install_dir(), "C:\\Nyxol");

  EXPECT_EQ(invoke("setup_install", install_args("D:\\Other")).text, "null");
  platform_.join_threads();
  const auto spawned = platform_.spawned();
  ASSERT_EQ(spawned.size(), 2u);
  EXPECT_NE(spawned[0].executable, spawned[1].executable);  // each run has a folder of its own
  // The finished event of the second run names the second folder.
  EXPECT_EQ(host_.payloads("setup://finished").back(),
            R"({"ok":false,"code":-4,"dir":"D:\\Other"})");
}

// The fake host only records exit codes, so one setup goes through all three states in turn.
TEST_F(Commands, CloseFromThePageInEachRunState) {
  // Idle: ends the setup with 0.
  EXPECT_EQ(invoke("setup_window", R"({"action":"close"})").text, "null");
  EXPECT_EQ(host_.exit_codes(), std::vector{0});

  // Running: hides the window; the end of the run ends the setup.
  Gate installer_ends;
  platform_.script_next_installer({{}, 9, false, &installer_ends});
  ASSERT_EQ(invoke("setup_install", install_args("C:\\Nyxol")).text, "null");
  EXPECT_EQ(invoke("setup_window", R"({"action":"close"})").text, "null");
  EXPECT_EQ(host_.window_requests(), std::vector<std::string>{"hide"});
  EXPECT_EQ(host_.exit_codes(), std::vector{0});
  installer_ends.open();
  platform_.join_threads();
  EXPECT_EQ(host_.exit_codes(), (std::vector{0, 9}));

  // Ended in failure: closes at once, with the run's code.
  EXPECT_EQ(invoke("setup_window", R"({"action":"close"})").text, "null");
  EXPECT_EQ(host_.exit_codes(), (std::vector{0, 9, 9}));
}

// Each case gets its own host and setup. Success closes with 0 and a failure with its own code,
// negative ones included.
TEST_F(Commands, CloseAfterARunEndsWithItsCode) {
  const struct {
    FinishedEvent finished;
    int exit_code;
  } cases[] = {
      {{true, 0, "C:\\Nyxol"}, 0},
      {{false, 3, "C:\\Nyxol"}, 3},
      {{false, -4, "C:\\Nyxol"}, -4},
  };
  for (const auto& c : cases) {
    FakeHost host;
    core::Setup setup("", std::nullopt, false);
    setup.running = true;
    setup.store_finished(c.finished);
    Context context{setup, platform_, host, payload_};
    invoke_command(context, "setup_window", *json::parse(R"({"action":"close"})"), [](Answer) {});
    EXPECT_EQ(host.exit_codes(), std::vector{c.exit_code});
  }
}

// The second call answers null too, without a second start.
TEST_F(Commands, LaunchStartsTheLauncherOnceEvenWhenAskedTwice) {
  setup_.set_install_dir("C:\\Nyxol");
  platform_.add_file("C:\\Nyxol\\nyxol-launcher.exe", 10, 0);
  EXPECT_EQ(invoke("setup_launch").text, "null");
  EXPECT_EQ(invoke("setup_launch").text, "null");
  EXPECT_EQ(platform_.launches().size(), 1u);
}

// The first attempt, with no launcher file, is refused but still recorded in launches. Nothing
// marks the launcher as started, so the second attempt runs.
TEST_F(Commands, LaunchThatFailedMayBeTriedAgain) {
  setup_.set_install_dir("C:\\Nyxol");
  EXPECT_EQ(invoke("setup_launch").kind, Kind::rejection);
  platform_.add_file("C:\\Nyxol\\nyxol-launcher.exe", 10, 0);
  EXPECT_EQ(invoke("setup_launch").text, "null");
  EXPECT_EQ(platform_.launches().size(), 2u);
}

// The picker closes after the install began, so its choice is ignored and it answers a null value,
// even for a server root that would otherwise be refused.
TEST_F(Commands, PickAnsweredAfterARunStartedChoosesNothing) {
  platform_.add_directory("D:\\Games");
  Gate installer_ends;
  platform_.script_next_installer({{}, 0, false, &installer_ends});
  std::optional<Answer> answer;
  Context context{setup_, platform_, host_, payload_};
  invoke_command(context, "setup_pick_dir", *json::parse(R"({"current":"D:\\Games"})"),
                 [&](Answer a) { answer = std::move(a); });
  ASSERT_EQ(invoke("setup_install", install_args("C:\\Nyxol")).text, "null");
  // "\\server" would be refused with a code, which the page shows on the form.
  host_.choose_in_picker("\\\\server");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->kind, Kind::value);
  EXPECT_EQ(answer->text, "null");
  installer_ends.open();
  platform_.join_threads();
}

// The setup's install folder is tried before the registry's InstallLocation, whose surrounding
// quotes are dropped, and each launch is recorded with its folder. A missing file is still tried
// and refused with the system's text; with neither source, nothing is tried.
TEST_F(Commands, LaunchPrefersTheRunFolderThenTheRegistration) {
  const struct {
    const char* what;
    std::function<void(FakePlatform&, core::Setup&)> arrange;
    Kind kind;
    const char* text;
    std::vector<FakePlatform::Launch> launches;
  } cases[] = {
      {"nothing known", [](FakePlatform&, core::Setup&) {}, Kind::rejection, "not installed", {}},
      {"right after a run, before any registration",
       [](FakePlatform& p, core::Setup& s) {
         s.set_install_dir("C:\\Nyxol");
         p.add_file("C:\\Nyxol\\nyxol-launcher.exe", 10, 0);
       },
       Kind::value,
       "null",
       {{"C:\\Nyxol\\nyxol-launcher.exe", "C:\\Nyxol"}}},
      {"earlier installation from the registry",
       [](FakePlatform& p, core::Setup&) {
         p.set_registry_string(std::string(uninstall_key), "DisplayVersion", "0.4");
         p.set_registry_string(std::string(uninstall_key), "InstallLocation", "\"D:\\N\"");
         p.add_file("D:\\N\\nyxol-launcher.exe", 10, 0);
       },
       Kind::value,
       "null",
       {{"D:\\N\\nyxol-launcher.exe", "D:\\N"}}},
      {"launcher deleted",
       [](FakePlatform&, core::Setup& s) { s.set_install_dir("C:\\Nyxol"); },
       Kind::rejection,
       "The system cannot find the file specified.",
       {{"C:\\Nyxol\\nyxol-launcher.exe", "C:\\Nyxol"}}},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    FakeHost host;
    core::Setup setup("", std::nullopt, false);
    c.arrange(platform, setup);
    Context context{setup, platform, host, payload_};
    std::optional<Answer> answer;
    invoke_command(context, "setup_launch", json::Value(json::Object{}),
                   [&](Answer a) { answer = std::move(a); });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->kind, c.kind) << c.what;
    EXPECT_EQ(answer->text, c.text) << c.what;
    EXPECT_EQ(platform.launches(), c.launches) << c.what;
  }
}

class FallbackCommand : public Commands {
 protected:
  FallbackCommand() : Commands("") {}

  // The hand-over answers from its own thread once the wizard has started or could not.
  static Answer fallback_answer(Context context) {
    Gate answered;
    std::optional<Answer> answer;
    invoke_command(context, "setup_fallback", json::Value(json::Object{}), [&](Answer a) {
      answer = std::move(a);
      answered.open();
    });
    answered.wait();
    return *answer;
  }
  Answer invoke_fallback() { return fallback_answer({setup_, platform_, host_, payload_}); }
};

// The wizard is started with empty argument text, the window is hidden once it runs, and its exit
// code 4 becomes the setup's.
TEST_F(FallbackCommand, HidesTheWindowOnceTheWizardStartedAndEndsWithItsExitCode) {
  Gate wizard_ends;
  platform_.script_next_installer({{}, 4, false, &wizard_ends});
  EXPECT_EQ(invoke_fallback().text, "null");
  ASSERT_EQ(platform_.spawned().size(), 1u);
  EXPECT_EQ(platform_.spawned()[0].argument_text, "");
  EXPECT_EQ(host_.window_requests(), std::vector<std::string>{"hide"});
  // A second click while the wizard runs starts nothing and writes over nothing, and a page
  // loaded again meanwhile (its `setup_ready`) does not bring the window back.
  EXPECT_EQ(invoke("setup_fallback").text, "busy");
  EXPECT_EQ(invoke("setup_install", install_args("C:\\Nyxol")).text, "busy");
  EXPECT_EQ(invoke("setup_ready").text, "null");
  wizard_ends.open();
  platform_.join_threads();
  EXPECT_EQ(platform_.spawned().size(), 1u);
  EXPECT_EQ(host_.window_requests(), std::vector<std::string>{"hide"});
  EXPECT_EQ(host_.exit_codes(), std::vector{4});
}

// Each case uses fresh fakes, and threads are joined before the checks so any late host call would
// show. The refusal carries the platform's text, and handing_over is cleared again.
TEST_F(FallbackCommand, WizardThatCannotStartLeavesTheWindowWithTheReason) {
  const struct {
    const char* what;
    std::function<void(FakePlatform&)> arrange;
    const char* reason;
  } cases[] = {
      {"payload not writable", [](FakePlatform& p) { p.directory_creation_fails = true; },
       "Access is denied."},
      {"payload not startable", [](FakePlatform& p) { p.spawn_error = "not a valid application"; },
       "not a valid application"},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    FakeHost host;
    core::Setup setup("", std::nullopt, false);
    c.arrange(platform);
    const Answer answer = fallback_answer({setup, platform, host, payload_});
    platform.join_threads();
    EXPECT_EQ(answer.kind, Kind::rejection) << c.what;
    EXPECT_FALSE(answer.text.empty()) << c.what;
    EXPECT_NE(answer.text.find(c.reason), std::string::npos) << c.what << ": " << answer.text;
    EXPECT_TRUE(host.window_requests().empty()) << c.what;
    EXPECT_TRUE(host.exit_codes().empty()) << c.what;
    EXPECT_FALSE(setup.handing_over.load()) << c.what << ": the user may try again";
  }
}

// invoke needs the answer before invoke_command returns. So even with thread creation failing, the
// hand-over completes within the call, and the setup ends with the scripted code 6.
TEST_F(FallbackCommand, HandsOverEvenWhenNoThreadCanBeStarted) {
  platform_.thread_creation_fails = true;
  platform_.script_next_installer({{}, 6});
  EXPECT_EQ(invoke("setup_fallback").text, "null");
  EXPECT_EQ(host_.exit_codes(), std::vector{6});
}

}  // namespace
}  // namespace nyxol::core
