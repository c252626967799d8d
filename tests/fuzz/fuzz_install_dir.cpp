// The install-folder check under both rule sets, and the path steps the folder picker takes from
// a checked folder. Beyond not crashing:
//   - a refusal is always one of the four known codes;
//   - an accepted folder is trimmed, within the length limit, absolute, free of forbidden
//     characters, and accepted again unchanged (the check does not depend on surrounding blanks);
//   - walking up from an accepted folder with parent_path ends, each step shorter than the last;
//   - no part of an accepted Windows folder is made of dots and blanks alone but "." (Windows
//     would trim such a part away, and the folder would be another);
//   - the product name appended to an accepted folder is its last component.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text.h"
#include "core/install_dir_check.h"
#include "core/paths.h"
#include "core/product.h"
#include "fuzz_check.h"

namespace {

using namespace nyxol;
using platform::OsFamily;

bool is_known_code(std::string_view code) {
  return code == "too_long" || code == "bad_name" || code == "not_absolute" || code == "drive_root";
}

void check(OsFamily rules, std::string_view text) {
  const auto checked = core::validate_install_dir(rules, text);
  if (!checked) {
    FUZZ_CHECK(is_known_code(checked.error().code), "a refusal is one of the four codes");
    return;
  }
  const std::string& folder = *checked;
  FUZZ_CHECK(trim(folder) == folder, "an accepted folder is trimmed");
  FUZZ_CHECK(folder.size() <= 180, "an accepted folder is within the limit");
  FUZZ_CHECK(folder.find_first_of("\"*<>?|") == std::string::npos, "no forbidden character");
  FUZZ_CHECK(core::path_root(rules, folder).absolute, "an accepted folder is absolute");
  if (rules == OsFamily::posix) FUZZ_CHECK(folder.starts_with('/'), "a POSIX folder starts at /");

  if (rules == OsFamily::windows) {
    for (const std::string_view part : core::path_components(rules, folder)) {
      FUZZ_CHECK(part == "." || !core::is_dots_and_blanks(part), "no part of dots and blanks");
    }
  }

  const auto again = core::validate_install_dir(rules, folder);
  FUZZ_CHECK(again && *again == folder, "an accepted folder is accepted again unchanged");

  std::string current = folder;
  for (std::size_t steps = 0;; ++steps) {
    FUZZ_CHECK(steps <= folder.size(), "walking up a folder ends");
    const std::optional<std::string> parent = core::parent_path(rules, current);
    if (!parent) break;
    FUZZ_CHECK(parent->size() < current.size(), "a parent is shorter than its child");
    current = *parent;
  }

  const std::string joined = core::join_path(rules, folder, core::product_name);
  FUZZ_CHECK(core::last_component(rules, joined) == core::product_name,
             "the appended name is the last component");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check(OsFamily::windows, text);
  check(OsFamily::posix, text);
  return 0;
}
