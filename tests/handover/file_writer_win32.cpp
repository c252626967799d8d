// Tries what anyone with the user's rights might do to a program between its check and its start:
// `file_writer <file> <other-file>` opens <file> for writing, deletes it, and moves <other-file>
// over it. The exit code has one bit for each attempt that succeeded (1 write, 2 delete, 4
// replace): 0 when every one was refused.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 64;
  int succeeded = 0;
  HANDLE file = CreateFileW(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    if (WriteFile(file, "MZ", 2, &written, nullptr)) succeeded |= 1;
    CloseHandle(file);
  }
  if (DeleteFileW(argv[1])) succeeded |= 2;
  if (MoveFileExW(argv[2], argv[1], MOVEFILE_REPLACE_EXISTING)) succeeded |= 4;
  return succeeded;
}
