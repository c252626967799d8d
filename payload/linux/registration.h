// The installation's entries in the per-user registry store: the same keys and values the Windows
// installer writes to HKEY_CURRENT_USER, which the setup reads to find an earlier installation.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/product.h"
#include "install_layout.h"
#include "platform/posix/registry_store.h"

namespace nyxol::payload {

std::error_code register_installation(const posix::RegistryStore& store,
                                      const InstallLayout& layout, std::string_view version);

// The folder of the registered installation: "InstallLocation" without surrounding quotes and
// blanks, else the product key's default value; absent when neither names one.
std::optional<std::filesystem::path> registered_install_dir(const posix::RegistryStore& store);

// Removes the uninstall and product keys, and the vendor key when nothing else is left in it.
std::error_code unregister_installation(const posix::RegistryStore& store);

}  // namespace nyxol::payload
