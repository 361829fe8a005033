; QuorCleaner's Windows installer (NSIS 3, 64-bit). Built by the `installer` target of the
; windows preset, or scripts/package-windows, which pass:
;   -DVERSION=2008.8.1          the program's version
;   -DPROGRAM=<path>            quorcleaner.exe as built
;   -DDATA=<folder>             the files shipped beside it (data/)
;   -DOUTFILE=<path>            the setup program to write
;   -DICON=<path>               optional: the program's icon for the setup programs
;
; It installs the program and its shipped files into one folder, a start-menu entry and
; the Uninstall key. The uninstaller removes what was installed and leaves the user's
; settings: the settings file, its pattern file once the program has saved settings of its
; own, and the ignore list, so a later installation finds them again.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!ifndef VERSION | PROGRAM | DATA | OUTFILE
  !error "makensis needs -DVERSION, -DPROGRAM, -DDATA and -DOUTFILE"
!endif

!define PRODUCT "QuorCleaner"
!define PUBLISHER "QuorCleaner"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuorCleaner"
; The program holds this mutex while it runs (one copy at a time).
!define RUNNING_MUTEX "Varnholt_Tamrick"

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright 2006-2008 ${PUBLISHER}"

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The program speaks Chinese; other systems get the setup in English.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

LangString ShortcutComment ${LANG_SIMPCHINESE} "清理垃圾文件，分析磁盘空间，清除隐私痕迹，卸载程序"
LangString ShortcutComment ${LANG_ENGLISH} "Clean junk files, see where disk space goes, wipe privacy traces and remove programs"
LangString ProgramRuns ${LANG_SIMPCHINESE} "${PRODUCT} 正在运行。请先关闭它，然后按“重试”。"
LangString ProgramRuns ${LANG_ENGLISH} "${PRODUCT} is running. Close it, then press Retry."

; Waits for the running program to end: its files cannot be replaced or removed while it
; runs. A silent run gives up at once.
!macro WaitForTheProgram
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
    ${If} $0 P= 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramRuns)" /SD IDCANCEL IDRETRY +2
    Abort
  ${Loop}
!macroend

Function .onInit
  SetRegView 64
  SetShellVarContext all
  !insertmacro WaitForTheProgram
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  !insertmacro WaitForTheProgram
FunctionEnd

Section "${PRODUCT}" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  SetOverwrite on
  File "/oname=quorcleaner.exe" "${PROGRAM}"
  File "${DATA}\Tips.CFG"
  File "${DATA}\kind.ini"
  ; The pattern file becomes the user's once the program has saved settings beside it: an
  ; update keeps that one.
  ${IfNot} ${FileExists} "$INSTDIR\quorCleaner.cfg"
    File "${DATA}\quorCleaner.cfg.Garbage"
  ${ElseIfNot} ${FileExists} "$INSTDIR\quorCleaner.cfg.Garbage"
    File "${DATA}\quorCleaner.cfg.Garbage"
  ${EndIf}

  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The working folder is the program's: it reads its category keywords from there.
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\quorcleaner.exe" "" \
                 "$INSTDIR\quorcleaner.exe" 0 SW_SHOWNORMAL "" "$(ShortcutComment)"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorcleaner.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\quorcleaner.exe"
  Delete "$INSTDIR\Tips.CFG"
  Delete "$INSTDIR\kind.ini"
  ; Written by the program to show a tip, and downloads of an update that never finished.
  Delete "$INSTDIR\tips.htm"
  Delete "$INSTDIR\*.uTMP"
  ; The shipped pattern file goes unless the program saved settings that go with it.
  ${IfNot} ${FileExists} "$INSTDIR\quorCleaner.cfg"
    Delete "$INSTDIR\quorCleaner.cfg.Garbage"
  ${EndIf}
  Delete "$INSTDIR\uninstall.exe"
  ; Only when nothing is left: the settings, or files the user put there, keep it.
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
