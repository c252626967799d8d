/*
 * Computes SHA-256 incrementally. update gathers input into 64-byte blocks and hands whole blocks
 * to a compression function chosen once in the constructor: either the portable rounds or the x86
 * SHA-extension rounds, which share the round constants and the eight-word state layout. finish
 * feeds the padding and bit length through update itself, then reads the state out big-endian.
 */
#include "core/sha256.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace nyxol::core {

namespace {

constexpr std::array<std::uint32_t, 64> round_constants{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

std::uint32_t load_big_endian(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void compress_one_portable(std::uint32_t* state, const std::uint8_t* block) {
  std::array<std::uint32_t, 64> w;
  for (int i = 0; i < 16; ++i) w[i] = load_big_endian(block + 4 * i);
  // Expands the 16 block words into a 64-word schedule, one word per round.
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t s1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    const std::uint32_t choice = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + s1 + choice + round_constants[i] + w[i];
    const std::uint32_t s0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t t2 = s0 + majority;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The block's result is added onto the state, not stored over it, so each block chains onto all
  // the earlier ones.
  const std::array<std::uint32_t, 8> rounds{a, b, c, d, e, f, g, h};
  for (int i = 0; i < 8; ++i) state[i] += rounds[i];
}

void compress_portable(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
  // A count of zero leaves the state untouched; update relies on this for input shorter than a
  // block.
  for (; count > 0; --count, blocks += 64) compress_one_portable(state, blocks);
}

#if defined(__x86_64__)
// The SHA extensions keep the state as two halves, ABEF and CDGH, and take four rounds' message
// words with their constants at a time (two per instruction).
__attribute__((target("sha,sse4.1,ssse3"))) void compress_sha_extensions(std::uint32_t* state,
                                                                         const std::uint8_t* blocks,
                                                                         std::size_t count) {
  // A mask for _mm_shuffle_epi8 that gives each loaded word the same big-endian reading
  // load_big_endian gives the portable path.
  const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
  // The state arrives as a to h in lane order; these shuffles rebuild it as the ABEF and CDGH
  // halves that the round instructions take.
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

  for (; count > 0; --count, blocks += 64) {
    const __m128i abef_before = abef;
    const __m128i cdgh_before = cdgh;
    __m128i words[16];
    for (int i = 0; i < 16; ++i) {
      // The first four groups are the block's own sixteen words; each later group is derived from
      // the four groups before it.
      if (i < 4) {
        words[i] = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)), byte_swap);
      } else {
        // W[t-16] + s0(W[t-15]), then + W[t-7], then + s1(W[t-2]), four words at a time.
        __m128i next = _mm_sha256msg1_epu32(words[i - 4], words[i - 3]);
        next = _mm_add_epi32(next, _mm_alignr_epi8(words[i - 1], words[i - 2], 4));
        words[i] = _mm_sha256msg2_epu32(next, words[i - 1]);
      }
      __m128i message = _mm_add_epi32(
          words[i], _mm_loadu_si128(reinterpret_cast<const __m128i*>(&round_constants[4 * i])));
      // Each call does two rounds and returns the new ABEF half, while the old ABEF becomes the
      // new CDGH. Passing the halves crosswise therefore leaves both names correct after the pair
      // of calls.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
      message = _mm_shuffle_epi32(message, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
    }
    // This is the same chaining as the portable path: the block's result is added to the state it
    // started from.
    abef = _mm_add_epi32(abef, abef_before);
    cdgh = _mm_add_epi32(cdgh, cdgh_before);
  }

  // Undoes the opening rearrangement, so state holds a to h in order again.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

// All three features are needed because compress_sha_extensions is compiled for them. Any failed
// CPUID query means the portable rounds are used.
bool has_sha_extensions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool ssse3_and_sse41 = (c & bit_SSSE3) && (c & bit_SSE4_1);
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return ssse3_and_sse41 && (b & bit_SHA);
}
#endif

}  // namespace

Sha256::Sha256(Rounds rounds) : compress_(compress_portable) {
#if defined(__x86_64__)
  // Probed once per process. Rounds::portable keeps the portable rounds even where the extensions
  // exist, and other architectures always use the portable rounds.
  static const bool sha_extensions = has_sha_extensions();
  if (rounds == Rounds::fastest && sha_extensions) compress_ = compress_sha_extensions;
#else
  (void)rounds;
#endif
}

void Sha256::update(std::span<const std::byte> bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t size = bytes.size();
  total_bytes_ += size;
  // Example: with 10 bytes pending and 100 given, 54 complete the buffered block, which is then
  // compressed, and the remaining 46 are buffered.
  if (pending_size_ > 0) {
    const std::size_t taken = std::min(size, pending_.size() - pending_size_);
    std::memcpy(pending_.data() + pending_size_, data, taken);
    pending_size_ += taken;
    data += taken;
    size -= taken;
    if (pending_size_ < pending_.size()) return;
    compress_(state_.data(), pending_.data(), 1);
    pending_size_ = 0;
  }
  // Whole blocks straight from the caller's bytes: no copy on the long path.
  const std::size_t blocks = size / 64;
  compress_(state_.data(), data, blocks);
  data += 64 * blocks;
  size -= 64 * blocks;
  std::memcpy(pending_.data(), data, size);
  pending_size_ = size;
}

Sha256::Digest Sha256::finish() {
  // Taken before the padding goes through update, because update also adds the padding to
  // total_bytes_.
  const std::uint64_t bit_length = total_bytes_ * 8;
  std::array<std::uint8_t, 72> padding{0x80};
  // Pads so that the length ends exactly on a block boundary. Example: 10 pending bytes get 46
  // padding bytes, 56 in all, and the 8 length bytes finish the block; 60 pending bytes get 60,
  // which spills into a second block.
  const std::size_t padding_size = (pending_size_ < 56 ? 56 : 120) - pending_size_;
  update(std::as_bytes(std::span(padding).first(padding_size)));
  std::array<std::uint8_t, 8> length;
  for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bit_length >> (56 - 8 * i));
  update(std::as_bytes(std::span(length)));
  Digest digest;
  // Each state word written big-endian gives the 32 digest bytes.
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 4; ++j)
      digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
  }
  return digest;
}

std::string to_hex(const Sha256::Digest& digest) {
  constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * digest.size());
  for (const std::uint8_t byte : digest) {
    text += digits[byte >> 4];
    text += digits[byte & 0xf];
  }
  return text;
}

std::string sha256_hex(std::span<const std::byte> bytes) {
  Sha256 hash;
  hash.update(bytes);
  return to_hex(hash.finish());
}

}  // namespace nyxol::core
