// The setup executable's resources as Windows reads them: version, manifest and icon group.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/wide_text.h"
#include "native_test_system.h"

namespace nyxol::win32 {
namespace {

// Resolved once when the test program starts; both the version test and the module fixture read
// this path.
const std::wstring setup_path = to_wide(handover::native_path(NYXOL_REAL_SETUP));

TEST(SetupResources, VersionResourceNamesTheProduct) {
  DWORD ignored = 0;
  // A zero size means the file has no readable version resource, so the test stops before
  // allocating.
  DWORD size = GetFileVersionInfoSizeW(setup_path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(setup_path.c_str(), 0, size, info.data()));

  const std::pair<const wchar_t*, const char*> strings[] = {
      {L"ProductName", "NyxolLauncher"}, {L"FileDescription", "NyxolLauncher"},
      {L"CompanyName", "Halvorn"},       {L"FileVersion", "0.5.0"},
      {L"ProductVersion", "0.5.0"},
  };
  for (auto [name, expected] : strings) {
    wchar_t* value = nullptr;
    UINT length = 0;
    // Strings are looked up under one fixed language and code page block, so values stored under
    // any other block fail here.
    std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    ASSERT_TRUE(
        VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
        << expected;
    // The reported length counts the terminating NUL, which is dropped; a zero length yields an
    // empty string instead of underflowing.
    EXPECT_EQ(to_utf8(std::wstring(value, length ? length - 1 : 0)), expected);
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // MAKELONG puts its first argument in the low word: 5 low, 0 high is version 0.5, and the LS
  // words hold the trailing zeros of 0.5.0.0.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(5, 0));
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(5, 0));
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
}

class SetupModule : public ::testing::Test {
 protected:
  // The module is loaded when the fixture is built; asserting here stops every test when the
  // executable could not be mapped.
  void SetUp() override { ASSERT_NE(module, nullptr); }
  void TearDown() override {
    if (module) FreeLibrary(module);
  }
  // A missing resource gives an empty string, so the callers' find and size checks fail instead of
  // dereferencing null.
  std::string resource_bytes(LPCWSTR type, LPCWSTR name) const {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    return std::string(static_cast<const char*>(LockResource(loaded)),
                       SizeofResource(module, found));
  }
  // Mapped only as data, so no code of the setup runs and its imports are not resolved.
  HMODULE module = LoadLibraryExW(setup_path.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
};

TEST_F(SetupModule, ManifestRunsAsInvokerWithCommonControls6) {
  const std::string manifest = resource_bytes(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  const size_t controls = manifest.find("name=\"Microsoft.Windows.Common-Controls\"");
  ASSERT_NE(controls, std::string::npos);
  EXPECT_NE(manifest.find("version=\"6.0.0.0\"", controls), std::string::npos);
}

TEST_F(SetupModule, IconGroupHoldsTenImagesOf32Bits) {
#pragma pack(push, 2)
  struct GroupHeader {
    WORD reserved, type, count;
  };
  struct GroupEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bit_count;
    DWORD bytes;
    WORD id;
  };
#pragma pack(pop)
  const std::string group = resource_bytes(MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(1));
  ASSERT_GE(group.size(), sizeof(GroupHeader));
  const auto* header = reinterpret_cast<const GroupHeader*>(group.data());
  ASSERT_EQ(header->count, 10);
  // Ten entries must fill the resource exactly: 6 + 10 * 14 = 146 bytes.
  ASSERT_EQ(group.size(), sizeof(GroupHeader) + header->count * sizeof(GroupEntry));
  const auto* entries = reinterpret_cast<const GroupEntry*>(group.data() + sizeof(GroupHeader));
  std::set<int> sizes;
  for (int i = 0; i < header->count; ++i) {
    // A width byte of 0 stands for 256 pixels.
    const int size = entries[i].width ? entries[i].width : 256;
    EXPECT_EQ(entries[i].bit_count, 32) << size;
    EXPECT_EQ(entries[i].height ? entries[i].height : 256, size);
    std::string image = resource_bytes(MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(entries[i].id));
    EXPECT_EQ(image.size(), entries[i].bytes);
    // The large images are PNG, the small ones bitmaps: each must still make an icon.
    HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(image.data()),
                                          static_cast<DWORD>(image.size()), TRUE, 0x00030000, size,
                                          size, LR_DEFAULTCOLOR);
    EXPECT_NE(icon, nullptr) << size;
    if (icon) DestroyIcon(icon);
    sizes.insert(size);
  }
  // Comparing as a set also catches a repeated size, which would leave fewer than ten members.
  EXPECT_EQ(sizes, (std::set<int>{16, 20, 24, 32, 40, 48, 64, 96, 128, 256}));
}

}  // namespace
}  // namespace nyxol::win32
