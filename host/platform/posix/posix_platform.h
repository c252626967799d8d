// The Linux backend of Platform: each Windows facility by its natural Linux counterpart.
#pragma once

#include <functional>

#include "platform/platform.h"
#include "platform/posix/registry_store.h"

namespace nyxol::posix {

class PosixPlatform final : public platform::Platform {
 public:
  // `webview_probe` answers whether the system web view can start (a display opens and WebKitGTK
  // starts); it lives with the GTK code so that this backend needs no GTK.
  explicit PosixPlatform(std::function<bool()> webview_probe,
                         RegistryStore registry = RegistryStore::for_current_user());

  // Removes a variable from this process's environment, and so from every child's.
  static void remove_environment_variable(std::string_view name);
  // Keeps a variable of this process's environment from every child it starts: for settings the
  // setup makes for itself through the environment.
  void withhold_from_children(std::string name);

  platform::OsFamily family() const override;
  std::u16string command_line() const override;
  std::uint32_t current_process_id() const override;
  std::optional<std::string> environment_variable(std::string_view name) const override;
  std::uint16_t user_ui_language() const override;

  std::optional<platform::RegistryValue> read_registry_value(std::string_view key,
                                                             std::string_view name) const override;
  Status write_registry_string(std::string_view key, std::string_view name,
                               std::string_view value) override;
  bool webview_runtime_present() const override;

  std::string temp_folder() const override;
  std::optional<std::string> local_app_data() const override;

  std::vector<std::string> process_image_names() const override;
  std::optional<std::uint64_t> free_bytes_available(const std::string& path) const override;

  std::optional<platform::FileAttributes> file_attributes(const std::string& path) const override;
  Status create_private_directories(const std::string& path) override;
  Result<std::string> create_fresh_private_folder(const std::string& parent,
                                                  std::string_view prefix) override;
  Result<std::unique_ptr<platform::WritableFile>> create_file(const std::string& path) override;
  Result<std::unique_ptr<platform::HeldFile>> hold_file(const std::string& path) override;
  Status delete_file(const std::string& path) override;
  Status remove_empty_directory(const std::string& path) override;
  Result<std::unique_ptr<platform::WritableFile>> create_log_file(const std::string& path) override;
  bool hold_folder_lock(const std::string& folder) override;
  std::unique_ptr<platform::FolderLock> lock_folder(const std::string& folder) override;
  Result<std::vector<std::string>> folder_names(const std::string& folder) override;
  platform::LeftFolder remove_left_folder(const std::string& parent, const std::string& name,
                                          const std::vector<std::string>& removable) override;
  Result<bool> take_setup_lock(std::string_view name, std::chrono::milliseconds wait) override;
  bool show_other_setup_window(std::string_view title) override;

  Result<std::unique_ptr<platform::ChildProcess>> spawn(
      const platform::ProcessStart& start) override;
  Status launch_detached(const std::string& executable, const std::string& working_folder) override;

  std::int64_t precise_system_time() const override;
  void sleep_for(std::chrono::milliseconds duration) override;
  bool start_thread(std::function<void()> body) override;

 private:
  std::function<bool()> webview_probe_;
  RegistryStore registry_;
  std::vector<std::string> withheld_variables_;
};

}  // namespace nyxol::posix
