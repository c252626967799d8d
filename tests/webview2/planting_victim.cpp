// A program built the way the setup used to be: it imports dwmapi.dll, so Windows looks for that
// DLL beside it before the system's. The planting test runs it to show that its stand-ins are
// loaded when nothing prevents it.
#include <windows.h>

#include <dwmapi.h>

int main() { return SUCCEEDED(DwmFlush()) ? 0 : 1; }
