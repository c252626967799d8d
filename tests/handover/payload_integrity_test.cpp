// The payload file is checked on disk before it is started, on the real file system (Linux, and
// Windows under Wine): a setup whose carried block is damaged starts nothing and ends with its own
// code, and a file with other bytes is refused. On Windows, a file that another process holds
// for a moment (as a virus scanner does) is still held and started once it is let go.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "core/exit_status.h"
#include "core/payload_check.h"
#include "core/payload_process.h"
#include "core/sha256.h"
#include "sandboxed_setup_test.h"

namespace nyxol::handover {
namespace {
namespace fs = std::filesystem;

constexpr const char* damaged_setup = NYXOL_DAMAGED_SETUP;
#ifdef _WIN32
constexpr const char* probe_payload = NYXOL_PROBE_PAYLOAD;
constexpr const char* file_holder = NYXOL_FILE_HOLDER;
#endif

using PayloadIntegrity = SandboxedSetupTest;

TEST_F(PayloadIntegrity, ASetupWhoseCarriedBlockIsDamagedStartsNothingAndSaysSo) {
  const auto code = run_program(platform, native_path(damaged_setup), "/S /EXIT=0");
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, core::process_exit_status(platform.family(), core::payload_damaged_code));
  EXPECT_FALSE(fs::exists(sandbox / "record.txt")) << "the payload must not have run";
  for (const auto& entry : fs::directory_iterator(temp))
    EXPECT_EQ(entry.path().filename().string().rfind("NyxolLauncherSetup.log", 0), 0u)
        << "left behind: " << entry.path();
  const std::string log = read_file(temp / "NyxolLauncherSetup.log");
  EXPECT_NE(log.find("payload damaged, nothing started: the payload file on disk has SHA-256 "),
            std::string::npos)
      << log;
}

TEST_F(PayloadIntegrity, AFileWithOtherBytesIsRefusedAndAnIntactOnePasses) {
  const std::string bytes = "MZ stand-in bytes of a payload\n" + std::string(300000, 'x');
  const auto raw = std::as_bytes(std::span(bytes.data(), bytes.size()));
  const std::string sha256 = core::sha256_hex(raw);
  const fs::path file = temp / "nyxol-launcher-installer.exe";
  const std::string path = native_path(file.string());

  const struct {
    const char* what;
    std::string contents;
    bool passes;
  } cases[] = {
      {"intact", bytes, true},
      {"one byte changed", "MZ stand-in bytes of a payloaD\n" + std::string(300000, 'x'), false},
      {"cut short", bytes.substr(0, 1000), false},
      {"grown", bytes + "!", false},
  };
  for (const auto& c : cases) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.contents;
    const Status checked = core::check_payload_file(platform, path, sha256);
    ASSERT_EQ(checked.ok(), c.passes) << c.what;
    if (!c.passes) {
      EXPECT_NE(checked.error().message.find(sha256), std::string::npos)
          << c.what << ": " << checked.error().message;
    }
  }
  fs::remove(file);
  const Status missing = core::check_payload_file(platform, path, sha256);
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("could not be read back"), std::string::npos);
}

#ifdef _WIN32
// Starts the holder on `file` for `hold_ms` and returns once it holds the file.
std::unique_ptr<platform::ChildProcess> hold_file(NativePlatform& platform, const fs::path& file,
                                                  int hold_ms, const fs::path& ready) {
  const std::string holder = native_path(file_holder);
  const std::string text = "\"" + native_path(file.string()) + "\" " + std::to_string(hold_ms) +
                           " \"" + native_path(ready.string()) + "\"";
  auto child = platform.spawn({holder, text, "\"" + holder + "\" " + text});
  if (!child) return nullptr;
  for (int i = 0; i < 1200 && !fs::exists(ready); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return fs::exists(ready) ? std::move(*child) : nullptr;
}

// A scanner that holds the file just written delays the setup's own hold; once the setup holds
// it, nobody can hold it that way any more, and its start is tried again only while it is held.
TEST_F(PayloadIntegrity, AFileHeldForAMomentIsHeldAndStartedOnceLetGoAndOneHeldLongerIsNot) {
  const fs::path program = temp / "nyxol-launcher-installer.exe";
  fs::copy_file(probe_payload, program);
  const std::string path = native_path(program.string());
  const struct {
    const char* what;
    int hold_ms;
    bool held;
  } cases[] = {
      {"held for a moment, as a scanner does", 700, true},
      {"held for longer than the setup waits", 15000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path ready = temp / (std::to_string(c.hold_ms) + ".ready");
    auto holder = hold_file(platform, program, c.hold_ms, ready);
    ASSERT_TRUE(holder) << "the holder could not take the file";
    auto held = platform.hold_file(path);
    if (c.held) {
      ASSERT_TRUE(held.ok()) << held.error().message;
      platform::ProcessStart start{path, "/EXIT=4", "\"" + path + "\" /EXIT=4"};
      start.held = held->get();
      auto started = platform.spawn(start);
      ASSERT_TRUE(started.ok()) << started.error().message;
      EXPECT_EQ((*started)->wait(), 4);
    } else {
      ASSERT_FALSE(held.ok());
      EXPECT_NE(held.error().message.find(path), std::string::npos) << held.error().message;
    }
    EXPECT_EQ(holder->wait(), 0);
  }
}
#endif

}  // namespace
}  // namespace nyxol::handover
