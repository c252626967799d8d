// The switches of the installer, read from its argument text by the rules of an NSIS installer, so
// that the setup drives the Linux and the Windows installer with the same text:
//   * words are separated by blanks; a word that begins with a double quote runs to the next one;
//   * "/S" (exact case) makes the run silent;
//   * "/NODESKTOP", "/NOSTARTMENU" and "/UPDATE" are matched without regard to case;
//   * " /D=" ends the scan: everything after it, blanks included, is the install folder;
//   * any other word is ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nyxol::payload {

struct PayloadOptions {
  bool silent = false;
  bool no_desktop = false;
  bool no_start_menu = false;
  bool update = false;
  // The "/D=" folder exactly as given; absent when there was none or it was empty.
  std::optional<std::string> install_dir;
};

PayloadOptions parse_payload_options(std::string_view argument_text);

}  // namespace nyxol::payload
