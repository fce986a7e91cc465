; The installer of Tavistel.scr for Windows, made by makensis through the CMake target
; "installer", which defines:
;   VERSION  the program's version (1.2.3)
;   COPYRIGHT  the copyright line, with its years
;   ARCH     x64 or x86: the installer is a program of the same kind as the screensaver
;   SAVER    the Tavistel.scr to install
;   ICON     the program's icon file
;   WELCOME  the picture of the Welcome and Finish pages (164 x 314)
;   HEADER   the picture in the header of the other pages (150 x 57)
;   OUTFILE  the installer to write
; and, for a signed release:
;   SIGN     a command that signs, in place, the program file named after it
;
; It puts Tavistel.scr into the system directory, where the Screen Saver settings list it, also
; in place of one that is running; its uninstaller into Program Files\Tavistel; records the
; uninstall entry; and, when asked, makes Tavistel the current screensaver of the user who
; started it and opens the Screen Saver settings. /S installs silently; /CURRENT with it makes
; Tavistel the current screensaver too; exit code 0: installed, 1: cancelled, 2: not installed.
; The uninstaller removes the file and the entry, and clears the current screensaver only when
; it is ours. Each does its work in a second instance of itself with administrator rights.

!if "${ARCH}" == "x64"
  Target amd64-unicode
!else if "${ARCH}" == "x86"
  Target x86-unicode
!else
  !error "ARCH must be x64 or x86"
!endif

!include FileFunc.nsh
!include LogicLib.nsh
!include MUI2.nsh
!include Sections.nsh
!include x64.nsh

!define PRODUCT "Tavistel Screensaver"
!define PUBLISHER "Vemtra"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavistel"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SPI_SETSCREENSAVEACTIVE 17
!define SPIF_UPDATEINIFILE_SENDCHANGE 3

Name "${PRODUCT}"
OutFile "${OUTFILE}"
!ifdef SIGN
  !uninstfinalize `${SIGN} "%1"` = 0
  !finalize `${SIGN} "%1"` = 0
!endif
; The build's time stays out of the installer: two builds of one tree give the same bytes.
SetDateSave off
; Both the installer and the uninstaller start as the user who runs them and do their work in a
; second instance of themselves with administrator rights (AsAdministrator below): for a standard
; user that instance runs under an administrator's name, whose settings are not the user's.
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma
BrandingText "${PRODUCT} ${VERSION}"
!if "${ARCH}" == "x64"
  InstallDir "$PROGRAMFILES64\Tavistel"
!else
  InstallDir "$PROGRAMFILES\Tavistel"
!endif

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 ProductName "${PRODUCT}"
VIAddVersionKey /LANG=1033 CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=1033 FileDescription "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 FileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 LegalCopyright "${COPYRIGHT}"

Var SaverDir ; the system directory as the rest of the system names it
Var Saver ; the installed screensaver: $SaverDir\Tavistel.scr
Var NewSaver ; the new file, written beside the old one before it takes its name
Var Reports ; where the instance with administrator rights leaves its reports (see Report)
Var OldSaver ; where a running old file is moved aside

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER}"
!define MUI_WELCOMEPAGE_TEXT "Setup will install Tavistel Screensaver, the screensaver of \
  Tavistel fine household linen, into the Windows system folder.$\r$\n$\r$\nThe Screen Saver \
  settings may stay open: a Tavistel Screensaver that runs in their preview is replaced too, \
  and its old file goes at the next restart of Windows.$\r$\n$\r$\nClick Next to continue."
!define MUI_ABORTWARNING
!define MUI_CUSTOMFUNCTION_ABORT Cancelled
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_COMPONENTSPAGE_TEXT_TOP "Tavistel Screensaver goes into the Windows system folder, \
  where the Screen Saver settings find it."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Open the Screen Saver settings"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenScreenSaverSettings

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
; The uninstaller names what it removes: the saver in the system folder (not the folder of the
; uninstaller, which it would show by default).
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Tavistel Screensaver will be removed from the Windows \
  system folder, with its uninstaller and its entry in the installed apps. Click Uninstall to \
  go on."
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "The screensaver:"
!define MUI_UNCONFIRMPAGE_VARIABLE $Saver
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"


; A 32-bit installer on 64-bit Windows reaches $SYSDIR through the redirection to SysWOW64, and
; the 64-bit system, which starts the screensaver, must be given that real name.
!macro FindSaver
  StrCpy $SaverDir $SYSDIR
  !if "${ARCH}" == "x86"
    ${If} ${IsWow64}
      StrCpy $SaverDir "$WINDIR\SysWOW64"
    ${EndIf}
  !endif
  StrCpy $Saver "$SaverDir\Tavistel.scr"
!macroend

; Ends the installation, with nothing installed, where the file cannot be replaced; a silent
; installer ends with exit code 2.
!macro SaverNotReplaced
  DetailPrint "$Saver could not be replaced."
  MessageBox MB_OK|MB_ICONSTOP "Tavistel Screensaver could not be installed: $Saver is in use \
    and could not be replaced.$\r$\n$\r$\nNothing was changed. Close the Screen Saver \
    settings, or restart Windows, and run the installer again." /SD IDOK
  Abort
!macroend

; Puts $PLUGINSDIR\Tavistel.scr in the place of the old one. The Screen Saver settings keep the old
; file running ("Tavistel.scr /p") while they are open, and a running program file cannot be
; written or deleted, only renamed: so the new file is written beside it first, a running old
; file is moved aside (the running copy goes on from there, and Windows removes it at the next
; restart) and the new one takes its name.
Function InstallSaver
  ClearErrors
  GetTempFileName $NewSaver $SaverDir
  ${If} ${Errors}
    !insertmacro SaverNotReplaced
  ${EndIf}
  ; Copied from where the section unpacked it: a failure sets the error flag instead of asking
  ; Abort, Retry or Ignore.
  CopyFiles /SILENT "$PLUGINSDIR\Tavistel.scr" $NewSaver
  ${If} ${Errors}
    Delete $NewSaver
    !insertmacro SaverNotReplaced
  ${EndIf}

  StrCpy $OldSaver ""
  ${If} ${FileExists} $Saver
    Delete $Saver
    ${If} ${Errors}
      ClearErrors
      GetTempFileName $OldSaver $SaverDir
      Delete $OldSaver
      Rename $Saver $OldSaver
      ${If} ${Errors}
        Delete $NewSaver
        !insertmacro SaverNotReplaced
      ${EndIf}
      ; The old file goes at the next restart; nothing else needs one.
      Delete /REBOOTOK $OldSaver
      SetRebootFlag false
      DetailPrint "The running Tavistel.scr goes at the next restart of Windows."
    ${EndIf}
  ${EndIf}

  Rename $NewSaver $Saver
  ${If} ${Errors}
    ${If} $OldSaver != ""
      Rename $OldSaver $Saver
    ${EndIf}
    Delete $NewSaver
    !insertmacro SaverNotReplaced
  ${EndIf}
  DetailPrint "Installed $Saver"
FunctionEnd

Section "Tavistel Screensaver" SecSaver
  SectionIn RO
  ; Unpacked under its own name where nothing else can hold it, then put in place.
  InitPluginsDir
  SetOverwrite try
  File "/oname=$PLUGINSDIR\Tavistel.scr" "${SAVER}"
  SetOverwrite on
  Call InstallSaver
  SetOutPath $INSTDIR
  ; An uninstaller that ran where it lies could not delete itself, and left Uninstall.exe to be
  ; deleted at the next restart: a copy that the restart then renames over it keeps the new one.
  ${If} ${FileExists} "$INSTDIR\Uninstall.exe"
    ClearErrors
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" UninstallString
    ${If} ${Errors}
      WriteUninstaller "$INSTDIR\Uninstall.restart"
      Rename /REBOOTOK "$INSTDIR\Uninstall.restart" "$INSTDIR\Uninstall.exe"
    ${EndIf}
  ${EndIf}
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayIcon "$Saver,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  ; _?= runs the uninstaller where it lies, so that whoever starts it gets it back when it has
  ; finished; without it the uninstaller hands its work to a copy of itself in %TEMP%, returns
  ; at once and leaves that copy's folder behind.
  WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\Uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString \
    '"$INSTDIR\Uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
  SectionGetSize ${SecSaver} $0 ; in KB, as the entry wants it
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize $0
SectionEnd

; The instance with administrator rights tells the one that started it what happened by empty
; files in the folder that it was given: installed, current (make Tavistel the current
; screensaver), settings (open the Screen Saver settings), cancelled.
!macro Report WHAT
  FileOpen $9 "$Reports\${WHAT}" w
  FileClose $9
!macroend

; The instance that the user started: runs the same program with administrator rights and
; PARAMETERS, waits for it to end, and quits with exit code 1 when the user refused it the
; rights. Otherwise it goes on, and the program's reports are in $Reports.
!macro AsAdministrator PARAMETERS
  InitPluginsDir
  StrCpy $Reports $PLUGINSDIR
  ClearErrors
  ExecShellWait "runas" "$EXEPATH" '${PARAMETERS}'
  ${If} ${Errors}
    SetErrorLevel 1
    Quit
  ${EndIf}
!macroend

; Only the instance with administrator rights goes on; without them it says so.
!macro NeedAdministrator
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs administrator rights to change the Windows \
      system folder." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
!macroend

Section "Make Tavistel the current screensaver" SecCurrent
  !insertmacro Report current
SectionEnd

Section "-Report"
  !insertmacro Report installed
SectionEnd

; Makes Tavistel the current screensaver of the user who runs this.
Function MakeCurrent
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $Saver
  WriteRegStr HKCU "${DESKTOP_KEY}" ScreenSaveActive "1"
  ; The running session takes the setting now, not at the next sign-in.
  System::Call "user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 1, p 0, \
    i ${SPIF_UPDATEINIFILE_SENDCHANGE})"
FunctionEnd

Function .onInit
  !insertmacro FindSaver
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ELEVATED=" $Reports
  ${If} ${Errors}
    ; /D= must stay last.
    !insertmacro AsAdministrator '/ELEVATED=$PLUGINSDIR $0'
    ${If} ${FileExists} "$Reports\installed"
      ${If} ${FileExists} "$Reports\current"
        Call MakeCurrent
      ${EndIf}
      ${If} ${FileExists} "$Reports\settings"
        Exec '"$SYSDIR\control.exe" desk.cpl,,@screensaver'
      ${EndIf}
      SetErrorLevel 0
    ${ElseIf} ${FileExists} "$Reports\cancelled"
      SetErrorLevel 1
    ${Else}
      SetErrorLevel 2
    ${EndIf}
    Quit
  ${EndIf}
  !insertmacro NeedAdministrator
  ; A silent install leaves the user's screensaver alone unless /CURRENT asks for ours.
  ${If} ${Silent}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/CURRENT" $1
    ${If} ${Errors}
      !insertmacro UnselectSection ${SecCurrent}
    ${EndIf}
  ${EndIf}
FunctionEnd

Function OpenScreenSaverSettings
  !insertmacro Report settings
FunctionEnd

Function Cancelled
  !insertmacro Report cancelled
FunctionEnd

Function un.onInit
  !insertmacro FindSaver
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ELEVATED" $1
  ${If} ${Errors}
    ; The saver's short name can be had only while it is there.
    GetFullPathName /SHORT $1 $Saver
    !insertmacro AsAdministrator '/ELEVATED $0 _?=$INSTDIR'
    ClearErrors
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" UninstallString
    ${If} ${Errors} ; uninstalled
      Call un.ClearCurrent
      SetErrorLevel 0
    ${Else}
      SetErrorLevel 1
    ${EndIf}
    Quit
  ${EndIf}
  !insertmacro NeedAdministrator
FunctionEnd

; Leaves the user who runs this without a current screensaver when it is ours: SCRNSAVE.EXE
; names the file by its long or its short name ($1).
Function un.ClearCurrent
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ExpandEnvStrings $0 $0
  ${If} $0 != ""
    ${If} $0 == $Saver
    ${OrIf} $0 == $1
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
  ${EndIf}
FunctionEnd

; Deletes FILE. A running program file (Tavistel.scr in the preview pane of the open Screen
; Saver settings, the uninstaller itself) cannot be deleted, only renamed: such a file is moved
; aside in its folder DIR, where Windows deletes it at the next restart, so that a file
; installed under its name before then stays.
!macro RemoveNowOrAtRestart FILE DIR
  Delete "${FILE}"
  ${If} ${FileExists} "${FILE}"
    GetTempFileName $2 "${DIR}"
    Delete $2
    ClearErrors
    Rename "${FILE}" $2
    ${If} ${Errors} ; held open by another program: deleted at the next restart where it is
      StrCpy $2 "${FILE}"
    ${EndIf}
    Delete /REBOOTOK $2
  ${EndIf}
!macroend

Section "Uninstall"
  !insertmacro RemoveNowOrAtRestart $Saver $SaverDir
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Started where it lies (_?=), the uninstaller is itself such a running file. The folder goes
  ; with it unless it has been filled again.
  !insertmacro RemoveNowOrAtRestart "$INSTDIR\Uninstall.exe" $INSTDIR
  RMDir /REBOOTOK "$INSTDIR"
  SetRebootFlag false ; nothing else needs a restart
SectionEnd
