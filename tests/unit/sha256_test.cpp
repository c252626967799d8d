// The digest the setup checks its payload file with agrees with the standard's examples, however
// the bytes arrive, with the portable rounds and with the processor's own (where it has them).
#include "core/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace nyxol::core {
namespace {

std::span<const std::byte> bytes_of(const std::string& text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

TEST(Sha256, KnownDigestsInPiecesOfEverySize) {
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the padding needs a second block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sha256_hex(bytes_of(c.input)), c.digest) << c.input.size() << " bytes at once";
    for (const Sha256::Rounds rounds : {Sha256::Rounds::portable, Sha256::Rounds::fastest}) {
      for (const std::size_t piece : {1u, 63u, 64u, 65u, 4096u}) {
        if (c.input.size() > 100000 && piece < 64) continue;
        Sha256 hash(rounds);
        const auto all = bytes_of(c.input);
        for (std::size_t at = 0; at < all.size(); at += piece)
          hash.update(all.subspan(at, std::min(piece, all.size() - at)));
        EXPECT_EQ(to_hex(hash.finish()), c.digest)
            << c.input.size() << " bytes by " << piece
            << (rounds == Sha256::Rounds::portable ? ", portable" : ", fastest");
      }
    }
  }
}

}  // namespace
}  // namespace nyxol::core
