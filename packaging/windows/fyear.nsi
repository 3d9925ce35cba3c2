; The Windows installer of fyear, built by scripts/windows/installer.sh with
; NSIS: the folder scripts/windows/build.sh laid out, a Start-menu entry, and
; an uninstaller registered with Windows. makensis is given VERSION, SOURCE
; (the folder to install) and OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "x64.nsh"

Name "fyear ${VERSION}"
Caption "fyear ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\fyear"
InstallDirRegKey HKLM "Software\fyear" "InstallFolder"
RequestExecutionLevel admin
ShowInstDetails show

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\fyear"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
FunctionEnd

Section "fyear"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateDirectory "$SMPROGRAMS\fyear"
  CreateShortcut "$SMPROGRAMS\fyear\fyear.lnk" "$INSTDIR\fyear.exe" "" "$INSTDIR\fyear.exe" 0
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
SectionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; The operator's settings (HKCU\Software\VB and VBA Program Settings) and the
; installations' data are not the program's: they stay.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\fyear\fyear.lnk"
  Delete "$SMPROGRAMS\fyear\Uninstall fyear.lnk"
  RMDir "$SMPROGRAMS\fyear"
  RMDir /r "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\fyear"
SectionEnd
