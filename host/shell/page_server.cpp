/*
 * Serves embedded, Brotli-compressed page files by exact path: serve strips any query or fragment,
 * finds the file, decompresses it to its recorded size, and answers 200 with a media type chosen
 * by extension, 404 for an unknown path or 500 for a file that does not decode. Every response,
 * errors included, carries the policy built once in the constructor from the style nonce, and HTML
 * bodies get that nonce in place of the placeholder. make_style_nonce supplies the per-process
 * nonce the server is built with.
 */
#include "shell/page_server.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>

#include "shell/content_policy.h"

namespace nyxol::shell {

namespace {

struct MediaType {
  std::string_view extension;
  std::string_view type;
};

constexpr std::array media_types{
    MediaType{".html", "text/html"},        MediaType{".js", "text/javascript"},
    MediaType{".css", "text/css"},          MediaType{".woff2", "font/woff2"},
    MediaType{".webp", "image/webp"},       MediaType{".png", "image/png"},
    MediaType{".ico", "image/x-icon"},      MediaType{".svg", "image/svg+xml"},
    MediaType{".json", "application/json"},
};

std::string_view without_query(std::string_view path) {
  // find returns npos when a character is absent, so min picks whichever of '?' or '#' comes
  // first, and substr with npos keeps the whole path.
  return path.substr(0, std::min(path.find('?'), path.find('#')));
}

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::optional<std::string> decompress(const assets::EmbeddedFile& file) {
  // The output buffer is exactly the recorded size, and a decoded length of any other size counts
  // as a damaged file.
  std::string out(file.size, '\0');
  size_t decoded = out.size();
  auto* target = reinterpret_cast<std::uint8_t*>(out.data());
  if (BrotliDecoderDecompress(file.brotli.size(), file.brotli.data(), &decoded, target) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != file.size) {
    return std::nullopt;
  }
  return out;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // Searching resumes after the inserted text, so a replacement that itself contains `from` is not
  // replaced again.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

PageResponse plain(int status, std::string body, const std::string& policy) {
  return {status, "text/plain", policy, std::move(body)};
}

}  // namespace

std::string_view media_type_for(std::string_view path) {
  for (const auto& entry : media_types) {
    if (ends_with(path, entry.extension)) return entry.type;
  }
  return "application/octet-stream";
}

std::string make_style_nonce() {
  static constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::random_device random;
  std::array<std::uint8_t, 18> bytes{};  // 16 random bytes, padded to a multiple of three
  // random() yields an unsigned int; only its low byte is kept for each of the 16 bytes.
  for (std::size_t i = 0; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(random());
  std::string nonce;
  // Six 24-bit groups give 24 characters; base64 of 16 bytes keeps the first 22 and marks the two
  // missing bytes with "==".
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) nonce += alphabet[(group >> shift) & 63];
  }
  nonce.resize(22);  // 16 bytes are 22 significant characters; the rest was padding
  return nonce + "==";
}

PageServer::PageServer(std::span<const assets::EmbeddedFile> files, std::string style_nonce)
    : files_(files),
      style_nonce_(std::move(style_nonce)),
      content_policy_(shell::content_policy(style_nonce_)) {}

const assets::EmbeddedFile* PageServer::find(std::string_view path) const {
  auto match = std::find_if(files_.begin(), files_.end(),
                            [&](const assets::EmbeddedFile& file) { return file.path == path; });
  return match == files_.end() ? nullptr : &*match;
}

PageResponse PageServer::serve(std::string_view request_path) const {
  const std::string_view path = without_query(request_path);
  const assets::EmbeddedFile* file = find(path);
  if (!file) return plain(404, "Not found", content_policy_);
  auto body = decompress(*file);
  if (!body) return plain(500, "Damaged embedded file", content_policy_);
  const std::string_view type = media_type_for(path);
  if (type == "text/html") replace_all(*body, style_nonce_placeholder, style_nonce_);
  return {200, std::string(type), content_policy_, std::move(*body)};
}

}  // namespace nyxol::shell
