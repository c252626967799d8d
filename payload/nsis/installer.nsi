; The stand-in of the launcher's Windows installer: per user, no administrator rights.
;
; Built by makensis -INPUTCHARSET UTF8 -DLAUNCHER_EXE=<nyxol-launcher.exe> -DVERSION=<x.y.z>
; -DOUTFILE=<installer.exe> installer.nsi
;
; Command line (NSIS's own rules: "/S" exact case, "/D=" unquoted, last, may hold blanks):
;   /S             no window and no question
;   /D=<folder>    install there; without it, the registered installation's folder, else
;                  %LOCALAPPDATA%\NyxolLauncher
;   /NODESKTOP     no desktop shortcut
;   /NOSTARTMENU   no Start-menu shortcut
;   /UPDATE        update in place: the registered folder, and only the shortcuts that exist
;                  (with nothing registered, a first installation)
; The wizard speaks the language the setup stored as "Installer Language" (1091, 1049, 1033).
;
; A running launcher is asked to close (WM_CLOSE to its window) before its file is replaced or
; removed. When it is still open after five seconds, a silent run ends with exit code 3; the
; wizard asks to retry or cancel. Other exit codes: 0 success, 1 cancelled, 2 failed.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma
; Packed files keep no modification time, so that one commit always builds the same installer.
SetDateSave off

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include WinMessages.nsh

!ifndef LAUNCHER_EXE | VERSION | OUTFILE
  !error "Define LAUNCHER_EXE, VERSION and OUTFILE"
!endif

!define PRODUCT "NyxolLauncher"
!define PUBLISHER "Halvorn"
!define LAUNCHER "nyxol-launcher.exe"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "${PRODUCT}.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\NyxolLauncher"
!define VENDOR_KEY "Software\Halvorn"
!define PRODUCT_KEY "Software\Halvorn\NyxolLauncher"
!define LAUNCHER_WINDOW_CLASS "NyxolLauncherWindow"
!define EXIT_FAILED 2
!define EXIT_LAUNCHER_RUNNING 3

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; No InstallDir: an empty $INSTDIR after start-up tells that neither "/D=" nor the registered
; "InstallLocation" named a folder (see .onInit).
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${LAUNCHER}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one used when nothing else matches.
!insertmacro MUI_LANGUAGE "Uzbek"
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

LangString LauncherRunning ${LANG_UZBEK} "NyxolLauncher hali ishlamoqda. Uni yoping va qayta urinib ko‘ring."
LangString LauncherRunning ${LANG_RUSSIAN} "NyxolLauncher всё ещё запущен. Закройте его и повторите попытку."
LangString LauncherRunning ${LANG_ENGLISH} "NyxolLauncher is still running. Close it and try again."
LangString LauncherClosing ${LANG_UZBEK} "NyxolLauncher yopilmoqda…"
LangString LauncherClosing ${LANG_RUSSIAN} "Закрытие NyxolLauncher…"
LangString LauncherClosing ${LANG_ENGLISH} "Closing NyxolLauncher…"
LangString WriteFailed ${LANG_UZBEK} "Faylni yozib bo‘lmadi:"
LangString WriteFailed ${LANG_RUSSIAN} "Не удалось записать файл:"
LangString WriteFailed ${LANG_ENGLISH} "Could not write the file:"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "© ${PUBLISHER}"

Var NoDesktop
Var NoStartMenu
Var Update

!macro PICK_LANGUAGE
  ReadRegStr $0 HKCU "${PRODUCT_KEY}" "Installer Language"
  ${If} $0 == ${LANG_UZBEK}
  ${OrIf} $0 == ${LANG_RUSSIAN}
  ${OrIf} $0 == ${LANG_ENGLISH}
    StrCpy $LANGUAGE $0
  ${EndIf}
!macroend

; Defines CloseRunningLauncher for the installer ("") and the uninstaller ("un.").
!macro DEFINE_CLOSE_RUNNING_LAUNCHER prefix
Function ${prefix}CloseRunningLauncher
  FindWindow $0 "${LAUNCHER_WINDOW_CLASS}"
  ${If} $0 = 0
    Return
  ${EndIf}
  DetailPrint "$(LauncherClosing)"
  ask_again:
  StrCpy $1 0
  ${Do}
    FindWindow $0 "${LAUNCHER_WINDOW_CLASS}"
    ${If} $0 = 0
      Return
    ${EndIf}
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=1000
    Sleep 250
    IntOp $1 $1 + 1
  ${LoopUntil} $1 >= 20
  ${IfNot} ${Silent}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(LauncherRunning)" IDRETRY ask_again
  ${EndIf}
  DetailPrint "$(LauncherRunning)"
  SetErrorLevel ${EXIT_LAUNCHER_RUNNING}
  Abort
FunctionEnd
!macroend
!insertmacro DEFINE_CLOSE_RUNNING_LAUNCHER ""
!insertmacro DEFINE_CLOSE_RUNNING_LAUNCHER "un."

Function .onInit
  SetShellVarContext current
  !insertmacro PICK_LANGUAGE
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/NODESKTOP" $R1
  ${IfNot} ${Errors}
    StrCpy $NoDesktop 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/NOSTARTMENU" $R1
  ${IfNot} ${Errors}
    StrCpy $NoStartMenu 1
  ${EndIf}
  ; With nothing registered, "/UPDATE" is a first installation.
  ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  ClearErrors
  ${GetOptions} $R0 "/UPDATE" $R1
  ${IfNot} ${Errors}
  ${AndIf} $R2 != ""
    StrCpy $Update 1
  ${EndIf}
  ; The product key's default value is the second record of the folder.
  ${If} $INSTDIR == ""
    ReadRegStr $INSTDIR HKCU "${PRODUCT_KEY}" ""
  ${EndIf}
  ${If} $INSTDIR == ""
    StrCpy $INSTDIR "$LOCALAPPDATA\${PRODUCT}"
  ${EndIf}
FunctionEnd

; Creates a shortcut unless told to skip it; an update only refreshes a shortcut that exists.
!macro SHORTCUT_UNLESS skip path
  ${If} ${skip} != 1
    ${If} $Update != 1
    ${OrIf} ${FileExists} "${path}"
      CreateShortCut "${path}" "$INSTDIR\${LAUNCHER}" "" "$INSTDIR\${LAUNCHER}" 0
    ${EndIf}
  ${EndIf}
!macroend

Section "NyxolLauncher"
  SetShellVarContext current
  Call CloseRunningLauncher
  ; Tests: a question that a silent run still shows (a message box with no /SD answer), as an
  ; installer may ask one; NYXOL_INSTALLER_ASK=1 turns it on.
  ReadEnvStr $R9 NYXOL_INSTALLER_ASK
  ${If} $R9 == "1"
    MessageBox MB_OK|MB_ICONQUESTION "Install NyxolLauncher here?"
  ${EndIf}
  ClearErrors
  SetOutPath "$INSTDIR"
  SetOverwrite try
  ${IfNot} ${Errors}
    File "/oname=${LAUNCHER}" "${LAUNCHER_EXE}"
  ${EndIf}
  ; "try" skips a file it cannot write without a word, so the file itself is the proof; nothing is
  ; registered for an installation that is not there.
  ${If} ${Errors}
  ${OrIfNot} ${FileExists} "$INSTDIR\${LAUNCHER}"
    DetailPrint "$(WriteFailed) $INSTDIR\${LAUNCHER}"
    SetErrorLevel ${EXIT_FAILED}
    Abort
  ${EndIf}
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${LAUNCHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr HKCU "${PRODUCT_KEY}" "" "$INSTDIR"

  !insertmacro SHORTCUT_UNLESS $NoStartMenu "$SMPROGRAMS\${SHORTCUT}"
  !insertmacro SHORTCUT_UNLESS $NoDesktop "$DESKTOP\${SHORTCUT}"
SectionEnd

Function un.onInit
  SetShellVarContext current
  !insertmacro PICK_LANGUAGE
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.CloseRunningLauncher
  Delete "$SMPROGRAMS\${SHORTCUT}"
  Delete "$DESKTOP\${SHORTCUT}"
  ; The registration goes only when it describes this installation.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == ""
  ${OrIf} $0 == $INSTDIR
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "${PRODUCT_KEY}"
    DeleteRegKey /ifempty HKCU "${VENDOR_KEY}"
  ${EndIf}
  Delete "$INSTDIR\${LAUNCHER}"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Whatever the user put into the folder stays, and with it the folder.
  RMDir "$INSTDIR"
SectionEnd
