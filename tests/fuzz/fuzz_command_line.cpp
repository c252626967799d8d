// The setup's own command line: the raw UTF-16 line (any code units, unpaired surrogates and
// quotes included) through read_arg_tail, then the tail through scan_switches and
// build_installer_args. Beyond not crashing:
//   - the tail is a suffix of the line in UTF-8 and starts with no whitespace;
//   - a switch is found only when its word is there, before any stopping word;
//   - installer_args holds "/S", never "/P" before its "/D=" part, ends with the tail's "/D="
//     part when the tail has one outside "/ARGS", and reads back as itself.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "core/command_line.h"
#include "fuzz_check.h"

namespace {

using namespace nyxol;

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0, start = 0;
  bool in_word = false;
  while (i < text.size()) {
    const DecodedChar d = decode_utf8(text, i);
    const bool space = is_white_space(d.code_point);
    if (space && in_word) words.push_back(text.substr(start, i - start));
    if (!space && !in_word) start = i;
    in_word = !space;
    i += d.length;
  }
  if (in_word) words.push_back(text.substr(start));
  return words;
}

bool stops(std::string_view word) { return word == "/ARGS" || word.starts_with("/D="); }

// The words a scan looks at: those before the first stopping word.
std::vector<std::string_view> scanned_words(std::string_view text) {
  std::vector<std::string_view> scanned;
  for (std::string_view word : words_of(text)) {
    if (stops(word)) break;
    scanned.push_back(word);
  }
  return scanned;
}

bool has_word(const std::vector<std::string_view>& words, std::string_view wanted) {
  for (std::string_view word : words) {
    if (word == wanted) return true;
  }
  return false;
}

void check_tail(std::string_view tail) {
  const core::Switches switches = core::scan_switches(tail);
  const std::vector<std::string_view> scanned = scanned_words(tail);
  FUZZ_CHECK(switches.silent == has_word(scanned, "/S"), "S follows the word /S before a stop");
  FUZZ_CHECK(switches.p == has_word(scanned, "/P"), "P follows the word /P before a stop");
  FUZZ_CHECK(switches.update == has_word(scanned, "/UPDATE"), "UPDATE follows its word");

  const std::string args = core::build_installer_args(tail);
  const std::vector<std::string_view> listed = scanned_words(args);
  FUZZ_CHECK(has_word(listed, "/S"), "installer_args always holds /S");
  FUZZ_CHECK(!has_word(listed, "/P"), "installer_args never holds /P");
  FUZZ_CHECK(listed.size() ==
                 scanned.size() + (has_word(scanned, "/S") || has_word(scanned, "/P") ? 0 : 1),
             "every scanned word is kept, and /S is added only when missing");
  if (!switches.silent && !switches.p) {
    FUZZ_CHECK(args.starts_with("/S"), "an added /S comes first");
  }

  // A "/D=" word that stops the scan is passed on to the end of the line, byte for byte.
  const std::string_view trimmed = trim_start(tail);
  const std::vector<std::string_view> all = words_of(trimmed);
  if (all.size() > scanned.size() && all[scanned.size()].starts_with("/D=")) {
    const std::size_t at = static_cast<std::size_t>(all[scanned.size()].data() - trimmed.data());
    FUZZ_CHECK(args.ends_with(trimmed.substr(at)), "the folder part is passed on unchanged");
  }
  FUZZ_CHECK(core::build_installer_args(args) == args, "installer_args reads back as itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte chooses the form: the raw UTF-16 command line, or a UTF-8 tail as such.
  if (size == 0) return 0;
  if (data[0] & 1) {
    std::u16string line;
    for (std::size_t i = 1; i + 1 < size; i += 2) {
      line.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    const std::string tail = core::read_arg_tail(line);
    const std::string utf8 = utf16_to_utf8(line);
    FUZZ_CHECK(std::string_view(utf8).ends_with(tail), "the tail is the end of the line");
    FUZZ_CHECK(trim_start(tail).size() == tail.size(), "the tail starts with no whitespace");
    check_tail(tail);
  } else {
    check_tail(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  }
  return 0;
}
