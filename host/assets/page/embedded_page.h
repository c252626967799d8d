// The page's files as the build embeds them: each one Brotli-compressed, looked up by its path
// below the page root ("/setup.html", "/assets/index-….js"). The bytes live in read-only data of
// the executable for the whole process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace nyxol::assets {

struct EmbeddedFile {
  std::string_view path;                 // begins with "/"
  std::span<const std::uint8_t> brotli;  // the compressed bytes
  std::size_t size;                      // the size once decompressed
};

// Every file of the embedded page, sorted by path. Defined by the generated source of the page
// library the executable links (the real page, or a test page in test builds).
std::span<const EmbeddedFile> page_files();

}  // namespace nyxol::assets
