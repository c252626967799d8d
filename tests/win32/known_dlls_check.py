#!/usr/bin/env python3
"""Every DLL the setup imports must be one of Windows' KnownDLLs.

Windows resolves an imported DLL by name, and for a name outside KnownDLLs it looks in the
executable's own folder first: a DLL of that name left beside the setup (in a Downloads folder)
would run before the setup's main. The setup loads every other library at run time, from the
system folder only. This reads the import table of the built executable (objdump -p) and fails
on any name outside the list below.

Usage: known_dlls_check.py OBJDUMP EXECUTABLE
"""
import re
import subprocess
import sys

# The KnownDLLs of Windows 10 and 11 (the registry's list under Session Manager\\KnownDLLs), and
# ntdll, which the system always maps from its own folder.
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll", "difxapi.dll",
    "gdi32.dll", "gdiplus.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll", "msctf.dll",
    "msvcrt.dll", "normaliz.dll", "nsi.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll",
    "psapi.dll", "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shcore.dll", "shell32.dll",
    "shlwapi.dll", "user32.dll", "wldap32.dll", "ws2_32.dll",
}


def imported_dlls(objdump, executable):
    dump = subprocess.run([objdump, "-p", executable], check=True, capture_output=True,
                          text=True).stdout
    return re.findall(r"^\s*DLL Name:\s*(\S+)\s*$", dump, re.MULTILINE)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    objdump, executable = sys.argv[1:]
    imports = imported_dlls(objdump, executable)
    if not imports:
        print(f"{executable}: no import table found", file=sys.stderr)
        return 1
    outside = sorted(name for name in imports if name.lower() not in KNOWN_DLLS)
    for name in outside:
        print(f"{executable}: imports {name}, which is not one of the KnownDLLs; load it at run "
              "time from the system folder (platform/win32/system_library.h)")
    if not outside:
        print(f"{executable}: {len(imports)} imports, all KnownDLLs: {', '.join(sorted(imports))}")
    return 1 if outside else 0


if __name__ == "__main__":
    sys.exit(main())
