#include <objbase.h>
#include <shobjidl.h>

#include <memory>

#include "base/wide_text.h"
#include "platform/detached_thread.h"
#include "shell/webview2/webview2.shell.h"

namespace nyxol::shell::webview2 {

namespace {

// The system's folder dialog; empty when it was cancelled or gave no file-system folder.
std::optional<std::string> ask_for_folder(HWND owner, const std::optional<std::string>& start) {
  IFileOpenDialog* dialog = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileOpenDialog, reinterpret_cast<void**>(&dialog)))) {
    return std::nullopt;
  }
  std::optional<std::string> folder;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  if (start) {
    IShellItem* start_item = nullptr;
    if (SUCCEEDED(SHCreateItemFromParsingName(win32::to_wide(*start).c_str(), nullptr,
                                              IID_IShellItem,
                                              reinterpret_cast<void**>(&start_item)))) {
      dialog->SetFolder(start_item);
      start_item->Release();
    }
  }
  IShellItem* picked = nullptr;
  if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&picked))) {
    PWSTR path = nullptr;
    if (SUCCEEDED(picked->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
      folder = win32::to_utf8(path);
      CoTaskMemFree(path);
    }
    picked->Release();
  }
  dialog->Release();
  return folder;
}

}  // namespace

void WebView2Shell::pick_folder(std::optional<std::string> start_folder, FolderCallback done) {
  on_main_thread([this, start_folder = std::move(start_folder), done = std::move(done)]() mutable {
    // The dialog runs its own loop on a thread of its own, so the main loop, and with it the
    // page's other commands and the run's events, goes on meanwhile.
    auto shared_done = std::make_shared<FolderCallback>(std::move(done));
    const bool started = platform::start_detached_thread(
        [this, owner = window_, start_folder = std::move(start_folder), shared_done] {
          const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
          std::optional<std::string> folder = ask_for_folder(owner, start_folder);
          if (com) CoUninitialize();
          on_main_thread([folder = std::move(folder), shared_done] { (*shared_done)(folder); });
        });
    if (!started) (*shared_done)(std::nullopt);
  });
}

}  // namespace nyxol::shell::webview2
