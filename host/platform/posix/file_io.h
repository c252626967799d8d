// Small file primitives on file descriptors, shared by the registry store and the payload file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/posix/system_status.h"

namespace nyxol::posix {

// Writes every byte to `fd`. A write the system interrupts is repeated; a write that accepts
// no bytes is an error (ENOSPC stands in when the system gives no reason).
SystemStatus write_all(int fd, std::string_view bytes);

// Writes `contents` to a new temporary file beside `target` (its name begins with
// `temp_prefix`), flushes it and renames it over `target`: readers see the old file or the
// new one, never a part. The temporary file is removed on failure.
SystemStatus replace_file_atomically(const std::filesystem::path& target,
                                     const std::string& temp_prefix, std::string_view contents);

// The whole contents of a regular file, never through a symbolic link; absent on any failure.
std::optional<std::string> read_whole_file(const std::filesystem::path& file);

}  // namespace nyxol::posix
