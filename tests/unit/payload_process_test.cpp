#include "core/payload_process.h"

#include "core/sha256.h"

#include <functional>

#include <gtest/gtest.h>

#include "fakes/fake_platform.h"
#include "fakes/payload_fixture.h"

namespace nyxol::core {
namespace {

using testing::FakePlatform;
using Kind = platform::WriteOutcome::Kind;

constexpr char payload_folder[] = "C:\\Users\\ana\\AppData\\Local\\Temp\\NyxolLauncherSetup-4242";
constexpr char payload_file[] =
    "C:\\Users\\ana\\AppData\\Local\\Temp\\NyxolLauncherSetup-4242\\nyxol-launcher-installer.exe";

class PayloadProcess : public ::testing::Test {
 protected:
  Payload payload() const { return testing::payload_of(bytes_, "13005312"); }
  std::string expected_contents() const { return std::string(bytes_.begin(), bytes_.end()); }

  FakePlatform platform_;
  std::vector<char> bytes_{'M', 'Z', '\0', 'n', 's', 'i', 's', '\xff', '!', '\n'};
};

TEST_F(PayloadProcess, WritesEveryByteIntoAPrivateFolderNamedAfterTheProcess) {
  platform_.write_chunk = 3;  // the system takes a few bytes at a time
  const Result<std::string> file = write_payload(platform_, payload());
  ASSERT_TRUE(file.ok()) << file.error().message;
  EXPECT_EQ(*file, payload_file);
  EXPECT_EQ(platform_.file_contents(payload_file), expected_contents());
  EXPECT_EQ(platform_.private_directories(), std::vector<std::string>{payload_folder});

  FakePlatform linux_platform(platform::OsFamily::posix);
  linux_platform.pid = 77;
  EXPECT_EQ(payload_file_path(linux_platform),
            "/tmp/NyxolLauncherSetup-77/nyxol-launcher-installer.exe");
}

TEST_F(PayloadProcess, SecondWriteReplacesTheFileAndReusesTheFolder) {
  ASSERT_TRUE(write_payload(platform_, payload()).ok());
  bytes_ = {'n', 'e', 'w'};
  const Result<std::string> second = write_payload(platform_, payload());
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, payload_file);
  EXPECT_EQ(platform_.file_contents(payload_file), "new");
}

struct WriteCase {
  const char* what;
  std::function<void(FakePlatform&)> arrange;
  bool ok;
  const char* error;
};

TEST_F(PayloadProcess, WriteLoopRepeatsInterruptionsAndRefusesStalls) {
  const WriteCase cases[] = {
      {"interrupted twice, then written",
       [](FakePlatform& p) {
         p.scripted_writes = {
             {Kind::interrupted, 0, {}}, {Kind::written, 4, {}}, {Kind::interrupted, 0, {}}};
       },
       true, ""},
      {"a write that takes no bytes",
       [](FakePlatform& p) {
         p.scripted_writes = {{Kind::written, 4, {}}, {Kind::written, 0, {}}};
       },
       false, "the write accepted no bytes"},
      {"the system refuses the write",
       [](FakePlatform& p) {
         p.scripted_writes = {{Kind::failed, 0, "There is not enough space on the disk."}};
       },
       false, "There is not enough space on the disk."},
      {"closing fails", [](FakePlatform& p) { p.close_fails = true; }, false, "The disk is full."},
      {"folder cannot be created", [](FakePlatform& p) { p.directory_creation_fails = true; },
       false, "Access is denied."},
      {"file cannot be created", [](FakePlatform& p) { p.file_creation_fails = true; }, false,
       "Access is denied."},
  };
  for (const WriteCase& c : cases) {
    FakePlatform platform;
    c.arrange(platform);
    const Result<std::string> file = write_payload(platform, payload());
    ASSERT_EQ(file.ok(), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(platform.file_contents(payload_file), expected_contents()) << c.what;
    } else {
      EXPECT_EQ(file.error().message, c.error) << c.what;
    }
  }
}

TEST_F(PayloadProcess, StartsTheQuotedPathWithTheArgumentTextUnchanged) {
  ASSERT_TRUE(spawn_payload(platform_, payload_file, "/S /NODESKTOP /D=C:\\My  Games\\Nyxol").ok());
  ASSERT_TRUE(spawn_payload(platform_, payload_file, "").ok());
  const auto spawned = platform_.spawned();
  ASSERT_EQ(spawned.size(), 2u);
  EXPECT_EQ(spawned[0].executable, payload_file);
  EXPECT_EQ(spawned[0].argument_text, "/S /NODESKTOP /D=C:\\My  Games\\Nyxol");
  EXPECT_EQ(spawned[0].command_line,
            std::string("\"") + payload_file + "\" /S /NODESKTOP /D=C:\\My  Games\\Nyxol");
  EXPECT_EQ(spawned[1].argument_text, "");
  EXPECT_EQ(spawned[1].command_line, std::string("\"") + payload_file + "\" ");
}

TEST_F(PayloadProcess, RemovingDeletesTheFileAndTheEmptyFolder) {
  ASSERT_TRUE(write_payload(platform_, payload()).ok());
  remove_payload(platform_, payload_file);
  EXPECT_FALSE(platform_.exists(payload_file));
  EXPECT_FALSE(platform_.exists(payload_folder));

  // A folder someone else put a file in stays; nothing fails.
  ASSERT_TRUE(write_payload(platform_, payload()).ok());
  platform_.add_file(std::string(payload_folder) + "\\other.txt", 1, 0);
  remove_payload(platform_, payload_file);
  remove_payload(platform_, payload_file);
  EXPECT_FALSE(platform_.exists(payload_file));
  EXPECT_TRUE(platform_.exists(payload_folder));
}

struct RunCase {
  const char* what;
  std::function<void(FakePlatform&)> arrange;
  std::int32_t code;
  bool started;
  bool file_left;
};

TEST_F(PayloadProcess, RunAndWaitTurnsEveryFailureIntoOne) {
  const RunCase cases[] = {
      {"installer ends with its code",
       [](FakePlatform& p) {
         p.script_next_installer({{}, 3});
       },
       3, true, false},
      {"installer succeeds", [](FakePlatform&) {}, 0, true, false},
      {"negative exit code kept",
       [](FakePlatform& p) {
         p.script_next_installer({{}, -1073741510});
       },
       -1073741510, true, false},
      {"temporary folder not writable", [](FakePlatform& p) { p.directory_creation_fails = true; },
       1, false, false},
      {"write fails half way",
       [](FakePlatform& p) {
         p.scripted_writes = {{Kind::written, 2, {}}, {Kind::failed, 0, "I/O"}};
       },
       1, false, true},
      {"installer cannot be started", [](FakePlatform& p) { p.spawn_error = "bad exe"; }, 1, true,
       false},
      {"waiting fails",
       [](FakePlatform& p) {
         p.script_next_installer({{}, 0, true});
       },
       1, true, false},
      {"the file changes on disk after it was written",
       [](FakePlatform& p) {
         p.before_read = [](FakePlatform& fp, const std::string& path) {
           fp.replace_file_contents(path, "MZ\0nsis\xff?\n");
         };
       },
       payload_damaged_code, false, false},
      {"the file is gone before it is read back",
       [](FakePlatform& p) {
         p.before_read = [](FakePlatform& fp, const std::string& path) {
           (void)fp.delete_file(path);
         };
       },
       payload_damaged_code, false, false},
  };
  for (const RunCase& c : cases) {
    FakePlatform platform;
    c.arrange(platform);
    EXPECT_EQ(run_payload_and_wait(platform, payload(), "/S /D=C:\\A B"), c.code) << c.what;
    EXPECT_EQ(platform.spawned().size(), c.started ? 1u : 0u) << c.what;
    EXPECT_EQ(platform.exists(payload_file), c.file_left) << c.what;
  }
}

TEST_F(PayloadProcess, CarriedBytesThatDoNotMatchTheirDigestStartNothing) {
  // As if the block in the executable were damaged: the file is written faithfully from it, and
  // the check finds other bytes than the build took the digest of.
  Payload damaged = payload();
  bytes_[3] = 'N';
  damaged.bytes = std::as_bytes(std::span(bytes_));

  const auto file = write_checked_payload(platform_, damaged);
  ASSERT_FALSE(file.ok());
  EXPECT_TRUE(file.error().damaged);
  EXPECT_NE(file.error().message.find("SHA-256 " + sha256_hex(damaged.bytes)), std::string::npos)
      << file.error().message;
  EXPECT_NE(file.error().message.find(payload().sha256), std::string::npos);
  EXPECT_FALSE(platform_.exists(payload_file));
  EXPECT_FALSE(platform_.exists(payload_folder));

  EXPECT_EQ(run_payload_and_wait(platform_, damaged, "/S"), payload_damaged_code);
  EXPECT_TRUE(platform_.spawned().empty());
}

}  // namespace
}  // namespace nyxol::core
