/*
 * Repeats `write_some` until the span is empty. An interrupted attempt is repeated, while a
 * failure or a zero-byte write becomes an Error. Each partial write advances the span by the count
 * it took.
 */
#include "core/write_all.h"

#include <algorithm>

namespace nyxol::core {

Status write_all(platform::WritableFile& file, std::span<const std::byte> bytes) {
  using Kind = platform::WriteOutcome::Kind;
  while (!bytes.empty()) {
    const platform::WriteOutcome outcome = file.write_some(bytes);
    if (outcome.kind == Kind::interrupted) continue;
    if (outcome.kind == Kind::failed) return Error{outcome.error};
    if (outcome.bytes_written == 0) return Error{"the write accepted no bytes"};
    // The `min` keeps `subspan` within range even if a backend reports more bytes than it was
    // given.
    bytes = bytes.subspan(std::min(outcome.bytes_written, bytes.size()));
  }
  return success();
}

}  // namespace nyxol::core
