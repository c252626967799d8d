/*
 * Tests the installer payload's life on disk against a FakePlatform. write_payload writes the
 * carried bytes into a fresh private folder; write_checked_payload also reads them back against
 * the expected SHA-256 and gives a lock and a hold on the checked file. spawn_payload starts the
 * held file in its folder, remove_payload lets go of the hold and deletes the file and its empty
 * folder, and run_payload_and_wait does the whole sequence and turns each failure into a single
 * exit code. A failed write leaves neither the file nor the folder behind.
 */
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

// The folder the fake platform gives the first payload written; each later write gets another one.
constexpr char payload_folder[] = "C:\\Users\\ana\\AppData\\Local\\Temp\\NyxolLauncherSetup-fresh1";
constexpr char payload_file[] =
    "C:\\Users\\ana\\AppData\\Local\\Temp\\NyxolLauncherSetup-fresh1\\nyxol-launcher-installer.exe";

class PayloadProcess : public ::testing::Test {
 protected:
  // Built from bytes_ on each call, so changing bytes_ changes every payload taken afterwards.
  Payload payload() const { return testing::payload_of(bytes_, "13005312"); }
  std::string expected_contents() const { return std::string(bytes_.begin(), bytes_.end()); }

  FakePlatform platform_;
  // A NUL and a byte above 0x7f are included so the write and the read-back must keep every byte
  // exactly.
  std::vector<char> bytes_{'M', 'Z', '\0', 'n', 's', 'i', 's', '\xff', '!', '\n'};
};

TEST_F(PayloadProcess, WritesEveryByteIntoAFreshPrivateFolderAndHoldsItOnceChecked) {
  // Ten bytes taken three at a time make the write loop go round four times (3 + 3 + 3 + 1).
  platform_.write_chunk = 3;  // the system takes a few bytes at a time
  const auto written = write_checked_payload(platform_, payload());
  ASSERT_TRUE(written.ok()) << written.error().message;
  EXPECT_EQ(written->folder, payload_folder);
  EXPECT_EQ(written->file, payload_file);
  // A checked write also holds a lock and a hold on the file, and the hold is on the very file
  // written.
  EXPECT_TRUE(written->lock);
  ASSERT_TRUE(written->hold);
  EXPECT_EQ(written->hold->path(), payload_file);
  EXPECT_EQ(platform_.file_contents(payload_file), expected_contents());
  // Exactly one folder is made, and it is made private.
  EXPECT_EQ(platform_.private_directories(), std::vector<std::string>{payload_folder});
}

// A temporary folder on a volume without access lists (FAT32, exFAT) can hold no private folder:
// the payload goes to the setup's own folder in the user's local application data instead, and
// the next setup clears what a killed one left there.
TEST_F(PayloadProcess, ATemporaryFolderWithoutAccessListsIsNotUsed) {
  // Marking the temporary folder as without access lists moves the payload's parent to the setup's
  // folder in local application data.
  platform_.folders_without_access_lists.insert(platform_.temp);
  const std::string parent = "C:\\Users\\ana\\AppData\\Local\\NyxolLauncherSetup";
  EXPECT_EQ(payload_parent_folder(platform_), parent);
  const auto written = write_checked_payload(platform_, payload());
  ASSERT_TRUE(written.ok()) << written.error().message;
  EXPECT_EQ(written->folder, parent + "\\NyxolLauncherSetup-fresh1");
  EXPECT_EQ(platform_.file_contents(written->file), expected_contents());

  // Without a local application data folder, the temporary folder is all there is.
  platform_.local_appdata.reset();
  // The fallback when local application data is unknown.
  EXPECT_EQ(payload_parent_folder(platform_), platform_.temp);
}

TEST_F(PayloadProcess, EachWriteTakesAFolderOfItsOwn) {
  const std::string first_contents = expected_contents();
  // write_payload writes without the digest check, so two different contents can both be written.
  const Result<WrittenPayload> first = write_payload(platform_, payload());
  bytes_ = {'n', 'e', 'w'};
  const Result<WrittenPayload> second = write_payload(platform_, payload());
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(first->folder, second->folder);
  // The second write leaves the first folder and its file untouched.
  EXPECT_EQ(platform_.file_contents(first->file), first_contents);
  EXPECT_EQ(platform_.file_contents(second->file), "new");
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
         // Interrupted writes take no bytes and are repeated rather than treated as failures.
         p.scripted_writes = {
             {Kind::interrupted, 0, {}}, {Kind::written, 4, {}}, {Kind::interrupted, 0, {}}};
       },
       true, ""},
      {"a write that takes no bytes",
       [](FakePlatform& p) {
         // A write that reports zero bytes is a stall: it fails instead of looping forever.
         p.scripted_writes = {{Kind::written, 4, {}}, {Kind::written, 0, {}}};
       },
       false, "the write accepted no bytes"},
      {"the system refuses the write",
       [](FakePlatform& p) {
         // The system's own message becomes the error message unchanged.
         p.scripted_writes = {{Kind::failed, 0, "There is not enough space on the disk."}};
       },
       false, "There is not enough space on the disk."},
      {"closing fails", [](FakePlatform& p) { p.close_fails = true; }, false, "The disk is full."},
      {"folder cannot be created", [](FakePlatform& p) { p.directory_creation_fails = true; },
       false, "Access is denied."},
      {"file cannot be created", [](FakePlatform& p) { p.file_creation_fails = true; }, false,
       "Access is denied."},
  };
  // Each case gets a platform of its own, since arrange changes it.
  for (const WriteCase& c : cases) {
    FakePlatform platform;
    c.arrange(platform);
    const Result<WrittenPayload> file = write_payload(platform, payload());
    ASSERT_EQ(file.ok(), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(platform.file_contents(payload_file), expected_contents()) << c.what;
    } else {
      EXPECT_EQ(file.error().message, c.error) << c.what;
      // Folders are never reused, so a failed one would only pile up.
      EXPECT_FALSE(platform.exists(payload_file)) << c.what;
      // Since folders are never reused, a failure removes the folder as well as the file.
      EXPECT_FALSE(platform.exists(payload_folder)) << c.what;
    }
  }
}

TEST_F(PayloadProcess, StartsTheHeldFileInItsFolderWithTheArgumentTextUnchanged) {
  const auto written = write_checked_payload(platform_, payload());
  ASSERT_TRUE(written.ok());
  // The double space and the backslashes must survive unchanged into the command line.
  ASSERT_TRUE(spawn_payload(platform_, *written, "/S /NODESKTOP /D=C:\\My  Games\\Nyxol").ok());
  ASSERT_TRUE(spawn_payload(platform_, *written, "").ok());
  const auto spawned = platform_.spawned();
  ASSERT_EQ(spawned.size(), 2u);
  EXPECT_EQ(spawned[0].executable, payload_file);
  EXPECT_EQ(spawned[0].working_folder, payload_folder);
  // The process is started from the same hold the check produced, so the file started is the one
  // that was read back.
  EXPECT_EQ(spawned[0].held, written->hold.get());
  EXPECT_EQ(spawned[0].argument_text, "/S /NODESKTOP /D=C:\\My  Games\\Nyxol");
  // The command line is the quoted executable, one space, then the argument text as given.
  EXPECT_EQ(spawned[0].command_line,
            std::string("\"") + payload_file + "\" /S /NODESKTOP /D=C:\\My  Games\\Nyxol");
  EXPECT_EQ(spawned[1].argument_text, "");
  // Even empty argument text leaves the space after the quoted executable.
  EXPECT_EQ(spawned[1].command_line, std::string("\"") + payload_file + "\" ");
}

TEST_F(PayloadProcess, RemovingLetsGoAndDeletesTheFileAndTheEmptyFolder) {
  auto written = write_payload(platform_, payload());
  ASSERT_TRUE(written.ok());
  remove_payload(platform_, *written);
  // Removing releases the hold as well as deleting the file.
  EXPECT_FALSE(written->hold);
  EXPECT_FALSE(platform_.exists(payload_file));
  EXPECT_FALSE(platform_.exists(payload_folder));

  // A folder something else put a file in stays; nothing fails.
  auto again = write_payload(platform_, payload());
  ASSERT_TRUE(again.ok());
  platform_.add_file(again->folder + "\\other.txt", 1, 0);
  remove_payload(platform_, *again);
  // A second removal of the same payload does nothing and does not fail.
  remove_payload(platform_, *again);
  EXPECT_FALSE(platform_.exists(again->file));
  EXPECT_TRUE(platform_.exists(again->folder));
}

struct RunCase {
  const char* what;
  std::function<void(FakePlatform&)> arrange;
  // The exit code run_payload_and_wait is expected to return; write, start and wait failures all
  // give 1, a failed check gives payload_damaged_code.
  std::int32_t code;
  bool started;
  // False in every case: the file is removed whether the installer ran or the run failed.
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
         // A negative exit code is passed through as it is, not mapped to 1.
         p.script_next_installer({{}, -1073741510});
       },
       -1073741510, true, false},
      {"temporary folder not writable", [](FakePlatform& p) { p.directory_creation_fails = true; },
       1, false, false},
      {"write fails half way",
       [](FakePlatform& p) {
         p.scripted_writes = {{Kind::written, 2, {}}, {Kind::failed, 0, "I/O"}};
       },
       1, false, false},
      {"installer cannot be started", [](FakePlatform& p) { p.spawn_error = "bad exe"; }, 1, true,
       false},
      {"waiting fails",
       [](FakePlatform& p) {
         // The third field makes waiting for the installer fail, which also yields 1.
         p.script_next_installer({{}, 0, true});
       },
       1, true, false},
      {"the file changes on disk after it was written",
       [](FakePlatform& p) {
         // The hook changes the file between writing and reading back, so the check finds other
         // bytes, starts nothing and returns payload_damaged_code.
         p.before_read = [](FakePlatform& fp, const std::string& path) {
           fp.replace_file_contents(path, "MZ\0nsis\xff?\n");
         };
       },
       payload_damaged_code, false, false},
      {"the file is gone before it is read back",
       [](FakePlatform& p) {
         // A file missing at read-back counts as damaged too, not as a write failure.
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
  // damaged keeps the sha256 it was given while its bytes now point at the altered buffer, so the
  // written file's digest differs from the expected one.
  bytes_[3] = 'N';
  damaged.bytes = std::as_bytes(std::span(bytes_));

  const auto file = write_checked_payload(platform_, damaged);
  ASSERT_FALSE(file.ok());
  // The damaged flag sets a failed check apart from a failed write; run_payload_and_wait turns it
  // into payload_damaged_code.
  EXPECT_TRUE(file.error().damaged);
  // The message names the digest of the bytes actually found, after "SHA-256 ".
  EXPECT_NE(file.error().message.find("SHA-256 " + sha256_hex(damaged.bytes)), std::string::npos)
      << file.error().message;
  EXPECT_NE(file.error().message.find(payload().sha256), std::string::npos);
  EXPECT_FALSE(platform_.exists(payload_file));
  EXPECT_FALSE(platform_.exists(payload_folder));

  EXPECT_EQ(run_payload_and_wait(platform_, damaged, "/S"), payload_damaged_code);
  // A failed check starts no process at all.
  EXPECT_TRUE(platform_.spawned().empty());
}

}  // namespace
}  // namespace nyxol::core
