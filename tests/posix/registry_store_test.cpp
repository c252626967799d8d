/*
 * Tests for RegistryStore, which keeps registry-style keys and typed values as files and folders
 * below one root folder. Each test gets a fresh sandbox folder and a store rooted inside it.
 * Values go in through write_value or create_key and come back through read_value, value_names and
 * key_exists. Some tests also inspect the on-disk layout with everything_below, where keys appear
 * as folders and values as files named with a leading "=".
 */
#include "platform/posix/registry_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "temp_folder.h"

namespace nyxol::posix {
namespace {
namespace fs = std::filesystem;
using nyxol::testing::TempFolder;

// Every file and folder below `dir`, links included, as paths relative to it.
std::vector<std::string> everything_below(const fs::path& dir) {
  // recursive_directory_iterator does not follow directory links by default, so a planted link is
  // listed as one entry and its target's contents stay out of the list.
  std::vector<std::string> found;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it)
    found.push_back(fs::relative(it->path(), dir).native());
  // Directory iteration order is unspecified, so the list is sorted to let tests compare it with a
  // fixed vector.
  std::sort(found.begin(), found.end());
  return found;
}

// Members are initialised in declaration order, so sandbox already has its path when store builds
// its root from it.
class RegistryStoreTest : public ::testing::Test {
 protected:
  TempFolder sandbox;
  // Tests check that nothing is created outside sandbox/store/HKCU.
  RegistryStore store{sandbox / "store" / "HKCU"};
};

// Covers the default value (empty name), empty data, non-ASCII names, and newlines and NUL bytes
// inside data.
TEST_F(RegistryStoreTest, ValuesOfEveryTypeReadBackAsWritten) {
  struct Case {
    const char* name;
    RegistryValue value;
  };
  const Case cases[] = {
      {"DisplayVersion", {RegistryValueType::string, "1.4.2"}},
      {"", {RegistryValueType::string, "/home/ana/Nyxol Launcher"}},
      {"Path", {RegistryValueType::expandable_string, "%LOCALAPPDATA%\\NyxolLauncher"}},
      {"Lines", {RegistryValueType::multi_string, std::string("one\0two\0three", 13)}},
      {"Empty", {RegistryValueType::string, ""}},
      {"Кириллица", {RegistryValueType::string, "значение\nс переводом строки"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(
        error_code_of(store.write_value("Software\\Halvorn\\NyxolLauncher", c.name, c.value)));
    auto read = store.read_value("Software\\Halvorn\\NyxolLauncher", c.name);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->type, c.value.type);
    EXPECT_EQ(read->data, c.value.data);
  }
}

TEST_F(RegistryStoreTest, MultiStringReadsAsLinesOfText) {
  // Seven bytes with NUL separators: as_text turns each NUL into a newline and keeps the space
  // inside "b c".
  RegistryValue value{RegistryValueType::multi_string, std::string("a\0b c\0d", 7)};
  EXPECT_EQ(value.as_text(), "a\nb c\nd");
}

// Only "Present" is written, so the default value of an existing key is still absent, and listing
// a missing key yields an empty list rather than an error.
TEST_F(RegistryStoreTest, MissingKeysAndValuesAreAbsent) {
  ASSERT_FALSE(error_code_of(
      store.write_value("Software\\Halvorn", "Present", {RegistryValueType::string, "x"})));
  EXPECT_FALSE(store.read_value("Software\\Halvorn", "Absent"));
  EXPECT_FALSE(store.read_value("Software\\Halvorn", ""));
  EXPECT_FALSE(store.read_value("Software\\Elsewhere", "Present"));
  EXPECT_FALSE(store.key_exists("Software\\Elsewhere"));
  EXPECT_TRUE(store.key_exists("Software\\Halvorn"));
  EXPECT_TRUE(store.value_names("Software\\Elsewhere").empty());
}

// The second write differs only in case, so it replaces the first value instead of adding a file.
// The on-disk names keep the spelling of the first write.
TEST_F(RegistryStoreTest, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling) {
  ASSERT_FALSE(error_code_of(
      store.write_value("Software\\Halvorn", "InstallLocation", {RegistryValueType::string, "a"})));
  ASSERT_FALSE(error_code_of(
      store.write_value("SOFTWARE\\halvorn", "installlocation", {RegistryValueType::string, "b"})));
  auto read = store.read_value("software\\HALVORN", "INSTALLLOCATION");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->data, "b");
  EXPECT_EQ(everything_below(store.root()),
            (std::vector<std::string>{"Software", "Software/Halvorn",
                                      "Software/Halvorn/=InstallLocation"}));
}

TEST_F(RegistryStoreTest, ValueNamesListDefaultAndNamedValues) {
  ASSERT_FALSE(error_code_of(store.write_value("K", "", {RegistryValueType::string, "default"})));
  ASSERT_FALSE(error_code_of(store.write_value("K", "b/c", {RegistryValueType::string, "x"})));
  ASSERT_FALSE(error_code_of(store.write_value("K", "a", {RegistryValueType::string, "x"})));
  ASSERT_FALSE(error_code_of(store.create_key("K\\Sub")));
  // The order here is the byte order of the names, not the write order. The subkey "Sub" is not a
  // value and is absent, and "b/c" comes back with its slash.
  EXPECT_EQ(store.value_names("K"), (std::vector<std::string>{"", "a", "b/c"}));
}

// A key or value name can hold any character but the backslash; none may reach outside the
// store or collide with its own files.
TEST_F(RegistryStoreTest, NoNameEscapesTheStore) {
  // Each entry is one key path. Backslashes split components, so "a\\.\\b" holds a literal "."
  // component, while "a/../../../outside" is a single component containing slashes.
  const char* keys[] = {"..",
                        "..\\..",
                        "..\\..\\..\\outside",
                        ".",
                        "a\\.\\b",
                        "a/../../../outside",
                        "/etc",
                        "=value",
                        ".tmp-123456",
                        "%2E%2E",
                        "a\\..\\..\\..\\outside"};
  const char* names[] = {"..", "../../outside", "/etc/passwd", ".", "", "=", ".tmp-abcdef", "%"};
  for (const char* key : keys) {
    for (const char* name : names) {
      SCOPED_TRACE(std::string(key) + " / " + name);
      // The data is unique for each key and name pair, so reading the right data back shows that
      // no two pairs share a file.
      std::string data = std::string(key) + "|" + name;
      ASSERT_FALSE(error_code_of(store.write_value(key, name, {RegistryValueType::string, data})));
      auto read = store.read_value(key, name);
      ASSERT_TRUE(read);
      EXPECT_EQ(read->data, data);
    }
  }
  // Nothing was made outside the store's own folder, and every value is distinct.
  for (const std::string& entry : everything_below(sandbox.path()))
    EXPECT_TRUE(entry == "store" || entry.rfind("store/HKCU", 0) == 0) << entry;
  // All 11 keys must list all 8 names, so within a key no name was merged with another, and the
  // empty name counts as the default value.
  for (const char* key : keys) EXPECT_EQ(store.value_names(key).size(), std::size(names)) << key;
}

TEST_F(RegistryStoreTest, NamesSurviveTheirFileNameEncoding) {
  // The name with a NUL is built with an explicit length of 6 so that it keeps the bytes after the
  // NUL.
  const std::string names[] = {
      "",          ".",           "..",  ".hidden", "a.b.",
      "x/y",       "100%",        "a=b", "=",       std::string("nul\0in", 6),
      "tab\there", "Ünïcödé 名前"};
  for (const std::string& name : names) {
    std::string encoded = encode_registry_name(name);
    // A slash would split the file name into folders, and "." or ".." would name the folder itself
    // or its parent.
    EXPECT_EQ(encoded.find('/'), std::string::npos) << name;
    EXPECT_NE(encoded, ".");
    EXPECT_NE(encoded, "..");
    EXPECT_EQ(decode_registry_name(encoded), name);
  }
  // Malformed, or a second spelling of a name that has its own ("A", "..", "a.").
  for (const char* bad : {"%", "%4", "%zz", "a/b", ".x", "=x", "%41", "%2E%2E", "a%2E"}) {
    // With each of these rejected, a decodable file name has only one spelling, so two files
    // cannot decode to the same value name.
    EXPECT_FALSE(decode_registry_name(bad)) << bad;
  }
}

TEST_F(RegistryStoreTest, MalformedKeyPathsAreRefused) {
  // Each path has an empty component: a leading, trailing or doubled backslash, or a lone
  // backslash.
  for (const char* key : {"\\Software", "Software\\", "Software\\\\Halvorn", "\\"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(error_code_of(store.write_value(key, "v", {RegistryValueType::string, "x"})),
              std::errc::invalid_argument);
    EXPECT_EQ(error_code_of(store.create_key(key)), std::errc::invalid_argument);
    EXPECT_FALSE(store.read_value(key, "v"));
  }
  // The refusal comes before any folder is made, so not even the first component "Software" is
  // created.
  EXPECT_FALSE(fs::exists(store.root() / "Software"));
}

// A key folder replaced by a link to a folder outside the store must neither be read through nor
// written into.
TEST_F(RegistryStoreTest, LinksPlantedInTheStoreAreNeverFollowed) {
  fs::create_directories(sandbox / "outside");
  ASSERT_FALSE(error_code_of(store.create_key("Software")));
  fs::create_directory_symlink(sandbox / "outside", store.root() / "Software" / "Halvorn");
  { std::ofstream(sandbox / "outside" / "=Planted") << "REG_SZ\nplanted"; }
  EXPECT_FALSE(store.read_value("Software\\Halvorn", "Planted"));
  // The write must fail, and the next line checks that no file was added to the link's target.
  EXPECT_TRUE(error_code_of(
      store.write_value("Software\\Halvorn", "New", {RegistryValueType::string, "x"})));
  EXPECT_EQ(everything_below(sandbox / "outside"), (std::vector<std::string>{"=Planted"}));

  // A value file that is a link is also ignored, even though its target holds text in value form.
  fs::create_symlink(sandbox / "outside" / "=Planted", store.root() / "Software" / "=Linked");
  EXPECT_FALSE(store.read_value("Software", "Linked"));
}

// Files whose content the store cannot read as a value are reported as absent rather than as
// errors.
TEST_F(RegistryStoreTest, FilesThatAreNoValueReadAsAbsent) {
  ASSERT_FALSE(error_code_of(store.create_key("K")));
  std::ofstream(store.root() / "K" / "=NoType") << "just text";
  std::ofstream(store.root() / "K" / "=OtherType") << "REG_DWORD\n1";
  EXPECT_FALSE(store.read_value("K", "NoType"));
  EXPECT_FALSE(store.read_value("K", "OtherType"));
}

// Any file the store makes beside the value while replacing it must be gone after each write,
// leaving only the key folder and the value file.
TEST_F(RegistryStoreTest, RewritingAValueLeavesNoTemporaryFileBehind) {
  for (int i = 0; i < 3; ++i)
    ASSERT_FALSE(
        error_code_of(store.write_value("K", "V", {RegistryValueType::string, std::to_string(i)})));
  EXPECT_EQ(store.read_value("K", "V")->data, "2");
  EXPECT_EQ(everything_below(store.root()), (std::vector<std::string>{"K", "K/=V"}));
}

// A reader running beside a writer sees the old value or the new one, never a mix or nothing.
TEST_F(RegistryStoreTest, ReadersNeverSeeAHalfWrittenValue) {
  const std::string small = "short";
  // 64 KiB makes each write long enough that reads are likely to overlap one.
  const std::string large(64 * 1024, 'L');
  ASSERT_FALSE(error_code_of(store.write_value("K", "V", {RegistryValueType::string, small})));
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; i < 200; ++i)
      store.write_value("K", "V", {RegistryValueType::string, i % 2 ? small : large});
    stop = true;
  });
  int torn = 0;
  // stop is atomic so that the writer's last store is seen by this loop.
  while (!stop) {
    auto read = store.read_value("K", "V");
    // A failed read counts as torn as well, since a value that is briefly missing during a rewrite
    // also breaks the rule.
    if (!read || (read->data != small && read->data != large)) ++torn;
  }
  writer.join();
  EXPECT_EQ(torn, 0);
}

TEST_F(RegistryStoreTest, DeletingAKeyTreeRemovesItAndNothingElse) {
  ASSERT_FALSE(error_code_of(
      store.write_value("Software\\Halvorn\\NyxolLauncher", "", {RegistryValueType::string, "d"})));
  ASSERT_FALSE(error_code_of(store.write_value("Software\\Halvorn\\NyxolLauncher\\Sub", "v",
                                               {RegistryValueType::string, "x"})));
  ASSERT_FALSE(error_code_of(
      store.write_value("Software\\Halvorn\\Other", "v", {RegistryValueType::string, "keep"})));
  fs::create_directories(sandbox / "outside");
  std::ofstream(sandbox / "outside" / "keep.txt") << "keep";
  // A link inside the tree being deleted: the delete must remove the link but not the file it
  // points to.
  fs::create_directory_symlink(sandbox / "outside",
                               store.root() / "Software" / "Halvorn" / "NyxolLauncher" / "link");

  // The lower-case path must still find the key, since key names match without regard to case.
  EXPECT_FALSE(error_code_of(store.delete_key_tree("software\\halvorn\\nyxollauncher")));
  EXPECT_FALSE(store.key_exists("Software\\Halvorn\\NyxolLauncher"));
  EXPECT_EQ(store.read_value("Software\\Halvorn\\Other", "v")->data, "keep");
  EXPECT_TRUE(fs::exists(sandbox / "outside" / "keep.txt"));

  EXPECT_FALSE(error_code_of(store.delete_key_tree("Software\\Halvorn\\NyxolLauncher")))
      << "absent is no error";
  // An empty path would mean the root itself, which is refused, and the store's contents stay.
  EXPECT_EQ(error_code_of(store.delete_key_tree("")), std::errc::operation_not_permitted);
  EXPECT_TRUE(store.key_exists("Software"));
}

TEST_F(RegistryStoreTest, DeletingAValueKeepsItsSiblings) {
  ASSERT_FALSE(error_code_of(store.write_value("K", "A", {RegistryValueType::string, "a"})));
  ASSERT_FALSE(error_code_of(store.write_value("K", "B", {RegistryValueType::string, "b"})));
  // "a" removes "A" without regard to case. Deleting it again, or deleting from a missing key,
  // still reports success.
  EXPECT_FALSE(error_code_of(store.delete_value("K", "a")));
  EXPECT_FALSE(error_code_of(store.delete_value("K", "a")));
  EXPECT_FALSE(error_code_of(store.delete_value("Missing", "a")));
  EXPECT_EQ(store.value_names("K"), (std::vector<std::string>{"B"}));
}

TEST(RegistryStoreLocation, FollowsXdgConfigHomeAndIgnoresARelativeOne) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // Only an absolute XDG_CONFIG_HOME is used. Unset, relative and empty values all fall back to
  // HOME/.config.
  const Case cases[] = {
      {"/cfg", "/home/ana", "/cfg/nyxol-registry/HKCU"},
      {nullptr, "/home/ana", "/home/ana/.config/nyxol-registry/HKCU"},
      {"relative/cfg", "/home/ana", "/home/ana/.config/nyxol-registry/HKCU"},
      {"", "/home/ana", "/home/ana/.config/nyxol-registry/HKCU"},
  };
  std::string saved_xdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  // Kept apart from saved_xdg because an unset variable and an empty one select different cases.
  bool had_xdg = std::getenv("XDG_CONFIG_HOME") != nullptr;
  std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  for (const Case& c : cases) {
    if (c.xdg)
      ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", c.home, 1);
    EXPECT_EQ(RegistryStore::for_current_user().root(), fs::path(c.expected));
  }
  // Restores the environment for the tests that follow, unsetting XDG_CONFIG_HOME if it was unset
  // before.
  if (had_xdg)
    ::setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", saved_home.c_str(), 1);
}

}  // namespace
}  // namespace nyxol::posix
