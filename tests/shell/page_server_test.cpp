// The embedded page as the web view receives it: bodies, media types, the policy, the nonce.
#include "shell/page_server.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace nyxol::shell {
namespace {

// Compresses at Brotli's top quality, 11. size goes in as the buffer's capacity (the worst-case
// bound plus slack) and comes back as the number of bytes written, which resize keeps.
std::vector<std::uint8_t> compress(const std::string& text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(11, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

// A small page of every kind of file the real one carries, compressed as the build does.
class PageServerTest : public ::testing::Test {
 protected:
  struct Source {
    std::string path, text;
  };
  // The page document holds two nonce placeholders, so replacing every occurrence is tested. The
  // font source is built with an explicit length of 6, so its zero byte and the byte after it stay
  // in the string.
  const std::vector<Source> sources{
      {"/setup.html",
       "<style nonce=\"__SETUP_STYLE_NONCE__\">html{}</style><style "
       "nonce=\"__SETUP_STYLE_NONCE__\"></style>"},
      {"/assets/index-a1.js", "console.log(1)"},
      {"/assets/index-b2.css", "body{}"},
      {"/assets/onest-latin.woff2", std::string("wOF2\0\1", 6)},
      {"/assets/logo-mark.webp", "RIFF"},
      {"/favicon.png", "\x89PNG"},
      {"/favicon.ico", "ico"},
      {"/assets/mark.svg", "<svg/>"},
      {"/manifest.json", "{}"},
      {"/assets/data.bin", "raw"},
  };
  std::vector<std::vector<std::uint8_t>> compressed;
  std::vector<assets::EmbeddedFile> files;

  void SetUp() override {
    // Reserving first means no element of compressed moves while files is filled from
    // compressed.back(); the third field of each entry is the uncompressed size.
    compressed.reserve(sources.size());
    for (const auto& source : sources) {
      compressed.push_back(compress(source.text));
      files.push_back({source.path, compressed.back(), source.text.size()});
    }
  }
};

// The media type follows the file's extension, and an extension the server does not know, such as
// .bin, falls back to application/octet-stream. The expected body is the source text of the same
// path.
TEST_F(PageServerTest, ServesEveryFileDecompressedWithItsMediaType) {
  const struct {
    const char* path;
    const char* media_type;
  } cases[] = {
      {"/assets/index-a1.js", "text/javascript"},
      {"/assets/index-b2.css", "text/css"},
      {"/assets/onest-latin.woff2", "font/woff2"},
      {"/assets/logo-mark.webp", "image/webp"},
      {"/favicon.png", "image/png"},
      {"/favicon.ico", "image/x-icon"},
      {"/assets/mark.svg", "image/svg+xml"},
      {"/manifest.json", "application/json"},
      {"/assets/data.bin", "application/octet-stream"},
  };
  PageServer server(files, "n0nce");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    PageResponse response = server.serve(c.path);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.media_type, c.media_type);
    std::string expected;
    for (const auto& source : sources) {
      if (source.path == c.path) expected = source.text;
    }
    EXPECT_EQ(response.body, expected);
    EXPECT_EQ(response.content_policy, server.content_policy());
  }
}

// The nonce goes into both placeholders of the page, and into style-src as 'nonce-' followed by
// its value.
TEST_F(PageServerTest, PageDocumentGetsTheNonceInEveryPlaceholderAndThePolicy) {
  PageServer server(files, "Zm9vYmFy");
  PageResponse response = server.serve("/setup.html");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.media_type, "text/html");
  EXPECT_EQ(response.body,
            "<style nonce=\"Zm9vYmFy\">html{}</style><style nonce=\"Zm9vYmFy\"></style>");
  EXPECT_EQ(response.content_policy,
            "default-src 'self'; script-src 'self'; "
            "style-src 'self' 'unsafe-inline' 'nonce-Zm9vYmFy'; font-src 'self' data:; "
            "img-src 'self' data: blob:; "
            "connect-src 'self' nyxol-ipc: http://nyxol-ipc.localhost; object-src 'none'; "
            "base-uri 'self'; form-action 'none'; frame-ancestors 'none'");
}

// Text from ? or # onward is left out when the file is looked up.
TEST_F(PageServerTest, QueryAndFragmentDoNotChangeTheFile) {
  PageServer server(files, "n");
  EXPECT_EQ(server.serve("/assets/index-b2.css?v=3").body, "body{}");
  EXPECT_EQ(server.serve("/setup.html#/update").status, 200);
}

// Lookup is exact: no index page for "/", no path without its leading slash, no case folding, no
// resolving of .., and no trailing slash.
TEST_F(PageServerTest, AnythingNotEmbeddedIsNotFoundAndStillCarriesThePolicy) {
  PageServer server(files, "n");
  for (const char* path : {"/", "", "/nothing.js", "/assets/", "setup.html", "/SETUP.HTML",
                           "/assets/../setup.html", "/assets/index-a1.js/"}) {
    SCOPED_TRACE(path);
    PageResponse response = server.serve(path);
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.content_policy, server.content_policy());
  }
}

// Half of the compressed bytes cannot be decompressed, so the answer is a 500 rather than a
// cut-off script.
TEST_F(PageServerTest, DamagedCompressedFileIsAServerErrorNotGarbage) {
  std::vector<std::uint8_t> broken = compressed[1];
  broken.resize(broken.size() / 2);
  const assets::EmbeddedFile damaged[] = {{"/assets/index-a1.js", broken, sources[1].text.size()}};
  PageServer server(damaged, "n");
  EXPECT_EQ(server.serve("/assets/index-a1.js").status, 500);
}

// 24 base64 characters encode 18 bytes, and only the base64 alphabet with = may appear. Eight
// calls must give eight different values.
TEST(StyleNonce, FreshForEachProcessAndUsableInAPolicy) {
  std::set<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    const std::string nonce = make_style_nonce();
    EXPECT_EQ(nonce.size(), 24u);
    EXPECT_EQ(nonce.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos)
        << nonce;
    seen.insert(nonce);
  }
  EXPECT_EQ(seen.size(), 8u);
}

}  // namespace
}  // namespace nyxol::shell
