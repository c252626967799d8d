// Serves the embedded page from memory: a path in, a complete response out. Every response
// carries the page's content-security policy; the page document gets this process's style nonce
// in place of its placeholder. Nothing is read from disk or the network.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "assets/page/embedded_page.h"

namespace nyxol::shell {

// The text in setup.html's inline <style nonce="…"> that is replaced by the nonce.
inline constexpr std::string_view style_nonce_placeholder = "__SETUP_STYLE_NONCE__";

struct PageResponse {
  int status = 200;
  std::string media_type;
  std::string content_policy;
  std::string body;
};

class PageServer {
 public:
  PageServer(std::span<const assets::EmbeddedFile> files, std::string style_nonce);

  // `path` is the request path below the page root, beginning with "/"; a query or fragment is
  // ignored. A path that is not embedded answers 404.
  PageResponse serve(std::string_view path) const;

  const std::string& content_policy() const { return content_policy_; }

 private:
  const assets::EmbeddedFile* find(std::string_view path) const;

  std::span<const assets::EmbeddedFile> files_;
  std::string style_nonce_;
  std::string content_policy_;
};

// The media type for a file name, by its extension ("application/octet-stream" when unknown).
std::string_view media_type_for(std::string_view path);

// A fresh nonce for this process: 16 random bytes in base64.
std::string make_style_nonce();

}  // namespace nyxol::shell
