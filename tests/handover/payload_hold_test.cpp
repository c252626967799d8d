// The payload's way from the carried bytes to a running process, on the real file system (Linux,
// and Windows under Wine): a folder made for it alone and private to the user, one handle that
// holds the file from the end of its writing through the check until the start, and the start in
// that folder, so that nothing of the setup's current folder is on the payload's search path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#ifdef _WIN32
#include <aclapi.h>
#include <sddl.h>

#include "base/text.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/payload_process.h"
#include "core/sha256.h"
#include "sandboxed_setup_test.h"

namespace nyxol::handover {
namespace {

constexpr const char* probe_payload = NYXOL_PROBE_PAYLOAD;
#ifdef _WIN32
constexpr const char* file_writer = NYXOL_FILE_WRITER;
constexpr const char* planted_dll = NYXOL_PLANTED_DLL;
#endif

#ifdef _WIN32
std::string sid_text(PSID sid) {
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return "?";
  const std::string narrow = nyxol::utf16_to_utf8(std::u16string(text, text + wcslen(text)));
  LocalFree(text);
  return narrow;
}
#endif

class PayloadHold : public SandboxedSetupTest {
 protected:
  // The recording payload's own bytes, carried as a setup carries its installer.
  core::Payload probe() {
    std::ifstream in(probe_payload, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
    const auto raw = std::as_bytes(std::span(bytes_.data(), bytes_.size()));
    return core::Payload{raw, "0", core::sha256_hex(raw)};
  }
  std::map<std::string, std::string> record() const { return read_record(sandbox / "record.txt"); }

 private:
  std::string bytes_;
};

// Starts the written payload and waits for its exit code.
std::optional<std::int32_t> start_and_wait(NativePlatform& platform,
                                           const core::WrittenPayload& written,
                                           const std::string& text) {
  auto child = core::spawn_payload(platform, written, text);
  if (!child) {
    ADD_FAILURE() << child.error().message;
    return std::nullopt;
  }
  return (*child)->wait();
}

TEST_F(PayloadHold, TheCheckedFileCannotBeChangedOrReplacedUntilItHasStarted) {
  auto written = core::write_checked_payload(platform, probe());
  ASSERT_TRUE(written.ok()) << written.error().message;
  const fs::path impostor = sandbox / "impostor";
#ifdef _WIN32
  // Another process of the same user, between the check and the start.
  fs::copy_file(probe_payload, impostor);
  const std::string text = "\"" + written->file + "\" \"" + native_path(impostor.string()) + "\"";
  const auto tried = run_program(platform, native_path(file_writer), text);
  EXPECT_EQ(tried, 0) << "1 write, 2 delete, 4 replace: these got through";
#else
  // Nothing can deny the user's own processes a file of theirs; the start goes through the file
  // that was checked, so one moved into its place is not what runs.
  std::ofstream(impostor) << "#!/bin/sh\necho impostor > \"$NYXOL_HANDOVER_RECORD\"\nexit 9\n";
  fs::permissions(impostor, fs::perms::owner_all);
  fs::rename(impostor, written->file);
#endif
  EXPECT_EQ(start_and_wait(platform, *written, "/EXIT=7"), 7);
  EXPECT_EQ(record()["arguments"], "/EXIT=7");
  core::remove_payload(platform, *written);
  EXPECT_FALSE(fs::exists(fs::path(written->folder)));
}

TEST_F(PayloadHold, EachUseGetsAFreshPrivateFolderWithAnUnpredictableName) {
  const core::Payload payload = probe();
  // The name an earlier setup would have used, made ready by someone else.
  fs::create_directories(temp /
                         ("NyxolLauncherSetup-" + std::to_string(platform.current_process_id())));
  auto first = core::write_checked_payload(platform, payload);
  auto second = core::write_checked_payload(platform, payload);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(first->folder, second->folder);
  const std::regex fresh_name(R"(NyxolLauncherSetup-[A-Za-z0-9]{6,})");
  for (const auto* written : {&*first, &*second}) {
    const fs::path folder(written->folder);
    SCOPED_TRACE(written->folder);
    EXPECT_EQ(folder.parent_path(), fs::path(native_path(temp.string())));
    EXPECT_TRUE(std::regex_match(folder.filename().string(), fresh_name));
    EXPECT_EQ(folder.filename().string().find(std::to_string(platform.current_process_id())),
              std::string::npos);
#ifdef _WIN32
    // Nobody but the user is let in: no entry grants anyone else any right, the system account
    // aside, which Windows lets in everywhere (Wine keeps the list as the folder's mode and reads
    // it back as entries for the system account, the user and, with no rights, the others).
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(win32::to_wide(written->folder).c_str(), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                                    &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_TRUE(dacl) << "no access list: everyone is let in";
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    alignas(TOKEN_USER) BYTE user[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)];
    DWORD size = 0;
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, user, sizeof user, &size));
    CloseHandle(token);
    const PSID own = reinterpret_cast<TOKEN_USER*>(user)->User.Sid;
    bool user_has_all = false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
      ACCESS_ALLOWED_ACE* ace = nullptr;
      ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
      if (ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
      const bool users = EqualSid(&ace->SidStart, own);
      if (sid_text(&ace->SidStart) == "S-1-5-18") continue;
      if (users) user_has_all = (ace->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS;
      constexpr ACCESS_MASK any_use = FILE_READ_DATA | FILE_WRITE_DATA | FILE_APPEND_DATA |
                                      FILE_EXECUTE | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                                      WRITE_OWNER;
      EXPECT_TRUE(users || (ace->Mask & any_use) == 0)
          << "entry " << i << " lets " << sid_text(&ace->SidStart) << " in with rights " << std::hex
          << ace->Mask << "; the user is " << sid_text(own);
    }
    EXPECT_TRUE(user_has_all);
    LocalFree(descriptor);
#else
    struct stat st {};
    ASSERT_EQ(::lstat(written->folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
#endif
  }
  core::remove_payload(platform, *first);
  core::remove_payload(platform, *second);
}

TEST_F(PayloadHold, ThePayloadRunsInItsOwnFolderNotTheSetups) {
  const fs::path downloads = sandbox / "Downloads";
  fs::create_directories(downloads);
  const fs::path before = fs::current_path();
  fs::current_path(downloads);
#ifdef _WIN32
  // A library of a name the payload loads, left in the folder the setup was started from.
  const fs::path planted = downloads / "nyxol-payload-helper.dll";
  fs::copy_file(planted_dll, planted);
  const std::string text = "/LOAD=nyxol-payload-helper.dll";
#else
  const std::string text = "";
#endif
  auto written = core::write_checked_payload(platform, probe());
  ASSERT_TRUE(written.ok()) << written.error().message;
  const auto code = start_and_wait(platform, *written, text);
  fs::current_path(before);
  EXPECT_EQ(code, 0);
  auto found = record();
  EXPECT_EQ(fs::path(found["folder"]), fs::path(written->folder));
#ifdef _WIN32
  EXPECT_EQ(found["library"], "missing");
  EXPECT_FALSE(fs::exists(planted.string() + ".loaded")) << "the planted library ran";
#endif
  core::remove_payload(platform, *written);
}

}  // namespace
}  // namespace nyxol::handover
