#include "shell/AppInit.h"

#include <mutex>
#include <string>
#include <vector>

#include "data/BitmapTable.h"
#include "data/DataPath.h"
#include "data/FontDesc.h"
#include "data/ProjectRefs.h"
#include "data/database/cDatabase.h"
#include "data/event/CmdParamTable.h"
#include "data/palette/cCommonPalette.h"
#include "data/player/cFreeData.h"
#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayData.h"
#include "data/stage/StartStageFile.h"
#include "data/system/SystemData.h"
#include "data/world/cWorldMapData.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDPalette.h"
#include "media/graphics/DDSurface.h"
#include "media/graphics/SurfaceTable.h"
#include "media/input/InputDevice.h"
#include "media/input/KeyConfig.h"
#include "media/music/cBgmPlayer.h"
#include "media/sound/DSound.h"
#include "media/text/FontSetup.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/system/Clock.h"
#include "platform/window/DisplayHost.h"
#include "platform/window/MainWindow.h"
#include "shell/App.h"
#include "shell/ColorOption.h"
#include "shell/SystemIni.h"
#include "shell/cBootData.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "shell/cWindowData.h"
#include "shell/ui/cStartupDialog.h"
#include "support/FileUtil.h"
#include "support/Log.h"
#include "support/MesBox.h"
#include "support/Random.h"
#include "support/RecordFile.h"
#include "support/SystemInfo.h"
#include "support/Timer.h"

int bWindowed = 0;
int nColorDepth = 0;

const long tblSeVolume[11] = {-10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};

namespace {

constexpr int TITLE_REPLAY_ENTRY = 4;
constexpr int OPTION_REPLAY_AUTOSAVE_ENTRY = 6;
constexpr int MUSIC_ENTRIES = 7;

const char* const szBadWindowDepth =
    "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！";
const char* const szBadDepth = "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！";
const char* const szTextureError =
    "テクスチャの作成に失敗しました！\nビデオカードの性能が十分ではないかもしれません。\n"
    "System.iniファイルで「Direct3D=0」に変更してDirect3Dを無効にすれば改善される可能性があります。";

void ReadSettings() {
    SetSystemIniDefaults(iniSystem, recSystem.m_vIniKey);
    if (!LoadSystemIni("System.ini", iniSystem, recSystem.m_vIniKey)) {
        WriteReportErrorF("System.ini の読み込みに失敗しました！");
        SetSystemIniDefaults(iniSystem, recSystem.m_vIniKey);
    }
    platform::SetMessageBoxEnglish(iniSystem.nEnglish != 0);
    const INIOVERRIDE& replayOn = iniSystem.replay[INI_REPLAY_ON];
    if (replayOn.bSet) {
        recSystem.m_bReplayRecord = replayOn.nValue;
        recSystem.m_bReplayKeySave = replayOn.nValue;
        recSystem.m_vTitleMenu.At(TITLE_REPLAY_ENTRY).m_bEnabled = replayOn.nValue;
        if (recSystem.m_bReplayRecord) recSystem.m_bFileDialog = 0;
    }
}

int OpenDisplay(int showState) {
    ResetTimer();
    if (nColorDepth == 8) iniSystem.nDD_VideoStretch = 0;
    const HWND hwnd = wndMain.m_hWnd;
    auto open = [&] {
        return DDInit(iniSystem.nDirect3D, hwnd, 640, 480, nColorDepth, iniSystem.nVSync, bWindowed, 1, 60,
                      iniSystem.nVSync, sdBitmap, bmpDesc, BITMAP_COUNT);
    };
    if (!open()) {
        if (!iniSystem.nDirect3D) {
            WriteReportErrorF("DDInit失敗");
            return 0;
        }
        DDRelease();
        iniSystem.nDirect3D = 0;
        platform::ShowMainWindow(hwnd, bWindowed ? showState : platform::SW_SHOWMAXIMIZED);
        if (!open()) {
            WriteReportErrorF("DDInit失敗");
            return 0;
        }
    }
    if (lpDTCon) {
        lpDTCon->strTextureError = szTextureError;
        InitSurfaceAliases();
    }
    return 1;
}

void RestoreWindowPlacement(int& showState) {
    recWindow.SetFullScreenArea(platform::GetSystemMetrics(platform::SM_CXFULLSCREEN),
                                platform::GetSystemMetrics(platform::SM_CYFULLSCREEN));
    if (!recWindow.LoadFromFile(strDataPath[DP_WINDOW])) {
        wndMain.SetMaxScale();
        return;
    }
    const RECT work = platform::GetWorkArea();
    const CLIENTSIZE room = wndMain.ClientRoom();
    const WINDOWRESTORE restore = recWindow.GetRestore(iniSystem.nWindowMode, room.width, room.height);
    wndMain.MoveTo(restore.x, restore.y);
    if (restore.bUseSize) {
        // A place left on a display that is gone (a second monitor, a larger desktop), or under a
        // panel, would open the window off the work area: the whole window, frame and caption
        // included, is kept on it, as a scale change keeps it.
        const POINT kept = KeepOnWorkArea(POINT{restore.x, restore.y}, restore.width + wndMain.m_nFrameW,
                                          restore.height + wndMain.m_nFrameH, work);
        wndMain.SetClientSizeAt(kept.x, kept.y, restore.width, restore.height);
    } else {
        wndMain.SetMaxScale();
    }
    if (restore.bMaximized) showState = platform::SW_SHOWMAXIMIZED;
}

int LoadPaletteAndTransparency() {
    if (!lpDTCon && !lpDDPal) return 1;
    if (!DDLoadPaletteFromFile(palCur, bmpDesc[0].szPath)) {
        WriteReportErrorF("DDLoadPaletteFromFile失敗");
        return 0;
    }
    std::copy(std::begin(palCur), std::end(palCur), std::begin(palBase));
    const bool fullColor = recSystem.m_nBitmapColour != 0;
    if (!fullColor || nColorDepth == 16) {
        if (!DDSetTransmit(bmpDesc[0].szPath)) {
            WriteReportErrorF("DDSetTransmit失敗");
            return 0;
        }
        if (fullColor) {
            RGBTRIPLE& key = lpDTCon ? lpDTCon->rgbTransmitFile : lpDDCon->rgbTransmitFile;
            key.rgbtRed = recSystem.m_byTransR;
            key.rgbtGreen = recSystem.m_byTransG;
            key.rgbtBlue = recSystem.m_byTransB;
        }
    } else {
        DDSetTransmit(recSystem.m_byTransR, recSystem.m_byTransG, recSystem.m_byTransB);
    }
    return 1;
}

int LoadSystemBitmaps() {
    const int loading[] = {BMP_LOADING};
    // The loader tells the player which file it could not read.
    if (!DDLoadSurfaces(sdBitmap, loading, 1)) return 0;
    ShowLoadingScreen();
    return DDLoadSurfaces(sdBitmap, vecStartUpRows.data(), static_cast<int>(vecStartUpRows.size()));
}

int CreateProgramFonts() {
    // The rows that follow the settings are resolved afresh at every start: a second start in the same
    // process (tests, benchmarks) must not keep the choice of the first.
    InitFontTable();
    ApplyFontChoice(fdFont, FONT_COUNT, recSystem.m_nFontFace,
                    iniSystem.nDirect3D ? iniSystem.nD3D_FontCache : iniSystem.nDD_FontCache);
    if (!CreateFonts(fontMain, fdFont, FONT_COUNT)) {
        WriteReportErrorF("CreateFonts失敗");
        return 0;
    }
    for (Font& font : fontMain) {
        font.m_bShadow = recSystem.m_bFontShadow;
        font.m_bSkipLower = 0;
    }
    fontMain[1].m_bSkipLower = recSystem.m_bFontSkipLower;
    fontMain[1].m_bCenter = recSystem.m_bFontCenter;
    if (!CreateDigitSurfaces(sdDigit, bmpDigitDesc, DIGIT_COUNT, fontMain, fdFont)) {
        WriteReportErrorF("CreateDigitSurfaces失敗");
        return 0;
    }
    WriteDebugLog("3");
    return 1;
}

void LoadPlayerFiles() {
    for (cInputDevice& device : vecInput) device.SetDefaultButtons();
    if (LoadKeyConfig(strDataPath[DP_KEYCONFIG], &KeyConfig)) {
        ReportMissingKeyDevices(strDataPath[DP_KEYCONFIG], KeyConfig, vecInput.size());
    } else {
        SetDefaultKeyConfig(&KeyConfig);
    }
    recFree.LoadFromFile(strDataPath[DP_FREEFILE]);
    recReplay.LoadFromFile(strDataPath[DP_REPLAYFILE]);
    recOption.LoadFromFile(strDataPath[DP_OPTIONFILE]);
    int32_t* const fields[] = {&recOption.m_nReplayAutoSave, &recOption.m_nReplayOrder, &recOption.m_nReplayMsgWait};
    for (int i = 0; i < 3; ++i) {
        const INIOVERRIDE& given = iniSystem.replay[INI_REPLAY_AUTOSAVE + i];
        if (!given.bSet) continue;
        *fields[i] = given.nValue;
        recSystem.m_vOptionMenu.At(OPTION_REPLAY_AUTOSAVE_ENTRY + i).m_bEnabled = 1;
    }
}

void StartMusic() {
    if (!bWindowed) iniSystem.nMidi_DirectMusic = 0;
    if (recOption.m_bBgm) StartBgmPlayer();
}

void StartSound() {
    vecSoundLoad.clear();
    for (int i = 0; i < SYSTEM_SOUND_COUNT; ++i) {
        DSSOUNDLOAD row;
        row.szPath = recSystem.m_vSystemSound.At(i);
        row.nReserved = 1;
        vecSoundLoad.push_back(row);
    }
    for (size_t i = 1; i < recDatabase.m_vSound.size(); ++i) {
        DSSOUNDLOAD row;
        row.szPath = recDatabase.m_vSound[i].m_strWave;
        row.nReserved = 1;
        vecSoundLoad.push_back(row);
    }
    if (!DSInit(wndMain.m_hWnd, 22050, 8, 1)) {
        WriteErrorLog("DS_Init失敗！");
        WriteReportF("DSInit Err");
    }
    // Without a device the table is there all the same, every slot empty: the scenes ask for effects
    // by slot either way, and an empty slot plays nothing.
    // An option file edited by hand may hold any volume level.
    const int level = std::clamp(static_cast<int>(recOption.m_nSeVolume), 0, 10);
    vecSound.clear();
    vecSound.resize(vecSoundLoad.size());
    DSLoadSounds(vecSound, vecSoundLoad, tblSeVolume[level]);
}

int LoadWorld() {
    if (!recWorldMap.LoadFromFile(strDataPath[DP_WORLDMAP])) {
        WriteReportErrorF("%s のロードに失敗！", strDataPath[DP_WORLDMAP].c_str());
        return 0;
    }
    if (!LoadCommonPalette()) return 0;
    WriteDebugLog("4");
    return 1;
}

// A stage named by a test play or the FreeStage setting is started at once.
int PrepareDirectStart() {
    std::string& name = iniSystem.szFreeStage;
    if (name.empty()) return 1;
    std::string found;
    if (FindVersionedFile(found, name, "stg4")) {
        name = found;
    } else if (!FileExists(name)) {
        const std::string missing = StrFormat("「%s」の読み込みに失敗しました！", name.c_str());
        // A path mistyped on the command line would otherwise open the title without a word to the
        // player who typed it.
        if (bTestPlay && !strTestStage.empty()) WriteStderr(missing);
        WriteReport(missing);
        name.clear();
        return 1;
    } else {
        // The stage is started as its newest numbered file, which a file of another name (a project
        // file, a folder, a device, a stage copied under another name) does not have.
        WriteReportErrorF("「%s」はステージファイルではありません！\n"
                          "ステージファイルの名前は「.stg4_」と3桁の数字で終わります。",
                          name.c_str());
        return 0;
    }
    bDirectPlay = 1;
    if (bTestPlay || !recSystem.m_bDirectStartMode) {
        gameMain.m_bRanking = 1;
    } else {
        bFreeStageBoot = 1;
        gameMain.m_bRanking = 0;
    }
    if (!StartStageFile(name, 1)) return 0;
    recPlayState.m_bSeries = 0;
    gameMain.m_nGameKind = GK_FREE;
    gameMain.m_nPlayMode = PLAY_MODE_FREE;
    gameMain.m_nScene = SCENE_PLAY;
    gameMain.m_nPrevScene = SCENE_TITLE;
    return 1;
}

// Report lines that wait for the report's description of the machine and its display, whose last
// lines come as the display opens: the start-up's own lines follow it. A start that ends before the
// display opened writes them as it ends (the holder's end), and so does the end of a run whose display
// went away meanwhile, on a thread of its own: the window thread that met the loss never comes back.
std::mutex heldLinesMutex;
std::vector<std::string> heldLines;

class HeldReportLines {
public:
    explicit HeldReportLines(std::vector<std::string> lines) {
        std::lock_guard lock(heldLinesMutex);
        heldLines = std::move(lines);
    }
    HeldReportLines(const HeldReportLines&) = delete;
    HeldReportLines& operator=(const HeldReportLines&) = delete;
    ~HeldReportLines() { WriteHeldReportLines(); }
};

}  // namespace

void WriteHeldReportLines() {
    std::lock_guard lock(heldLinesMutex);
    for (const std::string& line : heldLines) WriteReport(line);
    heldLines.clear();
}

int StartBgmPlayer() {
    return bgmMain.Init(1, OggFileTable, MidiFileTable, MUSIC_ENTRIES, iniSystem.nMidi_DirectMusic);
}

int ChooseDrawingMode() {
    if (iniSystem.nDirect3D <= 1) return 1;
    recBoot.LoadFromFile(strDataPath[DP_BOOT]);
    if (!recBoot.m_bNoAsk) {
        // The question is drawn in the game's window, which shows from here on, under the game's title.
        platform::SetWindowTitle(wndMain.m_hWnd, recSystem.m_strTitle);
        platform::ShowMainWindow(wndMain.m_hWnd, platform::SW_SHOW);
        cStartupDialog dialog(&wndMain);
        if (!dialog.DoModal(0)) {
            WriteReportStderrF("描画モードが選ばれなかったため終了します。");
            return 0;
        }
    }
    iniSystem.nDirect3D = recBoot.m_nDrawMode == 1 ? 1 : 0;
    return 1;
}

DISPLAYCHOICE ChooseDisplayMode(const DISPLAYREQUEST& r) {
    DISPLAYCHOICE c;
    if (r.nDirect3D) {
        c.bWindowed = r.nWindowMode ? 1 : 0;
        c.nVSync = r.nVSync > 1 ? 1 : r.nVSync;
    } else if (!r.nWindowMode) {
        // Automatic vertical sync is off on every system this program runs on.
        c.bWindowed = 0;
        c.nVSync = r.nVSync > 1 ? 0 : r.nVSync;
    } else {
        c.bWindowed = 1;
        c.nVSync = 0;
    }
    if (r.nBpp) {
        c.nBpp = r.nBpp;
    } else if (c.bWindowed) {
        c.nBpp = r.nDesktopBpp;
    } else if (r.nDirect3D) {
        c.nBpp = r.nD3DDepth == 1 ? 16 : 32;
    } else if (r.nDDDepth == 1) {
        c.nBpp = 16;
    } else if (r.nDDDepth == 2) {
        c.nBpp = r.bFullColor ? 32 : 8;
    } else {
        c.nBpp = 32;
    }
    if (c.nBpp == 8) {
        if (r.nDirect3D || r.bFullColor || c.bWindowed) c.strError = szBadDepth;
    } else if (c.nBpp == 16 || c.nBpp == 32) {
        if (c.bWindowed && c.nBpp != r.nDesktopBpp) c.strError = szBadWindowDepth;
    } else {
        c.strError = szBadDepth;
    }
    return c;
}

int AppInit(const std::string& commandLine, int showState) {
    // 1. Clock, random numbers and the record format.
    CrtSrand(platform::CurrentClock().NowMs());
    dwDataVersion = DATA_VERSION;
    bRemoveCR = 1;
    bNewerFile = 0;
    BuildCmdParamTable();
    // 2-3. The project folder and the folders the program writes to.
    std::vector<std::string> leftOut;
    const int copied = CreateDefaultData(wndMain.m_hWnd, leftOut);
    const HeldReportLines leftOutOfCopy(std::move(leftOut));
    if (!copied) {
        WriteReportErrorF("「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。");
        return 0;
    }
    CreateDataFolders();
    // 4-6. The database, then the system data; from here on records check their references against
    // the database, the system data first: its menu music must not name a piece deleted from the
    // music table by the time a menu asks for it.
    ResetTimer();
    if (!LoadDatabase()) return 0;
    static cLoadedProjectRefs projectRefs(false);
    projectRefs = cLoadedProjectRefs(bTestPlay != 0);
    SetProjectRefs(&projectRefs);
    if (!recSystem.LoadFromFile(strDataPath[DP_SYSTEM])) {
        WriteReportErrorF("%s の読み込みに失敗…", strDataPath[DP_SYSTEM].c_str());
        return 0;
    }
    // 7-10. Settings.
    ReadSettings();
    if (!ChooseDrawingMode()) return 0;
    if (bTestPlay) {
        if (!strTestStage.empty()) {
            iniSystem.szFreeStage = strTestStage;
        } else if (recSystem.m_bDirectStartMode) {
            iniSystem.szFreeStage.clear();
        }
    }
    // 11. Frame rate and key repeat.
    gameMain.m_nFps = 60;
    gameMain.m_nFadeStep = 10;
    for (cInputDevice& device : vecInput) device.SetRepeat(18, 6);
    // 12. Window or full screen, vertical sync and colour depth.
    DISPLAYREQUEST request;
    request.nDirect3D = iniSystem.nDirect3D;
    request.nWindowMode = iniSystem.nWindowMode;
    request.nBpp = iniSystem.nBpp;
    request.nVSync = iniSystem.nVSync;
    request.bFullColor = recSystem.m_nBitmapColour != 0;
    request.nD3DDepth = recSystem.m_nD3DDepth;
    request.nDDDepth = recSystem.m_nDDDepth;
    request.nDesktopBpp = platform::CurrentDisplayHost().DesktopBitsPerPixel();
    const DISPLAYCHOICE choice = ChooseDisplayMode(request);
    bWindowed = choice.bWindowed;
    iniSystem.nVSync = choice.nVSync;
    iniSystem.nBpp = nColorDepth = choice.nBpp;
    if (!choice.strError.empty()) {
        WriteReportErrorF("%s", choice.strError.c_str());
        return 0;
    }
    if (iniSystem.nDirect3D && iniSystem.nWindowMode == 2) wndMain.AddStyle(platform::WS_THICKFRAME);
    // 13-16. The display.
    hMainWnd = wndMain.m_hWnd;
    platform::SetWindowTitle(wndMain.m_hWnd, recSystem.m_strTitle);
    if (!OpenDisplay(showState)) return 0;
    if (iniSystem.nWindowMode) RestoreWindowPlacement(showState);
    platform::ShowMainWindow(wndMain.m_hWnd,
                                              !bWindowed && !iniSystem.nDirect3D ? platform::SW_SHOWMAXIMIZED : showState);
    ReportDisplayInfo(0);
    WriteHeldReportLines();
    WriteDebugLog("DDInit成功");
    // 17-18. Palette, transparent colour and presentation.
    if (!LoadPaletteAndTransparency()) return 0;
    WriteDebugLog("1");
    if (lpDDCon) {
        bBltPresent = bWindowed ? 1
                                : !(iniSystem.nVSync && platform::CurrentDisplayHost().DesktopRefreshRate() >= gameMain.m_nFps);
    }
    // 19-20. The loading picture, the system bitmaps and the fonts.
    if (!LoadSystemBitmaps()) return 0;
    if (!CreateProgramFonts()) return 0;
    // 21-23. Input and the player's files.
    LoadPlayerFiles();
    // 24. The colour option of 8-bit mode.
    if (nColorDepth == 8 && !ApplyColorOption(recOption.m_nColor)) return 0;
    // 25-28. Music and sound.
    StartMusic();
    StartSound();
    // 29-30. World map, common palette and a fresh game.
    if (!LoadWorld()) return 0;
    recPlayState.Reset(recSystem.m_nChallengeStages);
    // 31. A stage to start directly.
    (void)commandLine;
    return PrepareDirectStart();
}
