; The installer of the Windows program, made by scripts/windows.sh with Debian's makensis:
;   makensis -DVERSION=1.0.0 -DSTAGE=<portable folder> -DFILES=<files.nsh> -DICON=<.ico>
;            -DSIZE_KB=<size> -DOUTFILE=<setup.exe> rescuers.nsi
; It installs for the current user only, without administrator rights, into
; %LOCALAPPDATA%\Programs\rescuers, adds a Start-menu and a desktop shortcut (both start the
; program in its folder, where "about" finds rm.txt) and an uninstaller registered for
; "Apps & features", which removes every file it installed. Shortcuts and the entry are named
; "Спасатели" where the installer runs in Russian (Windows' display language), else
; "Rescuers". The last page offers to start the program. /S installs silently and starts
; nothing. The script is UTF-8 (makensis -INPUTCHARSET UTF8).
; A 64-bit installer for the 64-bit program (it also runs where only a 64-bit Wine is).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware false
; The file name asked for ends in "setup.exe", which Windows takes for an installer's.
!pragma warning disable 9000

!ifdef SIGN
; The uninstaller that the installer writes is signed as makensis makes it (-DSIGN=sign-code.sh).
!uninstfinalize '"${SIGN}" uninstall.exe "%1"' = 0
!endif

!include "MUI2.nsh"
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\rescuers"

Name "$(DisplayName) ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\rescuers"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "$(DisplayName) ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Rescuers"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Rescuers ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "The rescuers developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 The rescuers developers, MIT License"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; "Start Rescuers" on the last page, ticked; a silent installation shows no page.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

; The one name of the program on the desktop, in the installer's language.
LangString DisplayName ${LANG_RUSSIAN} "Спасатели"
LangString DisplayName ${LANG_ENGLISH} "Rescuers"

Function StartProgram
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\rescuers.exe"'
FunctionEnd

Section "rescuers"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\uninstall.exe"
    ; A shortcut starts in the output folder: the program's, where rm.txt is.
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\$(DisplayName).lnk" "$INSTDIR\rescuers.exe"
    CreateShortcut "$DESKTOP\$(DisplayName).lnk" "$INSTDIR\rescuers.exe"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "$(DisplayName)"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The rescuers developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\rescuers.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    ; Under either name: the display language may have changed since the installation.
    Delete "$SMPROGRAMS\Спасатели.lnk"
    Delete "$SMPROGRAMS\Rescuers.lnk"
    Delete "$DESKTOP\Спасатели.lnk"
    Delete "$DESKTOP\Rescuers.lnk"
    !insertmacro UninstallFiles
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR" ; only when nothing else is left in it
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
