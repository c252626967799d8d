// The setup executable on a machine that works against it: a temporary folder that fills up or
// holds someone else's link, and the support log each run leaves. (Two setups at once:
// one_setup_test.cpp.)
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "sandboxed_setup_test.h"

namespace nyxol::handover {
namespace {
namespace fs = std::filesystem;

// The lines must appear in this order (each as a part of a line).
void expect_in_order(const std::string& text, const std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = text.find(line, at);
    EXPECT_NE(found, std::string::npos) << "missing \"" << line << "\" in\n" << text;
    if (found != std::string::npos) at = found;
  }
}

class HandoverFaults : public SandboxedSetupTest {
 protected:
  std::optional<std::int32_t> run(const std::string& tail) {
    return run_program(platform, native_path(probe_setup), tail);
  }
};

TEST_F(HandoverFaults, EachHandoverLeavesALogThatExplainsItAndKeepsThePreviousOne) {
  const struct {
    std::string tail;
    std::int32_t code;
    std::vector<std::string> lines;
  } cases[] = {
      {"/S /EXIT=0",
       0,
       {"NyxolLauncher setup 0.5.0, started ", "arguments: /S /EXIT=0",
        "direct handover: switch /S", "payload command line: \"",
        "nyxol-launcher-installer.exe\" /S /EXIT=0", "payload exit code 0 after ",
        "setup exit code 0"}},
      {"/EXIT=6",
       6,
       {
#ifndef _WIN32
           // Linux says why its web view cannot start; Windows only reads the registration.
           "web view runtime: no display could be opened",
#endif
           "direct handover: no web view runtime", "payload exit code 6 after ",
           "setup exit code 6"}},
  };
  std::string previous;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    ASSERT_EQ(run(c.tail), c.code);
    const std::string text = log();
    expect_in_order(text, c.lines);
    if (!previous.empty()) {
      EXPECT_EQ(read_file(temp / "NyxolLauncherSetup.log.1"), previous);
    }
    previous = text;
  }
}

#ifndef _WIN32
// A temporary folder shared between users: a log name planted as a link is never written
// through, and the setup still does its job.
TEST_F(HandoverFaults, APlantedLinkInPlaceOfTheLogIsNotFollowed) {
  const fs::path victim = sandbox / "victim.txt";
  std::ofstream(victim) << "keep me";
  fs::create_symlink(victim, temp / "NyxolLauncherSetup.log");
  EXPECT_EQ(run("/S /EXIT=3"), 3);
  EXPECT_EQ(read_file(victim), "keep me");
  EXPECT_TRUE(fs::is_symlink(temp / "NyxolLauncherSetup.log"));
  EXPECT_TRUE(fs::exists(sandbox / "record.txt")) << "the payload still ran";
}

// A full disk, as a file size limit: the payload cannot be written whole, so nothing is started,
// the setup ends with 1, and the log says why in the system's words.
TEST_F(HandoverFaults, ATemporaryFolderThatFillsUpStartsNothing) {
  // The limit counts 512-byte blocks; the log's few lines fit, the payload does not.
  const std::string command =
      "ulimit -f 16; trap '' XFSZ; exec '" + std::string(probe_setup) + "' '/S /EXIT=4'";
  const int status = std::system(("sh -c \"" + command + "\"").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(fs::exists(sandbox / "record.txt"));
  expect_in_order(log(),
                  {"direct handover: switch /S", "payload not written: ", "setup exit code 1"});
  EXPECT_NE(log().find("File too large"), std::string::npos) << log();
}

// WebKitGTK is opened only on the way to a window: a silent install never maps it, nor GTK, while
// a run without "/S" opens it before it finds no display. The dynamic loader's own account of
// every process of the run (one file each) tells.
TEST_F(HandoverFaults, OnlyTheWayToAWindowLoadsWebKitGtk) {
  const struct {
    std::string tail;
    bool loads;
  } cases[] = {{"/S /EXIT=0", false}, {"/EXIT=0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    const fs::path accounts = sandbox / ("loader-" + std::to_string(&c - cases));
    fs::create_directories(accounts);
    environment.set("LD_DEBUG", "libs");
    environment.set("LD_DEBUG_OUTPUT", (accounts / "process").string());
    ASSERT_EQ(run(c.tail), 0);
    environment.set("LD_DEBUG", std::nullopt);

    std::string text;
    for (const auto& account : fs::directory_iterator(accounts)) text += read_file(account.path());
    // The setup's own account is there: it links GLib, the recording payload does not.
    ASSERT_NE(text.find("libglib-2.0.so.0"), std::string::npos) << text;
    for (const char* library : {"libwebkit2gtk-4.1.so.0", "libgtk-3.so.0"}) {
      EXPECT_EQ(text.find(library) != std::string::npos, c.loads) << library;
    }
  }
}

// A machine where WebKitGTK cannot be loaded (here a file of its name that is no library, found
// first on the library path): the installer's own wizard takes over, and the log says why in the
// dynamic loader's words.
TEST_F(HandoverFaults, WithoutAWorkingWebKitGtkTheWizardTakesOverAndTheLogSaysWhy) {
  const fs::path libraries = sandbox / "lib";
  fs::create_directories(libraries);
  std::ofstream(libraries / "libwebkit2gtk-4.1.so.0") << "not a library";
  environment.set("LD_LIBRARY_PATH", libraries.string());
  EXPECT_EQ(run("/EXIT=6"), 6);
  expect_in_order(log(), {"web view runtime: cannot load libwebkit2gtk-4.1.so.0: ",
                          (libraries / "libwebkit2gtk-4.1.so.0: file too short").string(),
                          "direct handover: no web view runtime", "setup exit code 6"});
  EXPECT_EQ(read_record(sandbox / "record.txt")["arguments"], "/EXIT=6");
}
#endif

}  // namespace
}  // namespace nyxol::handover
