// Readable names for the cases of parameterised tests, so that ctest lists "Texts/.../3_S_D_x"
// instead of a dump of the case's bytes.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace nyxol::testing {

// The case's number (which keeps names unique) and its text, with every run of characters that
// a test name cannot hold written as one underscore.
inline std::string case_name(std::size_t index, std::string_view text) {
  std::string name = std::to_string(index);
  bool gap = true;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (gap) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P, from the case's field `text`.
struct CaseNameFromText {
  template <class Info>
  std::string operator()(const Info& info) const {
    return case_name(info.index, info.param.text);
  }
};

}  // namespace nyxol::testing
