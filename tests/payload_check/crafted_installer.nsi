; Small NSIS installers crafted for the payload check's refusals:
;   makensis -DOUTFILE=<exe> [-DTARGET=<stub target>] [-DLAUNCHER=<file>] [-DSECOND=<file>]
;            [-DMISPLACED=<file>] [-DOTHER=<file>] crafted_installer.nsi
; LAUNCHER and SECOND are packed as nyxol-launcher.exe (in the install folder and in a folder
; below it), MISPLACED as nyxol-launcher.exe in the user's application data, OTHER as readme.txt.
Unicode true
!ifdef TARGET
  Target ${TARGET}
!else
  Target amd64-unicode
!endif
RequestExecutionLevel user
SetCompressor /SOLID lzma
SetDateSave off
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\NyxolLauncher"

Section
  SetOutPath "$INSTDIR"
  !ifdef LAUNCHER
    File "/oname=nyxol-launcher.exe" "${LAUNCHER}"
  !endif
  !ifdef OTHER
    File "/oname=readme.txt" "${OTHER}"
  !endif
  !ifdef SECOND
    SetOutPath "$INSTDIR\previous"
    File "/oname=nyxol-launcher.exe" "${SECOND}"
  !endif
  !ifdef MISPLACED
    SetOutPath "$APPDATA\Nyxol"
    File "/oname=nyxol-launcher.exe" "${MISPLACED}"
  !endif
SectionEnd
