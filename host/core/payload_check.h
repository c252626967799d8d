// The payload file checked on disk before it is started: a damaged setup, a disk that gave other
// bytes back, or a file changed between writing and starting must start nothing.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace nyxol::core {

// Reads the file once, streamed, and compares its SHA-256 with `expected_sha256` (64 lower-case
// hex digits, as the build embeds it). Any other digest, or a file that cannot be read, is the
// error, in words for the support log.
Status check_payload_file(platform::Platform& platform, const std::string& path,
                          std::string_view expected_sha256);

// The same for a file already open: read from where it stands (its start, when just opened) to
// its end, through the handle that then holds it until the start.
Status check_held_payload(platform::ReadableFile& file, std::string_view expected_sha256);

}  // namespace nyxol::core
