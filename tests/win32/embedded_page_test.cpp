// The real page as the Windows executable carries it: every file decodes with the executable's
// own Brotli decoder, which has no built-in dictionary, back to the size the build recorded.
#include <gtest/gtest.h>

#include "assets/page/embedded_page.h"
#include "shell/page_server.h"

namespace nyxol::shell {
namespace {

TEST(EmbeddedPageTest, EveryFileDecodesWithTheDictionaryFreeDecoder) {
  const auto files = assets::page_files();
  ASSERT_FALSE(files.empty());
  const PageServer server(files, "n0nce");
  for (const assets::EmbeddedFile& file : files) {
    SCOPED_TRACE(std::string(file.path));
    const PageResponse response = server.serve(file.path);
    EXPECT_EQ(response.status, 200) << response.body;
    // The document's nonce placeholder is replaced, which changes its length.
    if (file.path != "/setup.html") {
      EXPECT_EQ(response.body.size(), file.size);
    }
  }
}

}  // namespace
}  // namespace nyxol::shell
