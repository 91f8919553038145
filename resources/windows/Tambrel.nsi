; The Windows installer, built by scripts/windows.sh with makensis:
;   the VST3 bundle into the common VST3 folder, the standalone app and the
;   command-line tool into Program Files\Velmoro\Tambrel, a Start-menu entry
;   for the app, the uninstaller registered with Windows' installed programs;
;   each part optional, and the tool's folder on the user's PATH if asked
;   (/CHEMIN on the command line asks for it in silent mode, /S).
; Defined by the script: VERSION, LIVRAISON (the folder of what ships),
; LICENCE, ICONE, SORTIE.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; The installed files are dated when installed, not with the build's dates:
; the same sources give the same installer.
SetDateSave off

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "WinMessages.nsh"

!define EDITEUR "Velmoro"
!define CLE "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tambrel"
!define DESINSTALLEUR "$INSTDIR\desinstaller-tambrel.exe"
!define MENU "$SMPROGRAMS\${EDITEUR}"

Name "Tambrel"
OutFile "${SORTIE}"
InstallDir "$PROGRAMFILES64\${EDITEUR}\Tambrel"
InstallDirRegKey HKLM "${CLE}" "InstallLocation"
RequestExecutionLevel admin
ManifestDPIAware true
BrandingText "${EDITEUR} Tambrel ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "Tambrel"
VIAddVersionKey /LANG=1036 "CompanyName" "${EDITEUR}"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de Tambrel"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "${EDITEUR}, GNU GPL version 3"

!define MUI_ICON "${ICONE}"
!define MUI_UNICON "${ICONE}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\tambrel-autonome.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Ouvrir Tambrel"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

; ------------------------------------------------------------------ the parts
Section "Greffon VST3" SecVST3
    SetOutPath "$COMMONFILES64\VST3\Tambrel.vst3"
    File /r "${LIVRAISON}\Tambrel.vst3\*"
    ; Explorer shows the bundle's icon (desktop.ini) on a system folder.
    SetFileAttributes "$COMMONFILES64\VST3\Tambrel.vst3\desktop.ini" HIDDEN|SYSTEM
    SetFileAttributes "$COMMONFILES64\VST3\Tambrel.vst3" SYSTEM
SectionEnd

Section "Application autonome" SecAutonome
    SetOutPath "$INSTDIR"
    File "${LIVRAISON}\tambrel-autonome.exe"
    CreateDirectory "${MENU}"
    CreateShortcut "${MENU}\Tambrel.lnk" "$INSTDIR\tambrel-autonome.exe"
SectionEnd

Section "Outil en ligne de commande (tambrel.exe)" SecOutil
    SetOutPath "$INSTDIR"
    File "${LIVRAISON}\tambrel.exe"
SectionEnd

Section /o "Dossier de l'outil dans le PATH de l'utilisateur" SecChemin
    ReadRegStr $0 HKCU "Environment" "Path"
    ; NSIS's strings hold 1024 characters: a longer PATH is left as it is.
    StrLen $1 "$0;$INSTDIR"
    ${If} $1 >= ${NSIS_MAX_STRLEN}
        DetailPrint "PATH trop long : le dossier $INSTDIR n'y est pas ajouté."
    ${Else}
        ClearErrors
        ${WordFind} "$0" "$INSTDIR" "E#" $2
        ${If} ${Errors}
            ${If} $0 == ""
                WriteRegExpandStr HKCU "Environment" "Path" "$INSTDIR"
            ${Else}
                WriteRegExpandStr HKCU "Environment" "Path" "$0;$INSTDIR"
            ${EndIf}
            WriteRegDWORD HKLM "${CLE}" "CheminAjoute" 1
            SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
        ${EndIf}
    ${EndIf}
SectionEnd

; Always: the uninstaller, and Windows' list of installed programs.
Section "-desinstallation"
    SetOutPath "$INSTDIR"
    WriteUninstaller "${DESINSTALLEUR}"
    WriteRegStr HKLM "${CLE}" "DisplayName" "Tambrel"
    WriteRegStr HKLM "${CLE}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${CLE}" "Publisher" "${EDITEUR}"
    WriteRegStr HKLM "${CLE}" "DisplayIcon" "${DESINSTALLEUR},0"
    WriteRegStr HKLM "${CLE}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${CLE}" "UninstallString" '"${DESINSTALLEUR}"'
    WriteRegStr HKLM "${CLE}" "QuietUninstallString" '"${DESINSTALLEUR}" /S'
    WriteRegStr HKLM "${CLE}" "URLInfoAbout" "https://velmoro.fr"
    WriteRegDWORD HKLM "${CLE}" "NoModify" 1
    WriteRegDWORD HKLM "${CLE}" "NoRepair" 1
    ; In KiB, as Windows reads it: the program folder and the bundle.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    ${GetSize} "$COMMONFILES64\VST3\Tambrel.vst3" "/S=0K" $3 $1 $2
    IntOp $0 $0 + $3
    WriteRegDWORD HKLM "${CLE}" "EstimatedSize" $0
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecVST3} "Tambrel pour les logiciels hôtes VST3, dans le dossier VST3 commun."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecAutonome} "Tambrel dans sa propre fenêtre, avec une entrée dans le menu Démarrer."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecOutil} "tambrel.exe : rendre des fichiers audio, capturer la fenêtre, héberger le greffon."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecChemin} "Permet de lancer tambrel depuis n'importe quel dossier d'une invite de commandes."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
    SetShellVarContext all
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/CHEMIN" $1
    ${IfNot} ${Errors}
        SectionSetFlags ${SecChemin} ${SF_SELECTED}
    ${EndIf}
FunctionEnd

; ---------------------------------------------------------------- uninstall
Function un.onInit
    SetShellVarContext all
FunctionEnd

Section "Uninstall"
    ReadRegDWORD $0 HKLM "${CLE}" "CheminAjoute"
    ${If} $0 == 1
        ReadRegStr $1 HKCU "Environment" "Path"
        ${un.WordReplace} "$1" ";$INSTDIR" "" "+" $2
        ${un.WordReplace} "$2" "$INSTDIR" "" "+" $2
        ${If} $2 == ""
            DeleteRegValue HKCU "Environment" "Path"
        ${Else}
            WriteRegExpandStr HKCU "Environment" "Path" "$2"
        ${EndIf}
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}

    SetFileAttributes "$COMMONFILES64\VST3\Tambrel.vst3" NORMAL
    RMDir /r "$COMMONFILES64\VST3\Tambrel.vst3"
    Delete "${MENU}\Tambrel.lnk"
    RMDir "${MENU}"
    Delete "$INSTDIR\tambrel-autonome.exe"
    Delete "$INSTDIR\tambrel.exe"
    Delete "${DESINSTALLEUR}"
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\${EDITEUR}"
    DeleteRegKey HKLM "${CLE}"
    ; The app's settings (its audio device), those of the user who uninstalls.
    SetShellVarContext current
    RMDir /r "$APPDATA\Tambrel"
    SetShellVarContext all
SectionEnd
