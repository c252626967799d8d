// SHA-256 (FIPS 180-4), streamed: the setup checks the payload file it wrote against the digest
// the build took of the same bytes, without holding the file in memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace nyxol::core {

class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;
  // The x86 SHA extensions are several times faster than the portable rounds, so that checking
  // the payload costs little next to writing it; they are used wherever the processor has them.
  enum class Rounds { fastest, portable };

  explicit Sha256(Rounds rounds = Rounds::fastest);

  void update(std::span<const std::byte> bytes);
  // The digest of everything given so far; the object is spent afterwards.
  Digest finish();

 private:
  using Compress = void (*)(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count);

  Compress compress_;
  std::array<std::uint32_t, 8> state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<std::uint8_t, 64> pending_{};
  std::size_t pending_size_ = 0;
  std::uint64_t total_bytes_ = 0;
};

// Lower-case hexadecimal, 64 digits: the form the build embeds and the log shows.
std::string to_hex(const Sha256::Digest& digest);

std::string sha256_hex(std::span<const std::byte> bytes);

}  // namespace nyxol::core
