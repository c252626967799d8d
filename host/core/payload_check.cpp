/*
 * Verifies a payload file by streaming it through SHA-256 in fixed chunks and comparing the hex
 * digest as text. check_payload_file only opens the file through the platform and passes the
 * handle on to check_held_payload.
 */
#include "core/payload_check.h"

#include <vector>

#include "core/sha256.h"

namespace nyxol::core {

namespace {

// Large enough that the system's read, not the call, sets the pace; small next to the payload.
constexpr std::size_t read_chunk = 256 * 1024;

}  // namespace

Status check_payload_file(platform::Platform& platform, const std::string& path,
                          std::string_view expected_sha256) {
  auto file = platform.hold_file(path);
  if (!file) return Error{"the payload file could not be read back: " + file.error().message};
  return check_held_payload(**file, expected_sha256);
}

Status check_held_payload(platform::ReadableFile& file, std::string_view expected_sha256) {
  Sha256 hash;
  std::vector<std::byte> buffer(read_chunk);
  while (true) {
    const Result<std::size_t> read = file.read_some(buffer);
    if (!read) return Error{"the payload file could not be read back: " + read.error().message};
    // A read of zero bytes marks the end. Only the bytes actually read are hashed, so a short last
    // chunk counts exactly.
    if (*read == 0) break;
    hash.update(std::span(buffer).first(*read));
  }
  const std::string actual = to_hex(hash.finish());
  // This is a plain string comparison, so an expected digest written in upper case never matches.
  if (actual != expected_sha256) {
    return Error{"the payload file on disk has SHA-256 " + actual + ", the setup carries " +
                 std::string(expected_sha256)};
  }
  return success();
}

}  // namespace nyxol::core
