#include "payload_options.h"

#include <algorithm>
#include <cctype>

namespace nyxol::payload {
namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::toupper(x) == std::toupper(y);
         });
}

void apply_switch(std::string_view word, PayloadOptions& options) {
  if (word == "/S") options.silent = true;
  if (equals_ignoring_case(word, "/NODESKTOP")) options.no_desktop = true;
  if (equals_ignoring_case(word, "/NOSTARTMENU")) options.no_start_menu = true;
  if (equals_ignoring_case(word, "/UPDATE")) options.update = true;
}

}  // namespace

PayloadOptions parse_payload_options(std::string_view argument_text) {
  PayloadOptions options;
  // An installer sees its parameters after its own path and a blank; " /D=" is only a folder
  // switch when a blank comes right before it, so the text is scanned with that blank in front.
  const std::string text = " " + std::string(argument_text);
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size()) break;
    char word_end = ' ';
    if (text[at] == '"') {
      word_end = '"';
      ++at;
    }
    if (text.compare(at - 1, 4, " /D=") == 0) {
      std::string folder = text.substr(at + 3);
      if (!folder.empty()) options.install_dir = std::move(folder);
      break;
    }
    const size_t stop = std::min(text.find(word_end, at), text.size());
    apply_switch(std::string_view(text).substr(at, stop - at), options);
    at = stop + 1;
  }
  return options;
}

}  // namespace nyxol::payload
