// Installation runs on the real Linux machine when it works against them: a temporary folder that
// cannot take the payload, a payload that is killed or lies about its success, a launcher file
// that disappears while progress is measured. The run must end with the right result, start
// nothing it should not, leave no payload behind, and allow the next run.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/context.h"
#include "core/install_run.h"
#include "core/payload_process.h"
#include "core/sha256.h"
#include "fakes/fake_host.h"
#include "platform/posix/posix_platform.h"
#include "temp_folder.h"

namespace nyxol::posix {
namespace {

namespace fs = std::filesystem;
using testing::FakeHost;
using testing::TempFolder;

// A payload installer as a shell script; $1 is the argument text, whose "/D=" runs to its end.
std::string script(const std::string& body) {
  return "#!/bin/sh\nfolder=\"${1#*/D=}\"\n" + body + "\n";
}

// Waits (with a generous bound, so a broken run fails instead of hanging) until `ready` holds.
template <class Ready>
bool eventually(Ready ready) {
  for (int i = 0; i < 1200; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return ready();
}

class RunFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(temp / "tmp");
    fs::create_directories(folder);
    set_variable("TMPDIR", (temp / "tmp").native());
    set_variable("XDG_CONFIG_HOME", (temp / "config").native());
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  void set_variable(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  // Starts a form run into `folder` with this payload and waits for its end.
  std::optional<core::FinishedEvent> run(FakeHost& host, core::Setup& setup,
                                         const std::string& bytes) {
    payload_text = bytes;
    core::Context context{setup, platform, host, payload()};
    setup.running = true;
    core::start_form_run(context, {folder.native(), true, true, "en"}, folder.native());
    if (!eventually([&] { return setup.finished().has_value(); })) return std::nullopt;
    return setup.finished();
  }
  core::Payload payload() const {
    const auto bytes = std::as_bytes(std::span(payload_text.data(), payload_text.size()));
    return {bytes, "1000", core::sha256_hex(bytes)};
  }
  // Any payload folder of the setup's naming left in the temporary folder (its web view's data
  // folder aside).
  bool payload_left() const {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(temp / "tmp", error)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("NyxolLauncherSetup-") && name != "NyxolLauncherSetup-webview")
        return true;
    }
    return false;
  }

  TempFolder temp;
  const fs::path folder = temp / "Nyxol Launcher";
  const fs::path ran = temp / "payload-ran";  // scripts touch it when they run at all
  PosixPlatform platform{nullptr};
  std::string payload_text;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The temporary folder refuses the payload in each way someone else's machine can: a "folder"
// that is a file, a full disk.
TEST_F(RunFaults, APayloadThatCannotBeWrittenEndsTheRunWithMinusOneAndStartsNothing) {
  const struct {
    const char* what;
    std::function<bool()> arrange;  // false: not possible for this user, skipped
    std::function<void()> undo;
  } cases[] = {
      // A folder planted at a likely name is no case any more: each payload folder has a new,
      // unpredictable name and is never one that existed before.
      {"temporary folder below a file",
       [&] {
         std::ofstream(temp / "a-file") << "x";
         ::setenv("TMPDIR", (temp / "a-file" / "tmp").c_str(), 1);
         return true;
       },
       [&] { ::setenv("TMPDIR", (temp / "tmp").c_str(), 1); }},
      {"disk full (a file size limit below the payload's size)",
       [&] {
         // The limit counts for the whole process while it is set, and a write beyond it must
         // fail rather than end the test with SIGXFSZ.
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit small{4096, RLIM_INFINITY};
         return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
       },
       [&] {
         const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
         ::setrlimit(RLIMIT_FSIZE, &unlimited);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost host;
    core::Setup setup("", std::nullopt, false);
    if (!c.arrange()) {
      c.undo();
      continue;
    }
    // Larger than the size limit, so that the disk fills part way through.
    const auto finished =
        run(host, setup, script("touch '" + ran.native() + "'\n#" + std::string(64 * 1024, 'x')));
    c.undo();
    ASSERT_TRUE(finished);
    EXPECT_FALSE(finished->ok);
    EXPECT_EQ(finished->code, -1);
    EXPECT_FALSE(fs::exists(ran)) << "nothing may be started";
    EXPECT_EQ(host.payloads("setup://progress"),
              std::vector<std::string>{R"({"phase":"preparing","progress":null})"});
  }
}

// A payload that dies or exits 0 without leaving the launcher: a failed run, no payload file left
// behind, and after a reset the next run works.
TEST_F(RunFaults, AKilledOrLyingPayloadFailsTheRunAndTheRetryWorks) {
  const struct {
    const char* what;
    std::string body;
    bool lying;
  } cases[] = {
      {"killed part way", "head -c 300 /dev/zero > \"$folder/nyxol-launcher\"\nkill -9 $$", false},
      {"exits 0 without the launcher", "exit 0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost host;
    core::Setup setup("", std::nullopt, false);
    const auto failed = run(host, setup, script(c.body));
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->ok);
    // Never 0: a lying payload's run ends with the setup's own code for a missing launcher.
    if (c.lying)
      EXPECT_EQ(failed->code, -4);
    else
      EXPECT_NE(failed->code, 0);
    EXPECT_FALSE(payload_left());

    ASSERT_TRUE(setup.reset());
    const auto retried =
        run(host, setup, script("head -c 1000 /dev/zero > \"$folder/nyxol-launcher\""));
    ASSERT_TRUE(retried);
    EXPECT_TRUE(retried->ok);
    EXPECT_EQ(retried->code, 0);
    EXPECT_FALSE(payload_left());
    fs::remove(folder / "nyxol-launcher");
  }
}

// The launcher file vanishes, then turns into a folder, while the run measures it: progress goes
// on without a fraction meanwhile, and the run still ends by the payload's own result.
TEST_F(RunFaults, ALauncherFileThatVanishesWhileMeasuredOnlyPausesTheEstimate) {
  const fs::path step = temp / "step";
  // Each step waits for the test's go, and gives up after half a minute so that a failing test
  // leaves no payload behind.
  const std::string wait_for =
      "n=0; while [ ! -e '" + step.native() +
      "' ]; do sleep 0.02; n=$((n+1)); [ $n -gt 1500 ] && exit 9; done; rm '" + step.native() +
      "'\n";
  const std::string body = "head -c 500 /dev/zero > \"$folder/nyxol-launcher\"\n" + wait_for +
                           "rm \"$folder/nyxol-launcher\"\n" + wait_for +
                           "mkdir \"$folder/nyxol-launcher\"\n" + wait_for +
                           "rmdir \"$folder/nyxol-launcher\"\n"
                           "head -c 1000 /dev/zero > \"$folder/nyxol-launcher\"";
  FakeHost host;
  core::Setup setup("", std::nullopt, false);
  payload_text = script(body);
  core::Context context{setup, platform, host, payload()};
  setup.running = true;
  core::start_form_run(context, {folder.native(), true, true, "en"}, folder.native());

  const std::string half = R"({"phase":"copying","progress":0.5})";
  const std::string unknown = R"({"phase":"copying","progress":null})";
  // Moves the payload on once the run has reported `wanted` since the last step.
  auto step_after = [&](const std::string& wanted) {
    ASSERT_TRUE(eventually([&] { return !fs::exists(step); })) << "the payload took no step";
    const std::size_t before = host.payloads("setup://progress").size();
    ASSERT_TRUE(eventually([&] {
      const auto events = host.payloads("setup://progress");
      return std::find(events.begin() + before, events.end(), wanted) != events.end();
    })) << wanted;
    std::ofstream(step) << "go";
  };
  step_after(half);     // measured while growing
  step_after(unknown);  // gone: no fraction
  step_after(unknown);  // a folder in its place: no fraction either
  ASSERT_TRUE(eventually([&] { return setup.finished().has_value(); }));
  EXPECT_TRUE(setup.finished()->ok);
  EXPECT_EQ(host.payloads("setup://progress").back(), R"({"phase":"finishing","progress":1.0})");
}

}  // namespace
}  // namespace nyxol::posix
