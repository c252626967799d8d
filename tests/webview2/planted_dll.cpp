// A stand-in for a system DLL that someone left beside the setup (a Downloads folder holds all
// sorts). Copied under the names of the DLLs the setup might load; when any process loads it, it
// leaves "<its own path>.loaded" behind, which the planting test looks for.
#include <windows.h>

#include <string>

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return TRUE;
  const std::wstring marker = std::wstring(path) + L".loaded";
  HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return TRUE;
}

// What a program importing dwmapi.dll may ask of it, so that the loader takes the stand-in.
extern "C" __declspec(dllexport) HRESULT WINAPI DwmFlush() { return S_OK; }
