// The Linux registry store's names: any key path and value name, encoded into file names and
// written through the store itself. Beyond not crashing:
//   - an encoded name is one plain file name component (no slash, never "." or "..", never a
//     value file's or a temporary file's mark) and decodes back to the name;
//   - a file name decodes only when it is the one encoding of its name, so no two files can
//     stand for the same name;
//   - whatever the key and name, writing a value creates nothing outside the store's root, and
//     reading it back gives the value written.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/posix/registry_store.h"

namespace {

using namespace nyxol;
namespace fs = std::filesystem;

// One scratch folder for the whole fuzzing run: "<scratch>/HKCU" is the store's root, and
// nothing else may ever appear in <scratch>.
const fs::path& scratch() {
  static const fs::path folder = [] {
    // In memory where there is a tmpfs: every value write is synced, which a disk makes slow.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? "/dev/shm" : fs::temp_directory_path();
    std::string pattern = (base / "registry-fuzz-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(scratch(), ec);
    });
    return fs::path(pattern);
  }();
  return folder;
}

void check_component(std::string_view name) {
  const std::string encoded = posix::encode_registry_name(name);
  FUZZ_CHECK(encoded.find('/') == std::string::npos, "an encoded name holds no slash");
  FUZZ_CHECK(encoded.find('\0') == std::string::npos, "an encoded name holds no NUL");
  FUZZ_CHECK(encoded != "." && encoded != "..", "an encoded name is never . or ..");
  FUZZ_CHECK(!encoded.starts_with('=') && !encoded.starts_with(".tmp-"),
             "an encoded name never looks like a value or temporary file");
  FUZZ_CHECK(name.empty() == encoded.empty(), "only the empty name encodes as nothing");
  const std::optional<std::string> decoded = posix::decode_registry_name(encoded);
  FUZZ_CHECK(decoded && *decoded == name, "an encoded name decodes back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader input(data, size);
  const std::string key(input.text_until('\n'));
  const std::string name(input.text_until('\n'));
  const std::string file_name(input.rest());

  check_component(name);
  for (std::size_t start = 0; start <= key.size();) {
    const std::size_t end = std::min(key.find('\\', start), key.size());
    check_component(std::string_view(key).substr(start, end - start));
    start = end + 1;
  }
  if (const std::optional<std::string> decoded = posix::decode_registry_name(file_name)) {
    FUZZ_CHECK(posix::encode_registry_name(*decoded) == file_name,
               "a file name decodes only when it is the encoding of its name");
  }

  const posix::RegistryStore store(scratch() / "HKCU");
  const posix::RegistryValue value{posix::RegistryValueType::string, file_name};
  const std::error_code written = posix::error_code_of(store.write_value(key, name, value));
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch())) {
    FUZZ_CHECK(entry.path().filename() == "HKCU", "nothing is written beside the store's root");
  }
  if (!written) {
    const std::optional<posix::RegistryValue> read = store.read_value(key, name);
    FUZZ_CHECK(read && read->data == file_name, "a written value reads back");
  }
  std::error_code ec;
  fs::remove_all(scratch() / "HKCU", ec);
  return 0;
}
