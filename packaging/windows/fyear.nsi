; The Windows installer of fyear, built by scripts/windows/installer.sh with
; NSIS: the folder scripts/windows/build.sh laid out (stripped), a Start-menu
; entry, the Event Log source of the scheduled runs, on request the daily
; scheduled rollover of one installation, and an uninstaller registered with
; Windows. makensis is given VERSION, SOURCE (the folder to install), ICON
; and OUTFILE.
;
; Silent options (docs/windows.md): /S installs without a question; /D=FOLDER
; (last, unquoted) installs into FOLDER; /ROLLOVER=PROGRAM_FOLDER creates the
; Task Scheduler task "fyear rollover", which runs every day at 06:00 as
; SYSTEM: fyear.exe --no-window --update --if-due --program-folder
; PROGRAM_FOLDER. The uninstaller removes the task.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "x64.nsh"
!include "FileFunc.nsh"

Name "fyear ${VERSION}"
Caption "fyear ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\fyear"
InstallDirRegKey HKLM "Software\fyear" "InstallFolder"
RequestExecutionLevel admin
ShowInstDetails show
Icon "${ICON}"
UninstallIcon "${ICON}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "fyear"
VIAddVersionKey /LANG=1033 "CompanyName" "The fyear developers"
VIAddVersionKey /LANG=1033 "FileDescription" "fyear ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 The fyear developers"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\fyear"
!define EVENT_SOURCE_KEY "SYSTEM\CurrentControlSet\Services\EventLog\Application\fyear"
!define TASK "fyear rollover"

Var Rollover

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ROLLOVER=" $Rollover
  IfErrors 0 +2
    StrCpy $Rollover ""
FunctionEnd

Section "fyear"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateDirectory "$SMPROGRAMS\fyear"
  CreateShortcut "$SMPROGRAMS\fyear\fyear.lnk" "$INSTDIR\fyear.exe" "" "$INSTDIR\fyear.exe" 0
  CreateShortcut "$SMPROGRAMS\fyear\fyear - put a backup back.lnk" "$INSTDIR\fyear.exe" "--restore-window" \
    "$INSTDIR\fyear.exe" 0
  CreateShortcut "$SMPROGRAMS\fyear\Uninstall fyear.lnk" "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "Software\fyear" "InstallFolder" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "fyear"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "fyear developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; The scheduled runs' events: the Event Viewer reads their text through
  ; fyear.exe's message table.
  WriteRegExpandStr HKLM "${EVENT_SOURCE_KEY}" "EventMessageFile" "$INSTDIR\fyear.exe"
  WriteRegDWORD HKLM "${EVENT_SOURCE_KEY}" "TypesSupported" 7
  StrCmp $Rollover "" done
    DetailPrint "Scheduling the daily rollover of $Rollover"
    nsExec::ExecToLog 'schtasks /Create /F /TN "${TASK}" /SC DAILY /ST 06:00 /RU SYSTEM /TR "\"$INSTDIR\fyear.exe\" --no-window --update --if-due --program-folder \"$Rollover\""'
    Pop $0
    StrCmp $0 "0" done
      DetailPrint "schtasks could not create the task ${TASK} ($0)"
      SetErrorLevel 2
  done:
SectionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; The operator's settings (HKCU\Software\VB and VBA Program Settings) and the
; installations' data are not the program's: they stay.
Section "Uninstall"
  SetShellVarContext all
  nsExec::ExecToLog 'schtasks /Delete /F /TN "${TASK}"'
  Pop $0
  DeleteRegKey HKLM "${EVENT_SOURCE_KEY}"
  Delete "$SMPROGRAMS\fyear\fyear.lnk"
  Delete "$SMPROGRAMS\fyear\fyear - put a backup back.lnk"
  Delete "$SMPROGRAMS\fyear\Uninstall fyear.lnk"
  RMDir "$SMPROGRAMS\fyear"
  RMDir /r "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\fyear"
SectionEnd
