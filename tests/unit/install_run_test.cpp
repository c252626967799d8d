/*
 * Tests the install and update runs of the core against a fake platform and a fake host. Each test
 * scripts the payload installer's polls and exit code, starts a form run or an update run, and
 * joins the threads the core started. It then compares the progress and finished events the host
 * received, the installer's arguments, registry writes, sleeps, launches and exit codes. The
 * fixture holds one platform, host and setup and a two-byte payload whose declared launcher size
 * is "1000". Tests with several cases build a fresh platform, host and setup per case, so no case
 * sees another's files or events. Gates keep an installer running so a test can act while its run
 * is under way.
 */
#include "core/install_run.h"

#include <functional>

#include <gtest/gtest.h>

#include "core/registry_text.h"
#include "fakes/fake_host.h"
#include "fakes/fake_platform.h"
#include "fakes/payload_fixture.h"

namespace nyxol::core {
namespace {

using namespace std::chrono_literals;
using testing::FakeHost;
using testing::FakePlatform;
using testing::Gate;
using testing::InstallerScript;

constexpr char folder[] = "C:\\My Games\\Nyxol";
// The launcher file whose size the core reads as progress; `writes_launcher` puts it here unless
// given another path.
constexpr char target[] = "C:\\My Games\\Nyxol\\nyxol-launcher.exe";
// Where the payload lands under the fake temp folder; every ending case expects it gone once the
// run is over.
constexpr char payload_file[] =
    "C:\\Users\\ana\\AppData\\Local\\Temp\\NyxolLauncherSetup-fresh1\\nyxol-launcher-installer.exe";

const std::string preparing = R"({"phase":"preparing","progress":null})";
const std::string copying_unknown = R"({"phase":"copying","progress":null})";
const std::string finishing = R"({"phase":"finishing","progress":1.0})";

// The fraction is pasted in as written, so "0.25" must match the core's own formatting of the
// number exactly.
std::string copying(const char* fraction) {
  return std::string(R"({"phase":"copying","progress":)") + fraction + "}";
}

// One poll of the installer at which it has written `size` bytes of the launcher.
std::function<void(FakePlatform&)> writes_launcher(std::uint64_t size, const char* path = target) {
  // Stamped with the fake clock's current time, so the file counts as written during this run. A
  // later call at the same path sets its new size.
  return [size, path](FakePlatform& p) { p.add_file(path, size, p.now()); };
}
// A poll at which the installer does nothing, so the launcher file stays as it was.
void nothing_yet(FakePlatform&) {}

class InstallRun : public ::testing::Test {
 protected:
  // The empty first argument is the setup's command line; `update` and `existing` pick the kind of
  // run and the earlier installation.
  explicit InstallRun(bool update = false, std::optional<ExistingInstall> existing = std::nullopt)
      : setup_("", std::move(existing), update) {}

  Context context() { return Context{setup_, platform_, host_, payload_}; }

  // What `setup_install` does once the folder has passed and `running` was free.
  void start_form(InstallOptions options = {folder, true, true, "uz"}) {
    // Taking `running` from false to true is what lets a run start; the assert fails if an earlier
    // run still holds it.
    ASSERT_FALSE(setup_.running.exchange(true));
    Context c = context();
    start_form_run(c, options, options.dir);
  }
  // After this, every event of the run has been sent, since all of the core's threads (and theirs)
  // have ended.
  void finish() { platform_.join_threads(); }

  std::vector<std::string> progress() const { return host_.payloads("setup://progress"); }
  std::vector<std::string> finished() const { return host_.payloads("setup://finished"); }

  FakePlatform platform_;
  FakeHost host_;
  core::Setup setup_;
  std::vector<char> bytes_{'M', 'Z'};
  // With "1000" as the expected size, a launcher of 250 bytes reads as 250 / 1000 = "0.25".
  Payload payload_ = testing::payload_of(bytes_, "1000");
};

struct EndingCase {
  const char* what;
  std::function<void(FakePlatform&)> arrange;
  std::vector<std::string> progress;
  std::string finished;
};

TEST_F(InstallRun, FormRunEndsInEachOfItsWays) {
  const EndingCase cases[] = {
      {"payload not writable",
       [](FakePlatform& p) { p.directory_creation_fails = true; },
       {preparing},
       R"({"ok":false,"code":-1,"dir":"C:\\My Games\\Nyxol"})"},
      {"payload file changed on disk before its start",
       [](FakePlatform& p) {
         p.before_read = [](FakePlatform& fp, const std::string& path) {
           fp.replace_file_contents(path, "MX");
         };
       },
       {preparing},
       R"({"ok":false,"code":-3,"dir":"C:\\My Games\\Nyxol"})"},
      {"payload not startable",
       [](FakePlatform& p) { p.spawn_error = "not a valid application"; },
       {preparing},
       R"({"ok":false,"code":-2,"dir":"C:\\My Games\\Nyxol"})"},
      {"installer fails with code 2",
       [](FakePlatform& p) {
         // 400 of 1000 bytes shows as copying 0.4 before the installer's code 2 becomes the
         // result.
         p.script_next_installer({{writes_launcher(400)}, 2});
       },
       {preparing, copying("0.4")},
       R"({"ok":false,"code":2,"dir":"C:\\My Games\\Nyxol"})"},
      {"installer ended but its code is lost",
       [](FakePlatform& p) {
         // The third field is `wait_fails`: the launcher is complete, yet the lost code makes the
         // result a failure with code 1.
         p.script_next_installer({{writes_launcher(1000)}, 0, true});
       },
       {preparing, finishing},
       R"({"ok":false,"code":1,"dir":"C:\\My Games\\Nyxol"})"},
      {"code 0 but no launcher file: a failure of its own",
       [](FakePlatform& p) {
         p.script_next_installer({{nothing_yet}, 0});
       },
       {preparing, copying_unknown},
       R"({"ok":false,"code":-4,"dir":"C:\\My Games\\Nyxol"})"},
      {"success",
       [](FakePlatform& p) {
         // 1000 of 1000 bytes already reads as finishing at the poll, and the run's end sends
         // finishing once more.
         p.script_next_installer({{writes_launcher(1000)}, 0});
       },
       {preparing, finishing, finishing},
       R"({"ok":true,"code":0,"dir":"C:\\My Games\\Nyxol"})"},
  };
  for (const EndingCase& c : cases) {
    FakePlatform platform;
    FakeHost host;
    core::Setup setup("", std::nullopt, false);
    c.arrange(platform);
    // Stands in for the check that `setup_install` makes before a run.
    setup.running.exchange(true);
    Context context{setup, platform, host, payload_};
    start_form_run(context, {folder, true, true, "uz"}, folder);
    platform.join_threads();

    EXPECT_EQ(host.payloads("setup://progress"), c.progress) << c.what;
    EXPECT_EQ(host.payloads("setup://finished"), std::vector{c.finished}) << c.what;
    ASSERT_TRUE(setup.finished().has_value()) << c.what;
    EXPECT_EQ(to_json(*setup.finished()), c.finished) << c.what;
    EXPECT_FALSE(platform.exists(payload_file)) << c.what;
    // The run does not give `running` back, so a second run cannot start until something resets
    // it.
    EXPECT_TRUE(setup.running.load()) << c.what << ": stays ended until reset";
    EXPECT_TRUE(host.exit_codes().empty()) << c.what << ": a form run leaves the setup open";
  }
}

TEST_F(InstallRun, EstimatesFromTheGrowingLauncherFileEvery120Milliseconds) {
  platform_.script_next_installer({{nothing_yet, writes_launcher(250), writes_launcher(998),
                                    writes_launcher(999), writes_launcher(2000)},
                                   0});
  start_form();
  finish();
  // 998 bytes still shows copying, but 999 bytes already reads as finishing, and so do 2000 bytes,
  // more than the expected size.
  EXPECT_EQ(progress(),
            (std::vector<std::string>{preparing, copying_unknown, copying("0.25"), copying("0.998"),
                                      finishing, finishing, finishing}));
  // One 120 ms sleep per scripted poll: five polls, five sleeps, and none after the installer has
  // ended.
  EXPECT_EQ(platform_.sleeps(), std::vector<std::chrono::milliseconds>(5, 120ms));
}

// A silent installer that shows a window is asking something: the page says so, and the window
// comes to the front once, as it appears.
TEST_F(InstallRun, APayloadWindowIsAQuestionBroughtToTheFront) {
  // Each step sets whether the installer shows a window at that poll; it stays shown until a later
  // step clears it.
  const auto window = [](bool shown) {
    return [shown](FakePlatform& p) { p.payload_window = shown; };
  };
  platform_.script_next_installer(
      {{writes_launcher(250), window(true), nothing_yet, window(false), writes_launcher(500)}, 0});
  start_form();
  finish();
  const std::string asking = R"({"phase":"asking","progress":0.25})";
  // Asking keeps the last fraction, 0.25, for both polls with the window, and copying returns once
  // the window is gone.
  EXPECT_EQ(progress(), (std::vector<std::string>{preparing, copying("0.25"), asking, asking,
                                                  copying("0.25"), copying("0.5"), finishing}));
  // Two polls saw the window, yet it was brought forward once, when it appeared.
  EXPECT_EQ(platform_.windows_brought_forward.load(), 1);
}

// Twenty seconds of a launcher that does not grow, and no window: still working, nothing ended.
TEST_F(InstallRun, ALauncherThatStopsGrowingForTwentySecondsIsStillWorking) {
  std::vector<std::function<void(FakePlatform&)>> polls{writes_launcher(250)};
  // The launcher stays at 250 bytes for 170 polls of 120 ms each.
  polls.insert(polls.end(), 170, nothing_yet);
  polls.push_back(writes_launcher(500));
  platform_.script_next_installer({polls, 0});
  start_form();
  finish();
  std::vector<std::string> expected{preparing};
  // Of the 170 unchanged polls, the first 165 still read copying and only the last five read
  // stalled, so the page shows copying for the first poll and those 165.
  expected.insert(expected.end(), 166, copying("0.25"));
  expected.insert(expected.end(), 5, R"({"phase":"stalled","progress":0.25})");
  expected.insert(expected.end(), {copying("0.5"), finishing});
  EXPECT_EQ(progress(), expected);
  // A stall starts no second installer and ends nothing; growth back to 500 bytes returns the page
  // to copying.
  EXPECT_TRUE(platform_.spawned().size() == 1 && host_.exit_codes().empty());
}

TEST_F(InstallRun, LauncherLeftFromAnEarlierInstallationGivesNoFractionUntilRewritten) {
  // 10'000'000 units of 100 ns is one second before now, so this 900-byte file is left over and
  // gives no fraction until the installer rewrites it.
  platform_.add_file(target, 900, platform_.now() - 10'000'000);
  platform_.script_next_installer({{nothing_yet, writes_launcher(500)}, 0});
  start_form();
  finish();
  EXPECT_EQ(progress(),
            (std::vector<std::string>{preparing, copying_unknown, copying("0.5"), finishing}));
}

TEST_F(InstallRun, ExpectedSizeThatIsNoNumberTurnsTheEstimateOff) {
  // None of these is a plain positive decimal that fits: empty, zero, trailing letters, a sign, a
  // leading blank, or too many digits.
  for (const char* size : {"", "0", "12a", "-5", " 1000", "99999999999999999999999"}) {
    FakePlatform platform;
    FakeHost host;
    core::Setup setup("", std::nullopt, false);
    platform.script_next_installer({{writes_launcher(500)}, 0});
    // Same bytes and digest as the fixture's payload, only the expected size changes.
    Context context{setup, platform, host, Payload{payload_.bytes, size, payload_.sha256}};
    start_form_run(context, {folder, true, true, "uz"}, folder);
    platform.join_threads();
    // Even a 500-byte launcher written during the run gives only unknown progress without a usable
    // size.
    EXPECT_EQ(host.payloads("setup://progress"),
              (std::vector<std::string>{preparing, copying_unknown, finishing}))
        << '"' << size << '"';
  }
}

TEST_F(InstallRun, FormStartWritesTheLanguageAndBuildsTheSwitches) {
  const struct {
    InstallOptions options;
    const char* language_id;
    const char* args;
  } cases[] = {
      {{folder, false, false, "ru"}, "1049", "/S /NODESKTOP /NOSTARTMENU /D=C:\\My Games\\Nyxol"},
      {{folder, true, true, "en"}, "1033", "/S /D=C:\\My Games\\Nyxol"},
      {{folder, false, true, "uz"}, "1091", "/S /NODESKTOP /D=C:\\My Games\\Nyxol"},
      {{folder, true, false, ""}, "1091", "/S /NOSTARTMENU /D=C:\\My Games\\Nyxol"},
      {{folder, true, true, "RU"}, "1091", "/S /D=C:\\My Games\\Nyxol"},
      {{folder, true, true, "fr"}, "1091", "/S /D=C:\\My Games\\Nyxol"},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    FakeHost host;
    core::Setup setup("", std::nullopt, false);
    Context context{setup, platform, host, payload_};
    start_form_run(context, c.options, c.options.dir);
    platform.join_threads();
    EXPECT_EQ(platform.registry_writes(),
              (std::vector<FakePlatform::RegistryWrite>{
                  {std::string(product_key), "Installer Language", c.language_id}}))
        << c.options.language;
    ASSERT_EQ(platform.spawned().size(), 1u);
    EXPECT_EQ(platform.spawned()[0].argument_text, c.args);
    // A form run records the folder it installs into.
    EXPECT_EQ(setup.install_dir(), folder);
  }
}

TEST_F(InstallRun, UnwritableLanguageDoesNotStopTheRun) {
  platform_.registry_writes_fail = true;
  platform_.script_next_installer({{writes_launcher(1000)}, 0});
  start_form();
  finish();
  // A failed write of the language is not part of the result: the run still ends with ok and code
  // 0.
  EXPECT_EQ(finished(),
            std::vector<std::string>{R"({"ok":true,"code":0,"dir":"C:\\My Games\\Nyxol"})"});
}

TEST_F(InstallRun, WorkerThatCannotStartEndsTheRunAsNotStarted) {
  platform_.thread_creation_fails = true;
  start_form();
  // No join is needed: when the worker cannot start, the run ends at once, with the code of a
  // payload that could not be started.
  EXPECT_EQ(finished(),
            std::vector<std::string>{R"({"ok":false,"code":-2,"dir":"C:\\My Games\\Nyxol"})"});
  EXPECT_TRUE(platform_.spawned().empty());
}

// ---- Close requests ----

TEST_F(InstallRun, CloseRequestedWhileIdleOrAfterTheRunClosesAtOnce) {
  // With no run under way the caller may close at once, and that still holds after a run has
  // ended.
  EXPECT_TRUE(setup_.request_close());
  platform_.script_next_installer({{writes_launcher(1000)}, 0});
  start_form();
  finish();
  EXPECT_TRUE(setup_.request_close());
  // Such a request is not recorded, and the host is not told to exit.
  EXPECT_FALSE(setup_.close_requested.load());
  EXPECT_TRUE(host_.exit_codes().empty());
}

TEST_F(InstallRun, CloseRequestedDuringARunEndsTheSetupWhenTheRunEnds) {
  const struct {
    InstallerScript script;
    int exit_code;
  } cases[] = {
      {{{writes_launcher(1000)}, 0}, 0},
      {{{writes_launcher(10)}, 5}, 5},
      {{{nothing_yet}, 0}, -4},  // code 0 but no launcher: a failure, never 0
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    FakeHost host;
    core::Setup setup("", std::nullopt, false);
    Gate installer_ends;
    InstallerScript script = c.script;
    script.hold = &installer_ends;
    platform.script_next_installer(script);
    setup.running.exchange(true);
    Context context{setup, platform, host, payload_};
    start_form_run(context, {folder, true, true, "uz"}, folder);

    // During a run the request is only recorded; the setup ends with the run's code once the gate
    // lets the installer finish.
    EXPECT_FALSE(setup.request_close());
    EXPECT_TRUE(setup.close_requested.load());
    EXPECT_TRUE(host.exit_codes().empty());
    installer_ends.open();
    platform.join_threads();
    EXPECT_EQ(host.exit_codes(), std::vector{c.exit_code});
  }
}

// The page could not be shown any more while the run went on (its web view failed for good): the
// run's end decides. A good run starts the launcher when the form asked for it and ends the setup
// with 0; a failed one hands the job to the payload installer's wizard, whose code becomes the
// setup's, so that the user sees what went wrong.
TEST_F(InstallRun, ARunWhosePageWasGivenUpEndsByItsResult) {
  const struct {
    InstallerScript script;
    bool launch_after;
    std::size_t installers;  // the silent run, and the wizard after a failure
    std::size_t launches;
    int exit_code;
  } cases[] = {
      {{{writes_launcher(1000)}, 0}, false, 1, 0, 0},
      {{{writes_launcher(1000)}, 0}, true, 1, 1, 0},
      {{{writes_launcher(10)}, 5}, true, 2, 0, 9},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    FakeHost host;
    core::Setup setup("/LANG=fr", std::nullopt, false);
    Gate installer_ends;
    InstallerScript script = c.script;
    script.hold = &installer_ends;
    platform.script_next_installer(script);
    // Queued behind the silent installer and spawned only when the run fails, as the payload
    // installer's wizard.
    platform.script_next_installer({{}, 9});  // the wizard, should it run
    setup.running.exchange(true);
    Context context{setup, platform, host, payload_};
    start_form_run(context, {folder, true, true, "uz", c.launch_after}, folder);

    // Called while the installer is still held, so the run's end, not the page, decides how the
    // setup ends.
    EXPECT_TRUE(setup.leave_to_run_end());
    installer_ends.open();
    platform.join_threads();
    EXPECT_EQ(host.exit_codes(), std::vector{c.exit_code});
    EXPECT_EQ(platform.launches().size(), c.launches);
    ASSERT_EQ(platform.spawned().size(), c.installers);
    if (c.installers == 2) {
      // The wizard receives the setup's own command line, not the silent switches, and its 9
      // becomes the exit code.
      EXPECT_EQ(platform.spawned()[1].argument_text, "/LANG=fr");
    }
  }
}

// ---- Update runs ----

class UpdateRun : public InstallRun {
 protected:
  explicit UpdateRun(std::optional<ExistingInstall> existing = std::nullopt)
      : InstallRun(true, std::move(existing)) {}
  void start_update(const std::string& args = "/S /UPDATE") {
    Context c = context();
    start_update_run(c, args);
  }
};

class UpdateOverEarlierInstall : public UpdateRun {
 protected:
  // An earlier installation, version 0.4.1, in D:\Nyxol, where the launcher's growth is read.
  UpdateOverEarlierInstall() : UpdateRun(ExistingInstall{"0.4.1", "D:\\Nyxol"}) {}
};

TEST_F(UpdateOverEarlierInstall, UpdatesInPlaceAndEndsTheSetupAfterTwoAndAHalfSeconds) {
  platform_.script_next_installer({{writes_launcher(500, "D:\\Nyxol\\nyxol-launcher.exe")}, 0});
  start_update("/S /UPDATE /D=D:\\Nyxol");
  finish();
  EXPECT_TRUE(setup_.running.load());
  EXPECT_EQ(platform_.spawned()[0].argument_text, "/S /UPDATE /D=D:\\Nyxol");
  EXPECT_EQ(progress(), (std::vector<std::string>{preparing, copying("0.5"), finishing}));
  EXPECT_EQ(finished(), std::vector<std::string>{R"({"ok":true,"code":0,"dir":"D:\\Nyxol"})"});
  // An update writes no language and records no install folder.
  EXPECT_TRUE(platform_.registry_writes().empty());
  EXPECT_EQ(setup_.install_dir(), std::nullopt);
  // After a good update the setup waits 2.5 s before ending with 0.
  EXPECT_EQ(platform_.sleeps().back(), 2500ms);
  EXPECT_EQ(host_.exit_codes(), std::vector{0});
}

TEST_F(UpdateOverEarlierInstall, FailureWhileTheWindowIsThereLeavesTheEndToThePage) {
  platform_.script_next_installer({{}, 7});
  start_update();
  finish();
  EXPECT_EQ(finished(), std::vector<std::string>{R"({"ok":false,"code":7,"dir":"D:\\Nyxol"})"});
  // With a window showing, a failed update only sends its result and the page decides what
  // follows.
  EXPECT_TRUE(host_.exit_codes().empty());
}

TEST_F(UpdateOverEarlierInstall, FailureBeforeAnyWindowEndsTheSetupAtOnceWithTheCode) {
  host_.window_is_there = false;
  platform_.script_next_installer({{}, 7});
  start_update();
  finish();
  EXPECT_EQ(host_.exit_codes(), std::vector{7});
  // Without a window the setup ends at once with the installer's 7; the installer had no polls, so
  // there were no poll sleeps and no closing delay.
  EXPECT_TRUE(platform_.sleeps().empty());
}

TEST_F(UpdateRun, WithoutAnEarlierInstallationSucceedsOnExitCodeAloneWithNoFraction) {
  platform_.script_next_installer({{nothing_yet, nothing_yet}, 0});
  start_update();
  finish();
  // With no earlier installation there is no launcher path to read, so every poll gives an unknown
  // fraction and the result's dir is null.
  EXPECT_EQ(progress(),
            (std::vector<std::string>{preparing, copying_unknown, copying_unknown, finishing}));
  EXPECT_EQ(finished(), std::vector<std::string>{R"({"ok":true,"code":0,"dir":null})"});
  EXPECT_EQ(host_.exit_codes(), std::vector{0});
}

// The folder of "/D=" is checked as a typed one; a refused one starts nothing, and one that
// passes goes to the payload installer as it was given, blanks and all.
TEST_F(UpdateOverEarlierInstall, AFolderOnTheCommandLineIsCheckedAsATypedOne) {
  const struct {
    std::string args;
    bool starts;
  } cases[] = {
      {"/S /UPDATE /D=D:\\My  Games\\Nyxol", true},
      {"/S /UPDATE /D=D:\\Games\\..\\Windows", false},
      {"/S /UPDATE /D=\\\\.\\C:\\Nyxol", false},
      {"/S /UPDATE /D=D:\\Nyxol:stream", false},
      {"/S /UPDATE /D=D:\\NUL", false},
      {"/S /UPDATE /D=Nyxol", false},
      {"/S /UPDATE /D=D:\\", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    FakePlatform platform;
    FakeHost host;
    host.window_is_there = false;
    core::Setup setup("", ExistingInstall{"0.4.1", "D:\\Nyxol"}, true);
    Context context{setup, platform, host, payload_};
    start_update_run(context, c.args);
    platform.join_threads();
    if (c.starts) {
      ASSERT_EQ(platform.spawned().size(), 1u);
      EXPECT_EQ(platform.spawned()[0].argument_text, c.args);
    } else {
      EXPECT_TRUE(platform.spawned().empty());
      // A refused folder ends the setup with `update_folder_refused_code` and starts no installer.
      EXPECT_EQ(host.exit_codes(), std::vector{update_folder_refused_code});
    }
  }
}

TEST_F(UpdateRun, CloseRequestDuringAnUpdateEndsAtOnceWithoutTheDelay) {
  Gate installer_ends;
  platform_.script_next_installer({{}, 0, false, &installer_ends});
  start_update();
  // The request is deferred while the installer is held; once it ends, the setup exits with 0 and
  // skips the 2.5 s wait, so no sleep is recorded.
  EXPECT_FALSE(setup_.request_close());
  installer_ends.open();
  finish();
  EXPECT_EQ(host_.exit_codes(), std::vector{0});
  EXPECT_TRUE(platform_.sleeps().empty());
}

}  // namespace
}  // namespace nyxol::core
