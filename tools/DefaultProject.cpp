#include "DefaultProject.h"

#include <algorithm>
#include <filesystem>

#include <boost/make_shared.hpp>

#include "data/DataPath.h"
#include "data/ProjectRefs.h"
#include "data/database/cDatabase.h"
#include "data/event/CmdParams.h"
#include "data/event/EventTables.h"
#include "data/palette/cCommonPalette.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "data/system/SystemLabels.h"
#include "data/world/cWorldMapData.h"
#include "game/events/cFlowRun.h"
#include "HeroFlows.h"
#include "scenes/cOptionScene.h"
#include "scenes/cTitleScene.h"
#include "support/FileUtil.h"
#include "data/event/KeyCondData.h"

namespace default_project {

const char* const kStageFiles[kStageCount] = {"Stage1.stg4_967", "Stage2.stg4_967", "Stage3.stg4_967",
                                             "c01-1.stg4_967",  "c02-1.stg4_967",  "c03-1.stg4_967"};

namespace {

// The name the world map asks for, relative to the program's folder as every stage name a play
// records: play takes the newest numbered file of it.
std::string StageBaseFile(int i) {
    const std::string file = kStageFiles[i];
    return strDataPath[DP_STG] + file.substr(0, file.rfind('_'));
}

// Folders under the working folder; every name here is plain ASCII.
void MakeFolders(std::initializer_list<const char*> folders) {
    for (const char* folder : folders) {
        std::string host = folder;
        std::replace(host.begin(), host.end(), '\\', '/');
        std::error_code error;
        std::filesystem::create_directories(host, error);
    }
}

// The default\ copy of a project file: every project path has its default\ twin in the next row.
const std::string& DefaultPath(int row) { return strDataPath[row + 1]; }
std::string StagePath(int i) { return "default\\stg4\\" + std::string(kStageFiles[i]); }

// Written, read back and written again, so that the file is what the loader makes of it.
template <class R>
bool Settle(R& rec, const std::string& path) {
    if (!rec.SaveToFile(path)) return false;
    R loaded;
    return loaded.LoadFromFile(path) && loaded.SaveToFile(path) && (rec = loaded, true);
}

template <class T>
bool SaveTable(cVector<T>& table, const std::string& path) {
    std::unique_ptr<cSaveFile> file = OpenSaveFile(path);
    if (!file) return false;
    SaveRecordList(*file, table);
    return CloseDataFile(std::move(file)) == 1;
}

template <class T>
bool SettleTable(cVector<T>& table, int row) {
    const std::string& path = DefaultPath(row);
    if (!SaveTable(table, path)) return false;
    cVector<T> loaded;
    if (!LoadTableFile(loaded, path) || !SaveTable(loaded, path)) return false;
    table = loaded;
    return true;
}

// ---- database -------------------------------------------------------------------------------------

struct NamedFile {
    const char* name;
    const char* file;
};

// The sound effects; the sound table lists them from entry 1 on in this order.
const NamedFile kSounds[] = {
    {"ジャンプ", "wave\\Jump.wav"},  {"ショット", "wave\\Shot.wav"},   {"ダメージ", "wave\\Hit.wav"},
    {"アイテム", "wave\\PickUp.wav"}, {"クリア", "wave\\Clear.wav"},   {"カーソル", "wave\\Cursor.wav"},
    {"決定", "wave\\Decide.wav"},     {"キャンセル", "wave\\Cancel.wav"},
};
enum { SE_JUMP = 1, SE_SHOT, SE_HIT, SE_PICKUP, SE_CLEAR, SE_CURSOR, SE_DECIDE, SE_CANCEL };

// The system's 17 sound slots, as sound numbers above.
const int kSystemSounds[SYSTEM_SOUND_COUNT] = {SE_CURSOR, SE_DECIDE, SE_CANCEL, SE_JUMP,   SE_SHOT,   SE_HIT,
                                               SE_PICKUP, SE_CLEAR,  SE_DECIDE, SE_CURSOR, SE_CANCEL, SE_HIT,
                                               SE_CLEAR,  SE_DECIDE, SE_CANCEL, SE_PICKUP, SE_CURSOR};

// The music table from entry 1 on: one piece per menu screen and per stage, and the boss's Ogg.
const NamedFile kMusic[] = {
    {"タイトル", "bgm\\Title.mid"},     {"ワールドマップ", "bgm\\WorldMap.mid"}, {"チャレンジ", "bgm\\Challenge.mid"},
    {"フリープレイ", "bgm\\Free.mid"},  {"リプレイ", "bgm\\Replay.mid"},        {"オプション", "bgm\\Option.mid"},
    {"草原", "bgm\\Stage1.mid"},        {"洞窟", "bgm\\Stage2.mid"},            {"城", "bgm\\Stage3.mid"},
    {"ボス", "bgm\\Boss.ogg"},
};
enum { BGM_STAGE1 = 7, BGM_BOSS = 10 };

struct Cell {
    int cell, time;  // time in tenths of a second
};

cAnimeData Anime(const char* name, std::initializer_list<Cell> cells) {
    cAnimeData anime;
    anime.m_strName = name;
    anime.m_vFrame.clear();
    for (const Cell& c : cells) {
        cAnimeFrame frame;
        frame.m_nCell = c.cell;
        frame.m_nTime = c.time;
        anime.m_vFrame.push_back(frame);
    }
    return anime;
}

// The frames of every character's row of the character sheets (and of the boss's own bitmap): 0
// standing, 1 and 2 the steps of walking, 3 in the air; a turret's 1 is its shot.
struct AnimeSet {
    const char* name;
    std::initializer_list<Cell> stand, walk, fly;
};
const AnimeSet kAnimeSets[] = {
    {"主人公", {{0, 10}}, {{1, 1}, {0, 1}, {2, 1}, {0, 1}}, {{3, 10}}},
    {"スライム", {{0, 5}, {1, 5}}, {{0, 2}, {1, 2}}, {{3, 10}}},
    {"砲台", {{0, 10}}, {{0, 10}}, {{0, 10}}},
    {"ブロック", {{0, 10}}, {{0, 10}}, {{0, 10}}},
    {"ボス", {{0, 6}, {2, 6}}, {{0, 2}, {1, 2}}, {{3, 10}}},
    {"ボス(怒り)", {{0, 3}, {2, 3}}, {{0, 1}, {1, 1}}, {{3, 10}}},
    {"イノシシ", {{0, 10}}, {{1, 2}, {0, 2}}, {{3, 10}}},
    {"コウモリ", {{0, 3}, {1, 3}}, {{0, 2}, {1, 2}}, {{0, 3}, {1, 3}}},
    {"スイッチ", {{0, 10}}, {{0, 10}}, {{0, 10}}},
};
enum { SET_HERO, SET_SLIME, SET_TURRET, SET_BLOCK, SET_BOSS, SET_BOSS_ANGRY, SET_BOAR, SET_BAT, SET_SWITCH };

// Kinds of the character and screen effects the project defines.
constexpr int CHARA_EFFECT_BLINK = 6;
constexpr int CHARA_EFFECT_SPIN = 7;
constexpr int CHARA_EFFECT_TINT = 13;
constexpr int SCR_EFFECT_SHAKE = 2;
constexpr int SCR_EFFECT_QUAKE = 3;
enum { CHARAEFFECT_BLINK = 1, CHARAEFFECT_SPIN, CHARAEFFECT_GLOW };
enum { SCREFFECT_SHAKE = 1, SCREFFECT_QUAKE, EFFECT_EXPLOSION = 1, PICTURE_SIGN = 1 };

// The animations commands play, after the two a new project has.
enum { ANIME_WALK = 2, ANIME_JUMP, ANIME_AIM };

cDatabase MakeDatabase() {
    cDatabase db;
    db.m_vAnimeSet.clear();
    for (const AnimeSet& a : kAnimeSets) {
        cAnimeSetData set;
        set.m_strName = a.name;
        // Flying on the spot and flying on the move show the same frames.
        const std::initializer_list<Cell> states[ANIMESET_BASE_STATES] = {a.stand, a.walk, a.fly, a.fly};
        for (int i = 0; i < ANIMESET_BASE_STATES; ++i) {
            const std::string stateName = set.m_vState[i].m_strName;
            set.m_vState[i] = Anime(stateName.c_str(), states[i]);
        }
        db.m_vAnimeSet.push_back(set);
    }
    db.m_vAnime.push_back(Anime("歩く", {{1, 1}, {0, 1}, {2, 1}, {0, 1}}));
    db.m_vAnime.push_back(Anime("ジャンプ", {{3, 6}}));
    db.m_vAnime.push_back(Anime("構え", {{1, 3}}));

    cSwordTypeData sword;
    sword.m_strName = "剣";
    sword.m_strBmpL = "bmp\\sword\\SwordL.bmp";
    sword.m_strBmpR = "bmp\\sword\\SwordR.bmp";
    // Two frames of a swing, each a 32 x 32 cell of the sword bitmaps: raised for a tenth of a second,
    // then struck forward for two. Each stands in front of the hero, overlapping it by 10 pixels so
    // that the grip is in its hand.
    sword.m_vFrame.clear();
    for (int f = 0; f < 2; ++f) {
        cSwordFrame frame;
        frame.m_nSrcX = 32 * f;
        frame.m_nWidth = 32;
        frame.m_nHeight = 32;
        frame.m_nOfsX = 10;
        frame.m_nTime = f + 1;
        sword.m_vFrame.push_back(frame);
    }
    db.m_vSwordType.push_back(sword);

    db.m_vBmpCharaExc[1].m_strName = "ボス";
    db.m_vBmpCharaExc[1].m_strBmp = "bmp\\chara_sp\\Boss.bmp";
    db.m_vEffect[1].m_strName = "爆発";
    db.m_vEffect[1].m_strBmp = "bmp\\effect\\Explosion.bmp";
    db.m_vEffect[1].m_vFrame.clear();
    for (int cell = 0; cell < 4; ++cell) {
        cEffectFrame frame;
        frame.m_nCell = cell;
        db.m_vEffect[1].m_vFrame.push_back(frame);
    }
    // The hero blinks for a second when hurt; the boss spins as it falls; the screen shakes as the boss
    // is hit.
    db.m_vCharaEffect[1].m_strName = "点滅";
    db.m_vCharaEffect[1].m_nKind = CHARA_EFFECT_BLINK;
    db.m_vCharaEffect[1].m_nParam[0] = 10;
    db.m_vCharaEffect[1].m_nParam[1] = 3;
    cCharaEffectData spin;
    spin.m_strName = "回転";
    spin.m_nKind = CHARA_EFFECT_SPIN;
    spin.m_nParam[0] = 10;
    spin.m_nParam[2] = 720;
    db.m_vCharaEffect.push_back(spin);
    // The boar glows red as it charges: tinted from a quarter to the whole way toward red and back.
    cCharaEffectData glow;
    glow.m_strName = "赤く光る";
    glow.m_nKind = CHARA_EFFECT_TINT;
    glow.m_nParam[0] = 5;
    glow.m_nParam[1] = 1;
    glow.m_nParam[2] = 4;
    glow.m_nParam[3] = 16 + 0 * 16 + 8;
    db.m_vCharaEffect.push_back(glow);
    db.m_vScrEffect[1].m_strName = "揺れ";
    db.m_vScrEffect[1].m_nKind = SCR_EFFECT_SHAKE;
    db.m_vScrEffect[1].m_nParam[0] = 3;
    db.m_vScrEffect[1].m_nParam[1] = 4;
    db.m_vScrEffect[1].m_nParam[2] = 3;
    // The hall quakes up and down when the boss leaps in anger.
    cScrEffectData quake;
    quake.m_strName = "縦揺れ";
    quake.m_nKind = SCR_EFFECT_QUAKE;
    quake.m_nParam[0] = 5;
    quake.m_nParam[1] = 6;
    quake.m_nParam[2] = 3;
    db.m_vScrEffect.push_back(quake);
    db.m_vPicture[1].m_strName = "看板";
    db.m_vPicture[1].m_strBmp = "bmp\\picture\\Sign.bmp";

    db.m_vSound.resize(1);
    for (const NamedFile& s : kSounds) {
        cSoundData entry;
        entry.m_strName = s.name;
        entry.m_strWave = s.file;
        db.m_vSound.push_back(entry);
    }
    db.m_vBgm.resize(1);
    for (const NamedFile& m : kMusic) {
        cBgmData entry;
        entry.m_strName = m.name;
        entry.m_strFile = m.file;
        entry.m_nVolume = 80;
        db.m_vBgm.push_back(entry);
    }
    return db;
}

bool WriteDatabase() {
    cDatabase db = MakeDatabase();
    if (!(SettleTable(db.m_vAnimeSet, DP_ANIMESET) && SettleTable(db.m_vAnime, DP_ANIME) &&
          SettleTable(db.m_vBmpCharaExc, DP_BMPCHARAEXC) && SettleTable(db.m_vSwordType, DP_SWORDTYPE) &&
          SettleTable(db.m_vEffect, DP_EFFECT) && SettleTable(db.m_vCharaEffect, DP_CHARAEFFECT) &&
          SettleTable(db.m_vScrEffect, DP_SCREFFECT) && SettleTable(db.m_vPicture, DP_PICTURE) &&
          SettleTable(db.m_vSound, DP_SOUND) && SettleTable(db.m_vBgm, DP_BGM)))
        return false;
    recDatabase = db;
    return true;
}

// ---- system data ------------------------------------------------------------------------------------

// The result kinds a stage tallies, shows at its end and ranks, and the screen text of the first's label.
enum { RESULT_SCORE, RESULT_TIME_LEFT, RESULT_CLEAR_TIME, RESULT_HP_LEFT, RESULT_SP_LEFT };
constexpr int TEXT_FIRST_RESULT = 5;

// The row of a face in the font-face table.
int FontFaceRow(const char* face) {
    return static_cast<int>(std::find(tblFontFace, tblFontFace + FONT_FACE_COUNT, face) - tblFontFace);
}

// What the options' help says: the keys of this project, then the keys that save replays and enter
// rankings, in lines that fit the screen. The letters are full-width, as wide as the cells the texts
// are laid out in.
const char kOptionHelp[] =
    "【キー操作】\r\n"
    "↑↓←→：移動　Ｚ：決定・ジャンプ\r\n"
    "Ｘ：もどる・ショット　Ｃ：剣\r\n"
    "スペース：ポーズ　Ｅｓｃ：ゲーム終了\r\n"
    "ワールドマップでＸ：セーブのメニュー\r\n"
    "\r\n"
    "Ｆ１・Ｆ２キーでリプレイを保存できます。\r\n"
    "Ｆ１：今回のプレイ　Ｆ２：１つ前のプレイ\r\n"
    "「手動登録」のときはステージクリア時に\r\n"
    "Ｆ３キーでランキングに登録できます。\r\n"
    "\r\n"
    "「リプレイ自動送り」はリプレイ再生で\r\n"
    "メッセージが次に進むまでの秒数です。";

// A full-width blank, as wide as a character cell of the texts' font.
constexpr const char* kBlank = "　";

// The texts the menus draw in panels as wide as their longest line, its first character at the
// panel's left edge or after the cursor's cell: the texts get a blank cell after them (and before
// them where nothing else stands at the left edge), so that none touches its panel's border.
void PadMenuTexts(cSystemData& sys) {
    // The texts of the questions (10-18), the pause menu (19-25) and the question after a miss (26-27).
    constexpr int TEXT_SCORE = 2, TEXT_NO_SLOT = 16, TEXT_CONTINUE_LAST = 27;
    for (int t = TEXT_CONFIRM; t <= TEXT_CONTINUE_LAST; ++t) {
        std::string& text = sys.m_vText.At(t);
        text = t == TEXT_NO_SLOT ? kBlank + text + kBlank : text + kBlank;
    }
    // The score and total panels hold the label and the number: a blank before the label, and the
    // total's also one between the two (the map's score panel stays narrow enough to keep left of the
    // ranking beside it).
    sys.m_vText.At(TEXT_SCORE) = kBlank + sys.m_vText.At(TEXT_SCORE);
    sys.m_vText.At(TEXT_TOTAL) = kBlank + sys.m_vText.At(TEXT_TOTAL) + kBlank;
    // The story menu's panel is a cell wider than its longest entry. The title's entries that lead to
    // pages stay as they are: they are also those pages' captions, centred by their length. The title's
    // panel is as wide as its longest entry, the quit entry, which gets a blank cell after it.
    for (cMenuItem& item : sys.m_vStoryMenu) item.m_strText += kBlank;
    sys.m_vTitleMenu.At(cTitleScene::ENTRY_QUIT).m_strText += kBlank;
}

bool WriteSystem() {
    cSystemData sys;
    sys.m_strTitle = "ちいさな冒険";
    for (int i = 0; i < SYSTEM_SOUND_COUNT; ++i) sys.m_vSystemSound.At(i) = kSounds[kSystemSounds[i] - 1].file;
    for (int k = 0; k < MENU_SCREEN_COUNT; ++k) {
        sys.m_vMenuBgm.At(k) = k + 1;
        sys.m_vMenuBgmLoop.At(k) = 1;
    }
    sys.m_nChallengeStages = kChallengeStages;
    // The challenge stages open one after the other, and a challenge is played with three lives.
    sys.m_bChallengeAllOpen = 0;
    sys.m_vUnlimitedLives.At(GK_CHALLENGE) = 0;
    sys.m_vStartLives.At(GK_CHALLENGE) = 3;
    // The title menu shows the entries' texts in the large font.
    sys.m_bTitleMenuBitmap = 0;
    // The space key pauses every kind of play: the pause menu is the way out of a stage that is not
    // cleared (free play has unlimited lives and starts a stage again at once after a miss).
    sys.m_bSpacePause = 1;
    // F1 and F2 save the current and the previous play in every kind of play, as the options' help
    // says.
    sys.m_bReplayKeySave = 1;
    // The texts are laid out in cells of the font's size: a fixed-pitch face fills its cells as the
    // layout expects (a proportional face draws full-width brackets narrow at one side of their cell,
    // and measures lines shorter than they are drawn).
    sys.m_nFontFace = FontFaceRow("ＭＳ ゴシック");
    // The options' labels end before the column of their values; the help fits the screen.
    sys.m_vOptionMenu.At(cOptionScene::ITEM_REPLAY_MSGWAIT).m_strText = "リプレイ自動送り";
    sys.m_strOptionHelp = kOptionHelp;
    // The world map's question over the walker is short enough to stay left of the ranking beside it.
    sys.m_vText.At(TEXT_CONFIRM) = "挑戦する";
    sys.m_vText.At(TEXT_CONFIRM + 1) = "やめる";
    // What is left at the end of a stage, in kana: "残" spills a pixel of its shadow below its cell when
    // the glyphs are drawn one by one, onto the border of the result panel.
    sys.m_vText.At(TEXT_FIRST_RESULT + RESULT_TIME_LEFT) = "のこり時間";
    sys.m_vText.At(TEXT_FIRST_RESULT + RESULT_HP_LEFT) = "のこりＨＰ";
    sys.m_vText.At(TEXT_FIRST_RESULT + RESULT_SP_LEFT) = "のこりＳＰ";
    PadMenuTexts(sys);
    // The challenge list's stages are "★1", "★2", ...: a label of one character keeps the column of
    // best scores left of the ranking the third button shows beside the list.
    sys.m_vText.At(TEXT_STAGE) = "★";
    // No stage fills the hero's SP: the status bar leaves its gauge out and no game kind ranks what
    // is left of it.
    sys.m_vStatusItem.At(STATUS_ITEM_SP).m_bShow = 0;
    for (cRankingConfig& mode : sys.m_vModeSetting) mode.m_vResultKind.At(RESULT_SP_LEFT) = 0;
    // The story's lives are unlimited: the map does not show them.
    sys.m_bMapShowLives = 0;
    if (!Settle(sys, DefaultPath(DP_SYSTEM))) return false;
    recSystem = sys;
    return true;
}

// ---- world map --------------------------------------------------------------------------------------

// The map by letter: grass, road, the shallow water around the island, mountains and the open sea.
// The walker keeps to the road, which runs from stage to stage: the stages (1-3, on the road) lie at
// its ends and at its turn, so that a direction held from one stage brings the walker to the next and
// stops it there. The open sea's chip is see-through: its cells show the map's background picture,
// the sea that also fills every view of the map beyond its right and bottom edges. The island lies far
// enough right and down that no view of it reaches past the map's left or top edge.
const char* const kWorldRows[] = {
    "########################",
    "########################",
    "########################",
    "########################",
    "########################",
    "########################",
    "########~~~~~~~~~~~~~~~~",
    "########~..........^^^.~",
    "########~.1=====2..^^^.~",
    "########~.......=......~",
    "########~.^^....=====3.~",
    "########~.^^...........~",
    "########~~~~~~~~~~~~~~~~",
};

static_assert(std::size(kWorldRows) == kWorldMapHeight);

bool IsRoad(int x, int y) {
    if (x < 0 || y < 0 || x >= kWorldMapWidth || y >= kWorldMapHeight) return false;
    const char c = kWorldRows[y][x];
    return c == '=' || (c >= '1' && c <= '3');
}

// A road cell's chip is the piece that leads to the road cells beside it.
int WorldChip(int x, int y) {
    switch (kWorldRows[y][x]) {
        case '.': return 0;
        case '~': return 1;
        case '^': return 2;
        case '#': return 3;
        default:
            return kWorldRoadChip + (IsRoad(x, y - 1) ? 1 : 0) + (IsRoad(x + 1, y) ? 2 : 0) + (IsRoad(x, y + 1) ? 4 : 0) +
                   (IsRoad(x - 1, y) ? 8 : 0);
    }
}

bool WriteWorldMap() {
    cWorldMapData map;
    const int height = kWorldMapHeight;
    const int width = kWorldMapWidth;
    map.SetSize(width, height);
    map.m_strName = "ちいさな島";
    // The sea of its background picture (hue ramp 7, shade 6 of the palette), which no view leaves
    // uncovered.
    map.m_nBackColor = 16 + 7 * 16 + 6;
    map.m_bBackPicture = 1;
    map.m_strBackPicture = "bmp\\WorldBack.bmp";
    map.m_vChip.clear();
    const char* const chipNames[] = {"草原", "浅瀬", "山", "海"};
    for (int i = 0; i < kWorldChipCount; ++i) {
        cMapChip chip;
        chip.m_strName = i < kWorldRoadChip ? chipNames[i] : "道";
        chip.m_nGraphic = i;
        chip.m_bBlocked = i < kWorldRoadChip;
        map.m_vChip.push_back(chip);
    }
    const char* const titles[] = {"ステージ1 草原", "ステージ2 洞窟", "ステージ3 城"};
    // The captions over the walker, in panels as wide as themselves centred on it: the stage's number
    // (the one on its icon) and its place between blank cells, narrow enough to stay left of the
    // ranking that the third button shows beside the walker.
    const char* const captions[] = {"　１　草原　", "　２　洞窟　", "　３　城　"};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const char c = kWorldRows[y][x];
            map.m_vCell.At(x + (y << map.m_nPitch_Shift)) = WorldChip(x, y);
            if (c < '1' || c > '3') continue;
            const int n = c - '1';
            if (n == 0) {
                map.m_nStartX = x;
                map.m_nStartY = y;
            }
            cWorldEvent event;
            event.m_nX = x;
            event.m_nY = y;
            event.m_strName = titles[n];
            cWorldStage& stage = event.m_vStage.At(0);
            stage.m_nKind = WS_WORLD;
            stage.m_nIcon = n;
            stage.m_nSwitch = n + 1;
            stage.m_nNeedSwitch = n;
            stage.m_bAsk = 1;
            stage.m_bReplay = 1;
            // Every clear goes back to the map, where the story is saved: the last one too.
            stage.m_nAfterLastWorld = ALW_NONE;
            stage.m_strTitle = captions[n];
            stage.m_strStageFile = StageBaseFile(n);
            map.m_vEvent.push_back(event);
        }
    }
    return Settle(map, DefaultPath(DP_WORLDMAP));
}

// ---- event scripts ----------------------------------------------------------------------------------

cCmdData Cmd(int kind, std::initializer_list<std::pair<int, int32_t>> params, int time = 0, int se = 0) {
    cCmdData cmd;
    cmd.m_nKind = static_cast<int8_t>(kind);
    NormalizeCmdParams(cmd);
    for (const auto& [index, value] : params) cmd.SetParam(index, value);
    cmd.m_nTime = static_cast<int16_t>(time);
    cmd.m_nSe = static_cast<int16_t>(se);
    return cmd;
}

cCmdData ItemCmd(int flowKind, std::initializer_list<std::pair<int, int32_t>> params) {
    cCmdData cmd = Cmd(flowKind, params);
    cmd.m_bItemCmd = 1;
    cmd.m_nKind = static_cast<int8_t>(flowKind - ITEM_CMD_KIND_OFFSET);
    return cmd;
}

// One volley of `count` shots flying ahead in a column. No volley draws a random spread: a replay of
// the project plays the same whatever its seed.
cCmdData ShotCmd(int count, int se) {
    cCmdData cmd = Cmd(CMD_SHOT, {}, 0, se);
    cmd.m_spShot = boost::make_shared<cEdShot>();
    cmd.m_spShot->m_nCount = static_cast<int8_t>(count);
    cmd.m_spShot->m_nGraphic = 1;
    cmd.m_spShot->m_nSpeed = 30;
    cmd.m_spShot->m_nPower = 1;
    return cmd;
}

// One object of the common palette summoned where the character stands: a character (kind
// CMD_SUMMON_CHARA) or an item (CMD_SUMMON_ITEM).
cCmdData SummonCmd(int kind, int entry, int se) {
    cCmdData cmd = Cmd(kind, {}, 0, se);
    cmd.m_spShot = boost::make_shared<cEdShot>();
    cmd.m_spShot->m_nCount = 1;
    cmd.m_spShot->m_nSummonPalette = 0;
    cmd.m_spShot->m_nSummon = static_cast<int16_t>(entry);
    return cmd;
}

// A movement of `time` tenths of a second at `speed` tenths of a pixel a frame.
cCmdData MoveCmd(int kind, int dir, int speed, int time) {
    cCmdData cmd = Cmd(kind, {}, time);
    NewEdMove(cmd.m_spMove);
    cmd.m_spMove->m_nDir = static_cast<int8_t>(dir);
    cmd.m_spMove->m_nSpeed = static_cast<int16_t>(speed);
    return cmd;
}

// The flow goes on to the next command in the same frame.
cCmdData Alongside(cCmdData cmd) {
    cmd.m_bSameFrame = 1;
    return cmd;
}

// Longer than any stage lasts, in tenths of a second.
constexpr int kForeverTenths = 9999;

// A brick (block 2 of the common palette) put `blocks` cells right of and one below the character
// that runs the command: one block summoned on its right, moved by the launch offsets.
cCmdData BridgeCmd(int blocks) {
    cCmdData cmd = Cmd(CMD_SUMMON_BLOCK, {});
    cmd.m_spShot = boost::make_shared<cEdShot>();
    cmd.m_spShot->m_nCount = 1;
    cmd.m_spShot->m_nAimAt = 2;
    cmd.m_spShot->m_nDir = 3;
    cmd.m_spShot->m_nOfsX = static_cast<int16_t>(32 * (blocks - 1));
    cmd.m_spShot->m_nOfsY = 32;
    cmd.m_spShot->m_nSummonPalette = 0;
    cmd.m_spShot->m_nSummon = 2;
    return cmd;
}

cFlowData Flow(int trigger, std::initializer_list<cCmdData> cmds, std::initializer_list<cCondData> conds = {}) {
    cFlowData flow;
    flow.m_nTrigger = static_cast<int8_t>(trigger);
    flow.m_vCmd.assign(cmds.begin(), cmds.end());
    flow.m_vCond.assign(conds.begin(), conds.end());
    return flow;
}

// Walking back and forth on the ground: the movement turns at ledges, the second flow at walls.
constexpr int FACE_AWAY_FROM_BLOCK = 11;
cVector<cFlowData> GroundWalk(int speed) {
    return {Flow(TRIGGER_ALWAYS, {MoveCmd(CMD_MOVE_GROUND, 0, speed, 10)}),
            Flow(TRIGGER_BLOCK_SIDES, {Cmd(CMD_FACE, {{FACE_DIR, FACE_AWAY_FROM_BLOCK}})})};
}

// Status numbers of conditions and status operations: a character's HP; the score among the system
// values, which the subject "system" names. Operation 1 adds.
constexpr int CHARA_STATUS_HP = 1;
constexpr int SUBJECT_SYSTEM = 5;
constexpr int SYSTEM_SCORE = 3;
constexpr int OP_ADD = 1;

// Condition kinds: a common variable, a stage variable, a variable of the character, a status, a
// small status (its selector 4 the invincibility), a state (its selector 2 standing on a block), the
// distance to another character (its shape 1 the area in front).
constexpr int COND_KIND_COMMON_VAR = 1;
constexpr int COND_KIND_STAGE_VAR = 2;
constexpr int COND_KIND_CHARA_VAR = 3;
constexpr int COND_KIND_STATUS = 4;
constexpr int COND_KIND_SMALL_STATUS = 5;
constexpr int COND_KIND_STATE = 6;
constexpr int COND_KIND_DISTANCE = 7;
constexpr int SMALL_STATUS_INVINCIBLE = 4;
constexpr int STATE_ON_BLOCK = 2;
constexpr int AREA_IN_FRONT = 1;

// A comparison of a variable (condition kinds 1-3) with a constant.
cCondData VarCond(int kind, int index, int op, int32_t value) {
    cCondData cond;
    cond.m_nKind = static_cast<int8_t>(kind);
    cond.m_nIndex = static_cast<int16_t>(index);
    cond.m_nOperator = static_cast<int8_t>(op);
    cond.m_nValue = value;
    return cond;
}

// A comparison of one of the character's own statuses with a constant.
cCondData StatusCond(int status, int op, int32_t value) {
    cCondData cond;
    cond.m_nKind = COND_KIND_STATUS;
    cond.m_nStatus = static_cast<int8_t>(status);
    cond.m_nOperator = static_cast<int8_t>(op);
    cond.m_nValue = value;
    return cond;
}

// ---- the common palette -----------------------------------------------------------------------------

struct BlockKind {
    const char* name;
    int graphic, hit, itemIndex;
};
// Block entries 1-7, their graphics numbered alike; entry 0 is the empty block.
const BlockKind kBlocks[] = {
    {"地面", 1, 1, 0}, {"レンガ", 2, 1, 0}, {"すり抜け床", 3, 0, 0}, {"トゲ", 4, 2, 0}, {"ハテナ", 5, 1, 1},
    {"石壁", 6, 1, 0}, {"土", 7, 1, 0},
};

struct ItemKind {
    const char* name;
    int graphic, sound;
};
// Item graphic 0 is an item that cannot be taken.
const ItemKind kItems[] = {{"コイン", 1, SE_PICKUP}, {"ハート", 2, SE_PICKUP}, {"ゴール", 3, SE_CLEAR}};

cCharaPalette Chara(const char* name, int graphic, int animeSet, int hp, int score) {
    cCharaPalette c;
    c.m_strName = name;
    c.m_nGraphic = static_cast<int16_t>(graphic);
    c.m_nAnimeSet = static_cast<int16_t>(animeSet);
    c.m_nMaxHp = hp;
    c.m_nPower = 1;
    c.m_nScore = score;
    return c;
}

// A command of one of the project's tables: its entry first.
cCmdData EntryCmd(int kind, int entry, std::initializer_list<std::pair<int, int32_t>> params = {}) {
    cCmdData cmd = Cmd(kind, params);
    cmd.SetParam(TABLE_ENTRY, entry);
    return cmd;
}

// Flow operation 5 stops a flow for good, 1 ends it (it may start again), 0 starts it anew; target 0
// is the flow that runs the command, 2 the character's flows of an ID.
constexpr int FLOWOP_STOP_FOR_GOOD = 5;
constexpr int FLOWOP_START = 0;
constexpr int FLOWOP_END = 1;
constexpr int FLOWS_BY_ID = 2;
// Target kind 0 is the hero; facing 2 turns towards target 1.
constexpr int FACE_TARGET1 = 2;
// Disappearance of the shots of a side, anywhere in the stage.
constexpr int VANISH_SHOTS = 1;
constexpr int RANGE_WHOLE_STAGE = 1;
// Message and picture placements and durations: the middle of the screen, for a time.
constexpr int PLACE_SCREEN_CENTRE = 0;
constexpr int PLACE_ABOVE_HERO = 4;
constexpr int DURATION_BY_TIME = 2;
// The state "無敵" of the state operation.
constexpr int STATE_INVINCIBLE_FLAG = 4;

// The arrange command: the shot command's count is its sixth value that a binding can name; a
// variable of the character that runs the flow. The background command shows a layer with 0.
constexpr int ARRANGE_SHOT_COUNT = 5;
constexpr int SCOPE_CHARA_VAR = 2;
constexpr int SHOW_LAYER = 0;
// Movement directions.
constexpr int DIR_LEFT = 2;
constexpr int DIR_RIGHT = 3;
constexpr int DIR_UP = 6;

// A command that evaluates `text` (assignments to variables).
cCmdData CodeCmd(const char* text) {
    cCmdData cmd = Cmd(CMD_CODE, {});
    cmd.m_strText = text;
    return cmd;
}

// Ends the flow that runs it for good: an always-flow that should run once.
cCmdData StopThisFlow() { return Cmd(CMD_FLOW_OP, {{FLOWOP_OP, FLOWOP_STOP_FOR_GOOD}}); }

// The hero walks while a direction key is held, jumps on button 1 showing its jump frame, shoots on
// button 2, swings its sword on button 3, blinks with a cry when hurt, and cheers at the fifth coin
// of a stage. It cries out when shoved and blinks when the shove moves it (no attack of this project
// shoves yet), thuds when it bumps its head, notes in stage variables 3 and 4 that it has touched and
// ridden a block character, and counts the items it touches in stage variable 2 by a flow (ID 2)
// that only its item flow starts.
cCharaPalette MakeHero() {
    using namespace hero_flows;
    cCharaPalette hero = Chara("主人公", 1, SET_HERO, 3, 0);
    hero.m_nOperate = 0;
    hero.m_nSide = 0;
    hero.m_nDir = 1;
    // Turned by its walking.
    hero.m_bFixDir = 0;
    cCmdData left = Walk(2), right = Walk(3), jump = Jump();
    left.m_spMove->m_nSpeed = right.m_spMove->m_nSpeed = 30;
    jump.SetParam(JUMP_HBL, 5);
    jump.m_nSe = SE_JUMP;
    cCmdData pose = Cmd(CMD_ANIME, {{TABLE_ENTRY, ANIME_JUMP}});
    pose.m_bSameFrame = 1;
    cFlowData jumpFlow = KeyFlow(KEYCOND_BUTTON1, 0, jump);
    jumpFlow.m_vCmd.insert(jumpFlow.m_vCmd.begin(), pose);
    // A quick shot straight ahead that flies 50 frames.
    cCmdData shot = ShotCmd(1, SE_SHOT);
    shot.m_spShot->m_nGraphic = 2;
    shot.m_spShot->m_nSpeed = 60;
    shot.m_spShot->m_nSide = 0;
    shot.m_spShot->m_bLifeLimit = 1;
    shot.m_spShot->m_nLife = 50;
    shot.m_spShot->m_nPower = 4;
    // The sword (sword type 1, after the table's empty entry) on button 3 (C).
    cCmdData sword = Cmd(CMD_SWORD, {}, 0, SE_SHOT);
    sword.m_spShot = boost::make_shared<cEdShot>();
    sword.m_spShot->m_nMoveType = 1;
    sword.m_spShot->m_nPower = 2;
    sword.m_spShot->m_nSide = 0;
    const cFlowData hurt = Flow(TRIGGER_DAMAGE_TAKEN, {EntryCmd(CMD_CHARA_EFFECT, CHARAEFFECT_BLINK),
                                                       EntryCmd(CMD_SE, SE_HIT)});
    // The fifth coin of a stage is cheered once.
    cCmdData cheer = Cmd(CMD_MESSAGE, {{MSG_POS, PLACE_ABOVE_HERO}, {MSG_TIME_MODE, DURATION_BY_TIME}, {MSG_TIME, 10}});
    cheer.m_strText = "コイン5枚！";
    cCondData fiveCoins;
    fiveCoins.m_nKind = COND_KIND_STAGE_VAR;
    fiveCoins.m_nIndex = 1;
    fiveCoins.m_nOperator = COND_AT_LEAST;
    fiveCoins.m_nValue = 5;
    cFlowData cheerFlow = Flow(TRIGGER_ALWAYS, {cheer, StopThisFlow()}, {fiveCoins});
    cheerFlow.m_bCondOnce = 1;
    cFlowData countItem = Flow(TRIGGER_NONE, {CodeCmd("S2 = S2 + 1")});
    countItem.m_nId = 2;
    hero.m_vFlow.assign({KeyFlow(kKeyLeft, 1, left), KeyFlow(kKeyRight, 1, right), jumpFlow,
                         KeyFlow(KEYCOND_BUTTON2, 0, shot), KeyFlow(KEYCOND_BUTTON3, 0, sword), hurt, cheerFlow,
                         Flow(TRIGGER_IMPACT_SET, {EntryCmd(CMD_SE, SE_HIT)}),
                         Flow(TRIGGER_IMPACT_TAKEN, {EntryCmd(CMD_CHARA_EFFECT, CHARAEFFECT_BLINK)}),
                         Flow(TRIGGER_BLOCK_ABOVE, {EntryCmd(CMD_SE, SE_HIT)}),
                         Flow(TRIGGER_HIT_BLOCK_CHARA, {CodeCmd("S3 = 1")}),
                         Flow(TRIGGER_ON_BLOCK_CHARA, {CodeCmd("S4 = 1")}),
                         Flow(TRIGGER_HIT_ITEM, {Cmd(CMD_FLOW_OP, {{FLOWOP_OP, FLOWOP_START},
                                                                   {FLOWOP_TARGET, FLOWS_BY_ID},
                                                                   {FLOWOP_ID, 2}})}),
                         countItem});
    return hero;
}

// The hero within `d` half blocks either side of the character.
cCondData HeroWithin(int d) {
    cCondData cond;
    cond.m_nKind = COND_KIND_DISTANCE;
    cond.m_nValue = d;
    cond.m_nOperator = COND_EQUAL;
    return cond;
}

cCommonPalette MakeCommonPalette() {
    cCommonPalette pal;
    for (const BlockKind& b : kBlocks) {
        cBlockPalette entry;
        entry.m_strName = b.name;
        entry.m_nGraphic = static_cast<int16_t>(b.graphic);
        entry.m_nHit = static_cast<int8_t>(b.hit);
        entry.m_nItemFrom = b.itemIndex ? 1 : 0;
        entry.m_nItemIndex = static_cast<int16_t>(b.itemIndex);
        pal.m_vBlock.push_back(entry);
    }

    // The slime bursts and spins away when it falls.
    cCharaPalette walker = Chara("歩く敵", 2, SET_SLIME, 1, 100);
    walker.m_vFlow = GroundWalk(10);
    walker.m_vFlow.push_back(Flow(TRIGGER_DEATH, {EntryCmd(CMD_EFFECT, EFFECT_EXPLOSION, {{EFFECT_SCALE, 100}})}));
    walker.m_nDeathEffect = CHARAEFFECT_SPIN;
    // The turret turns to the hero and takes aim (its shot frame) before each shot, while the hero is
    // within 12 half blocks; it blinks when hit and leaves a coin when it falls. Its shots tell it what
    // they strike: it chimes at each, and tallies in its variables 1-4 the strikes with power, those
    // that hurt, those with an impact (none of its shots has one) and those that shoved.
    cCharaPalette shooter = Chara("撃つ敵", 3, SET_TURRET, 2, 200);
    cCmdData shot = ShotCmd(1, SE_SHOT);
    shot.m_nAnime = ANIME_AIM;
    shot.m_spShot->m_bSummonerAttack = 1;
    shooter.m_vFlow.assign(
        1, Flow(TRIGGER_ALWAYS,
                {Cmd(CMD_TARGET, {{TARGET_SLOT, 0}, {TARGET_KIND, 0}}), Cmd(CMD_FACE, {{FACE_DIR, FACE_TARGET1}}),
                 Cmd(CMD_WAIT, {}, 20), shot},
                {HeroWithin(12)}));
    shooter.m_vFlow.push_back(Flow(TRIGGER_DAMAGE_TAKEN, {EntryCmd(CMD_CHARA_EFFECT, CHARAEFFECT_BLINK)}));
    shooter.m_vFlow.push_back(Flow(TRIGGER_DEATH, {EntryCmd(CMD_EFFECT, EFFECT_EXPLOSION, {{EFFECT_SCALE, 100}})}));
    shooter.m_vFlow.push_back(Flow(TRIGGER_DEATH, {SummonCmd(CMD_SUMMON_ITEM, 1, 0)}));
    shooter.m_vFlow.push_back(Flow(TRIGGER_ATTACK_HIT, {EntryCmd(CMD_SE, SE_DECIDE)}));
    shooter.m_vFlow.push_back(Flow(TRIGGER_ATTACK_DAMAGE_SET, {CodeCmd("v1 = v1 + 1")}));
    shooter.m_vFlow.push_back(Flow(TRIGGER_ATTACK_DAMAGE, {CodeCmd("v2 = v2 + 1")}));
    shooter.m_vFlow.push_back(Flow(TRIGGER_ATTACK_IMPACT_SET, {CodeCmd("v3 = v3 + 1")}));
    shooter.m_vFlow.push_back(Flow(TRIGGER_ATTACK_IMPACT, {CodeCmd("v4 = v4 + 1")}));
    // The moving block flies right and back left; the hero can ride it. It clicks the first time the
    // hero steps on it (its variable 1 notes that), and notes in its variable 2 that any character
    // has ridden it.
    cCharaPalette mover = Chara("動くブロック", 4, SET_BLOCK, 1, 0);
    mover.m_bBlockChara = 1;
    mover.m_nFly = 1;
    mover.m_nInvincible = 2;
    mover.m_vFlow.assign(1, Flow(TRIGGER_ALWAYS, {MoveCmd(CMD_MOVE_STRAIGHT, 3, 10, 30),
                                                  MoveCmd(CMD_MOVE_STRAIGHT, 2, 10, 30)}));
    mover.m_vFlow.push_back(Flow(TRIGGER_RIDDEN_BY_HERO, {Alongside(CodeCmd("v1 = 1")), EntryCmd(CMD_SE, SE_CURSOR)},
                                 {VarCond(COND_KIND_CHARA_VAR, 1, COND_EQUAL, 0)}));
    mover.m_vFlow.push_back(Flow(TRIGGER_RIDDEN_BY_CHARA, {CodeCmd("v2 = 1")}));
    // The bat circles where it was placed, 3 half blocks around, 2 degrees a frame, for good (the
    // speed and the time as they are given: timing choice 2), once it has come into view even off it.
    // It squeaks when it brushes a block above or below.
    cCharaPalette bat = Chara("コウモリ", 6, SET_BAT, 1, 300);
    bat.m_nFly = 1;
    bat.m_nActivation = 1;
    cCmdData circle = MoveCmd(CMD_MOVE_CIRCLE, 0, 20, kForeverTenths);
    circle.m_spMove->m_nDist = 3;
    circle.m_spMove->m_nTiming = 2;
    bat.m_vFlow.assign(1, Flow(TRIGGER_ALWAYS, {circle}));
    bat.m_vFlow.push_back(Flow(TRIGGER_DEATH, {EntryCmd(CMD_EFFECT, EFFECT_EXPLOSION, {{EFFECT_SCALE, 100}})}));
    bat.m_vFlow.push_back(Flow(TRIGGER_BLOCK_ABOVE_BELOW, {EntryCmd(CMD_SE, SE_CURSOR)}));
    // The boar stands still until the hero comes within 10 half blocks in front of it while it stands
    // on the ground: then it glows red and charges at the hero for a second and a half, and rests for
    // a second; running into the hero ends the charge (the flow of ID 1) at once. It thuds into walls
    // on either side.
    cCharaPalette boar = Chara("イノシシ", 5, SET_BOAR, 2, 200);
    cCondData ahead = HeroWithin(10);
    ahead.m_nShape = AREA_IN_FRONT;
    cCondData standing;
    standing.m_nKind = COND_KIND_STATE;
    standing.m_nStatus = STATE_ON_BLOCK;
    cCmdData charge = MoveCmd(CMD_MOVE_RUSH, 0, 50, 15);
    charge.m_spMove->m_nTarget = 0;
    boar.m_vFlow.assign(1, Flow(TRIGGER_ALWAYS,
                                {Alongside(Cmd(CMD_TARGET, {{TARGET_SLOT, 0}, {TARGET_KIND, 0}})),
                                 EntryCmd(CMD_CHARA_EFFECT, CHARAEFFECT_GLOW), charge, Cmd(CMD_MOVE_STOP, {}, 10)},
                                {ahead, standing}));
    boar.m_vFlow[0].m_nId = 1;
    boar.m_vFlow.push_back(Flow(TRIGGER_HIT_CHARA,
                                {Alongside(Cmd(CMD_FLOW_OP, {{FLOWOP_OP, FLOWOP_END}, {FLOWOP_TARGET, FLOWS_BY_ID},
                                                             {FLOWOP_ID, 1}})),
                                 Cmd(CMD_MOVE_STOP, {}, 10)}));
    boar.m_vFlow.push_back(Flow(TRIGGER_DEATH, {EntryCmd(CMD_EFFECT, EFFECT_EXPLOSION, {{EFFECT_SCALE, 100}})}));
    boar.m_nDeathEffect = CHARAEFFECT_SPIN;
    boar.m_vFlow.push_back(Flow(TRIGGER_BLOCK_LEFT, {EntryCmd(CMD_SE, SE_HIT)}));
    boar.m_vFlow.push_back(Flow(TRIGGER_BLOCK_RIGHT, {EntryCmd(CMD_SE, SE_HIT)}));
    // The hunting bat hangs where it was placed until the hero comes within 20 half blocks; then it
    // swoops at the hero for good, aiming again every 10 frames at where the hero was 10 frames
    // before, and keeps acting once it has started; while it hunts (its variable 1 set) it comes back
    // whenever it is about to leave the view at either side. It squeaks when it runs into a block.
    cCharaPalette hunter = Chara("追うコウモリ", 6, SET_BAT, 1, 300);
    hunter.m_nFly = 1;
    hunter.m_nActivation = 1;
    cCmdData swoop = MoveCmd(CMD_MOVE_HOMING, 0, 30, kForeverTenths);
    swoop.m_spMove->m_nHoming = 10;
    const cCmdData hunting = Alongside(CodeCmd("v1 = 1"));
    cFlowData hunt = Flow(TRIGGER_ALWAYS,
                          {Alongside(Cmd(CMD_TARGET, {{TARGET_SLOT, 0}, {TARGET_KIND, 0}})), hunting, swoop},
                          {HeroWithin(20)});
    hunt.m_bCondOnce = 1;
    hunter.m_vFlow.assign(1, hunt);
    // The comebacks leave the flapping to the swoop (animation choice 2: none).
    cCmdData backLeft = MoveCmd(CMD_MOVE_AVOID, DIR_LEFT, 30, 0), backRight = MoveCmd(CMD_MOVE_AVOID, DIR_RIGHT, 30, 0);
    backLeft.m_spMove->m_nAnimeMode = backRight.m_spMove->m_nAnimeMode = 2;
    hunter.m_vFlow.push_back(
        Flow(TRIGGER_ALWAYS, {Alongside(backLeft), backRight}, {VarCond(COND_KIND_CHARA_VAR, 1, COND_EQUAL, 1)}));
    hunter.m_vFlow.push_back(Flow(TRIGGER_DEATH, {EntryCmd(CMD_EFFECT, EFFECT_EXPLOSION, {{EFFECT_SCALE, 100}})}));
    hunter.m_vFlow.push_back(Flow(TRIGGER_BLOCK, {EntryCmd(CMD_SE, SE_CURSOR)}));
    // The switch stands in the way of the hero's shots; the first shot that hits it presses it down
    // and lays a bridge of two bricks over the pit two blocks ahead of it. It takes no harm and does
    // none; every shot that strikes it, pressed or not, clanks.
    cCharaPalette button = Chara("スイッチ", 7, SET_SWITCH, 1, 0);
    button.m_nPower = 0;
    button.m_nInvincible = 1;
    const cCmdData press = Alongside(CodeCmd("v1 = 1"));
    button.m_vFlow.assign(1, Flow(TRIGGER_HIT_SHOT,
                                  {press, Alongside(Cmd(CMD_GRAPHIC, {{GRAPHIC_SOURCE, 1}, {GRAPHIC_NUMBER, 8}})),
                                   Alongside(EntryCmd(CMD_SE, SE_DECIDE)), Alongside(BridgeCmd(2)), BridgeCmd(3)},
                                  {VarCond(COND_KIND_CHARA_VAR, 1, COND_EQUAL, 0)}));
    button.m_vFlow.push_back(Flow(TRIGGER_DAMAGE_SET, {EntryCmd(CMD_SE, SE_CANCEL)}));
    for (const cCharaPalette& c : {MakeHero(), walker, shooter, mover, bat, boar, hunter, button})
        pal.m_vChara.push_back(c);

    for (const ItemKind& k : kItems) {
        cItemPalette item;
        item.m_strName = k.name;
        item.m_nGraphic = static_cast<int16_t>(k.graphic);
        item.m_nSound = static_cast<int16_t>(k.sound);
        pal.m_vItem.push_back(item);
    }
    // A coin adds 100 to the score and counts itself in stage variable 1, a heart adds 1 to the hero's
    // HP; the goal makes the hero invincible, holds the game for half a second, notes in common
    // variable 1 that a stage was cleared and clears the stage.
    cCmdData count = ItemCmd(CMD_CODE, {});
    count.m_strText = "S1 = S1 + 1";
    pal.m_vItem.At(1).m_vCmd.assign({ItemCmd(CMD_STATUS, {{STATUS_SUBJECT, SUBJECT_SYSTEM},
                                                          {STATUS_STATUS, SYSTEM_SCORE},
                                                          {STATUS_OP, OP_ADD},
                                                          {STATUS_CONSTANT, 100}}),
                                     count});
    pal.m_vItem.At(2).m_vCmd.assign(
        1, ItemCmd(CMD_STATUS, {{STATUS_STATUS, CHARA_STATUS_HP}, {STATUS_OP, OP_ADD}, {STATUS_CONSTANT, 1}}));
    cCmdData cleared = ItemCmd(CMD_CODE, {});
    cleared.m_strText = "C1 = 1";
    pal.m_vItem.At(3).m_vCmd.assign(
        {ItemCmd(CMD_STATUS2, {{STATE_SUBJECT, 0}, {STATE_FLAG, STATE_INVINCIBLE_FLAG}, {STATE_VALUE, 1}}),
         ItemCmd(CMD_GAME_WAIT, {{GAMEWAIT_TIME, 5}}), cleared, ItemCmd(CMD_STAGE_CLEAR, {{CLEAR_COUNT, 1}})});
    return pal;
}

// The boss of the last stage lives in that stage's own palette: drawn from its own bitmap at twice
// the size, it walks back and forth, twice stopping to shoot three at once, then walks on; it shakes
// the screen when it is hit. When it has lost half its HP it changes its music, stamps faster, calls a
// slime, turns the hall red and leaps three blocks up, invincible until it lands again, which quakes
// the hall; from then on it shoots two more in every volley (its variable 1, which each volley's count
// is arranged by). It clears the stage when it falls, taking its shots with it.
cCharaPalette MakeBoss() {
    cCharaPalette boss = Chara("ボス", 1, SET_BOSS, 60, 5000);
    boss.m_nGraphicKind = 4;
    boss.m_nScale = 2;
    boss.m_nDeathEffect = CHARAEFFECT_SPIN;
    boss.m_vFlow = GroundWalk(15);
    const cCmdData moreShots = Alongside(Cmd(CMD_ARRANGE, {{ARRANGE_KIND, CMD_SHOT},
                                                           {ARRANGE_PARAM, ARRANGE_SHOT_COUNT},
                                                           {ARRANGE_OP, OP_ADD},
                                                           {ARRANGE_SCOPE, SCOPE_CHARA_VAR},
                                                           {ARRANGE_VAR, 1}}));
    boss.m_vFlow.push_back(
        Flow(TRIGGER_ALWAYS, {Cmd(CMD_LOOP, {{LOOP_TIMES, 2}, {LOOP_COUNT, 3}}), Cmd(CMD_MOVE_STOP, {}, 10),
                              moreShots, ShotCmd(3, SE_SHOT), Cmd(CMD_WAIT, {}, 30)}));
    const cCmdData angry = Alongside(CodeCmd("v1 = 2"));
    cCmdData leap = Cmd(CMD_WARP, {});
    NewEdMove(leap.m_spMove);
    leap.m_spMove->m_nDir = DIR_UP;
    leap.m_spMove->m_nDist = 6;
    auto invincible = [](int value) {
        return Alongside(
            Cmd(CMD_STATUS2, {{STATE_SUBJECT, 0}, {STATE_FLAG, STATE_INVINCIBLE_FLAG}, {STATE_VALUE, value}}));
    };
    boss.m_vFlow.push_back(Flow(TRIGGER_ALWAYS,
                                {EntryCmd(CMD_BGM, BGM_BOSS, {{BGM_LOOP, 1}}), EntryCmd(CMD_ANIME_SET, SET_BOSS_ANGRY),
                                 SummonCmd(CMD_SUMMON_CHARA, 2, 0), angry,
                                 Alongside(Cmd(CMD_BACKGROUND, {{BACK_LAYER, 2}, {BACK_SHOW, SHOW_LAYER}})),
                                 invincible(1), leap, StopThisFlow()},
                                {StatusCond(CHARA_STATUS_HP, COND_AT_MOST, 30)}));
    boss.m_vFlow.back().m_bCondOnce = 1;
    // Landing from the leap: the one touch of the ground from below while it is invincible.
    cCondData inTheAir;
    inTheAir.m_nKind = COND_KIND_SMALL_STATUS;
    inTheAir.m_nStatus = SMALL_STATUS_INVINCIBLE;
    inTheAir.m_nOperator = COND_AT_LEAST;
    // The small statuses are compared with the condition's 16-bit value.
    inTheAir.m_nIndex = 1;
    boss.m_vFlow.push_back(
        Flow(TRIGGER_BLOCK_BELOW, {invincible(0), EntryCmd(CMD_SCR_EFFECT, SCREFFECT_QUAKE)}, {inTheAir}));
    boss.m_vFlow.push_back(Flow(TRIGGER_DAMAGE_TAKEN, {EntryCmd(CMD_SCR_EFFECT, SCREFFECT_SHAKE)}));
    // A defeat steps the death flows once: each does its work in its first command.
    boss.m_vFlow.push_back(
        Flow(TRIGGER_DEATH,
             {Cmd(CMD_VANISH, {{VANISH_KIND, VANISH_SHOTS}, {VANISH_SIDE, 1}, {VANISH_RANGE, RANGE_WHOLE_STAGE}})}));
    boss.m_vFlow.push_back(Flow(TRIGGER_DEATH, {Cmd(CMD_STAGE_CLEAR, {{CLEAR_COUNT, 1}}, 0, SE_CLEAR)}));
    return boss;
}

// The stages in the order of kStageFiles.
enum { STAGE_MEADOW, STAGE_CAVE, STAGE_CASTLE, STAGE_COIN_HILL, STAGE_SPIKE_VALLEY, STAGE_TURRET_FORT };

// A message in the middle of the screen, on the font's window panel, for `tenths` tenths of a second.
// The panel is as large as the text: each line gets a blank cell either side, and the text a line of
// one blank cell above and below it.
cCmdData CentreMessage(const char* text, int tenths = 20) {
    cCmdData message = Cmd(CMD_MESSAGE, {{MSG_POS, PLACE_SCREEN_CENTRE},
                                         {MSG_TIME_MODE, DURATION_BY_TIME},
                                         {MSG_TIME, tenths},
                                         {MSG_WINDOW, 1}});
    // A line feed is never the second byte of a Shift-JIS character.
    std::string padded = kBlank + std::string("\n") + kBlank;
    for (const char* c = text; *c; ++c) padded += *c == '\n' ? kBlank + std::string("\n") + kBlank : std::string(1, *c);
    message.m_strText = padded + kBlank + "\n" + kBlank;
    return message;
}

// The flows each stage gives its hero on top of the palette's: the meadow greets the player with the
// sign and a message; the cave tints the view dark blue; the castle gives a heart at the start (the
// hero's HP stays at its maximum of 3) and, to a hero who has cleared a stage before on this play,
// says so; each challenge stage names what it asks of the player.
std::vector<cFlowData> StageHeroFlows(int stage) {
    switch (stage) {
    case STAGE_MEADOW: {
        cCmdData sign = EntryCmd(CMD_PICTURE, PICTURE_SIGN,
                                 {{PICTURE_POS, PLACE_SCREEN_CENTRE},
                                  {PICTURE_OFS_Y, -120},
                                  {PICTURE_SCALE, 100},
                                  {PICTURE_TIME_MODE, DURATION_BY_TIME},
                                  {PICTURE_TIME, 30}});
        // The keys of play, for five seconds, where the player looks first.
        return {Flow(TRIGGER_ALWAYS, {sign,
                                      CentreMessage("←→で移動、Ｚでジャンプ\nＸでショット、Ｃで剣\n"
                                                    "スペースでポーズ\n旗を目指そう！",
                                                    50),
                                      StopThisFlow()})};
    }
    case STAGE_CAVE:
        return {Flow(TRIGGER_BEFORE_START,
                     {Cmd(CMD_SCREEN_COLOR, {{COLOR_B, 64}, {COLOR_PERCENT, 30}, {COLOR_TIME, 10}})})};
    case STAGE_CASTLE: {
        cFlowData veteran = Flow(TRIGGER_ALWAYS, {CentreMessage("よくぞここまで来た！"), StopThisFlow()},
                                 {VarCond(COND_KIND_COMMON_VAR, 1, COND_AT_LEAST, 1)});
        veteran.m_bCondOnce = 1;
        return {Flow(TRIGGER_BEFORE_START, {Cmd(CMD_GET_ITEM, {{GETITEM_PALETTE, 0}, {GETITEM_ITEM, 2}})}), veteran};
    }
    default: {
        static const char* const hints[] = {"？ブロックに乗るとコインが出る！", "動くブロックに乗って\nトゲの谷をわたろう",
                                            "スイッチを撃つと\n橋がかかる！"};
        return {Flow(TRIGGER_ALWAYS, {CentreMessage(hints[stage - STAGE_COIN_HILL]), StopThisFlow()})};
    }
    }
}

// ---- stages -----------------------------------------------------------------------------------------

// Map letters: blocks 1-7 of the common palette, characters and items placed from it; 'K' the boss
// from the stage palette.
struct Placement {
    char letter;
    int list;  // 0 block, 1 character, 2 item
    int index;
};
const Placement kLetters[] = {
    {'#', 0, 1}, {'B', 0, 2}, {'=', 0, 3}, {'^', 0, 4}, {'?', 0, 5}, {'X', 0, 6}, {'D', 0, 7},
    {'H', 1, 1}, {'w', 1, 2}, {'s', 1, 3}, {'m', 1, 4}, {'b', 1, 5},
    {'r', 1, 6}, {'v', 1, 7}, {'S', 1, 8}, {'K', 1, -1},
    {'c', 2, 1}, {'h', 2, 2}, {'G', 2, 3},
};

struct StageSpec {
    const char* name;
    int bgm;
    int timeLimit;
    int backColor;
    std::vector<const char*> rows;
};

// The story's three stages, then the three challenge stages: a hill with question blocks to stand on,
// a valley of spikes crossed on the moving block, and a fort of turrets with a switch that bridges
// its pit.
const StageSpec kStages[kStageCount] = {
    {"草原", BGM_STAGE1, 0, 13,
     {"",
      "",
      "",
      "",
      "",
      "",
      "                      c c c                                 ",
      "                                       ===                  ",
      "           c   c c                                 c c      ",
      "                                  w         ===             ",
      "           ?   ?B?B      ===                          h     ",
      "     H          w                     ^     r    s         G",
      "############################   ##############################",
      "DDDDDDDDDDDDDDDDDDDDDDDDDDDD   DDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
      "DDDDDDDDDDDDDDDDDDDDDDDDDDDD   DDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"}},
    {"洞窟", BGM_STAGE1 + 1, 200, 1,
     {"BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
      "B                                                          B",
      "B                                                          B",
      "B          c c c                                c c c      B",
      "B         =======                              =====       B",
      "B                     b   m                        v       B",
      "B                                  s                       B",
      "B   c c                        BBB BBB                     B",
      "B                   ?                              h       B",
      "B H        w     s            w       S      w            GB",
      "BBBBBBBBBBBBBB  BBBBBBBBB^^BBBBBBBBBBBBB  BBBBBBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBB  BBBBBBBBBBBBBBBBBBBBBBBB  BBBBBBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBB  BBBBBBBBBBBBBBBBBBBBBBBB  BBBBBBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB"}},
    {"城", BGM_STAGE1 + 2, 300, 8,
     {"XXXXXXXXXXXXXXXXXXXX",
      "X                  X",
      "X                  X",
      "X                  X",
      "X    ===     ===   X",
      "X                  X",
      "X  h            c  X",
      "X ====       ====  X",
      "X                  X",
      "X                  X",
      "X                  X",
      "X H          K     X",
      "XXXXXXXXXXXXXXXXXXXX",
      "XXXXXXXXXXXXXXXXXXXX",
      "XXXXXXXXXXXXXXXXXXXX"}},
    {"コインの丘", BGM_STAGE1, 60, 13,
     {"",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "           c c                c c c",
      "                             #######",
      "          ? ?  ?            #########       c c",
      "  H          w             ###########        w  G",
      "####################   ################   ########",
      "DDDDDDDDDDDDDDDDDDDD   DDDDDDDDDDDDDDDD   DDDDDDDD",
      "DDDDDDDDDDDDDDDDDDDD   DDDDDDDDDDDDDDDD   DDDDDDDD"}},
    {"トゲの谷", BGM_STAGE1 + 1, 90, 16 + 9 * 16 + 3,
     {"",
      "",
      "",
      "",
      "",
      "",
      "                           b            ",
      "                                        ",
      "           c c c                        ",
      "                                        ",
      "         m                   c   c      ",
      "      H             w            ^  w G ",
      "########^^^^^^^^^#########^^^###########",
      "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
      "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"}},
    {"砲台のとりで", BGM_STAGE1 + 2, 90, 16 + 1 * 16 + 10,
     {"",
      "",
      "",
      "",
      "",
      "",
      "                              v             ",
      "                                            ",
      "                                 c c c      ",
      "                                BBBBBBB     ",
      "                                            ",
      "  H       s        r  S     ^^    s      G  ",
      "XXXXXXXXXXXXXXXXXXXXXXXX  XXXXXXXXXXXXXXXXXX",
      "XXXXXXXXXXXXXXXXXXXXXXXX  XXXXXXXXXXXXXXXXXX",
      "XXXXXXXXXXXXXXXXXXXXXXXX  XXXXXXXXXXXXXXXXXX"}},
};

template <class List, class T>
void Place(List& list, T entry, int x, int y) {
    entry.m_nX = static_cast<int16_t>(x);
    entry.m_nY = static_cast<int16_t>(y);
    list.push_back(entry);
}

// No placed character carries an item.
void Place(cVector<cCharaPalette>& list, cCharaPalette entry, int x, int y) {
    entry.m_nCarryItem = -1;
    Place<cVector<cCharaPalette>, cCharaPalette>(list, entry, x, y);
}

cStageData MakeStage(int index, const cCommonPalette& pal) {
    const StageSpec& spec = kStages[index];
    cStageData stage;
    stage.m_strName = spec.name;
    stage.m_nHeight = static_cast<int32_t>(spec.rows.size());
    for (const char* row : spec.rows) stage.m_nWidth = std::max<int32_t>(stage.m_nWidth, std::string(row).size());
    stage.m_nBgm = spec.bgm;
    stage.m_nBgmParam = 1;
    stage.m_bTimeLimit = spec.timeLimit > 0;
    if (spec.timeLimit > 0) stage.m_nTimeLimit = spec.timeLimit;
    // The results a stage shows: no time left where no time runs out, and never the SP no stage fills.
    stage.m_vShowResult.At(RESULT_TIME_LEFT) = spec.timeLimit > 0;
    stage.m_vShowResult.At(RESULT_SP_LEFT) = 0;
    stage.m_vBack.At(0).m_nFillColor = spec.backColor;
    if (index == STAGE_CASTLE) {
        // The red of the boss's anger, hidden until the boss shows it.
        cBackLayer anger;
        anger.SetDefaults();
        anger.m_bShow = 0;
        anger.m_bFill = 1;
        anger.m_nFillColor = 16 + 0 * 16 + 3;
        stage.m_vBack.push_back(anger);
    }
    // One movement sub-step a frame: a command of no time lasts the whole frame, so the hero's
    // walking, started anew in every frame its key is held, stops with the key.
    stage.SetHitTestLevel(11);
    const cCharaPalette boss = MakeBoss();
    bool hasBoss = false;
    for (int y = 0; y < stage.m_nHeight; ++y) {
        const std::string row = spec.rows[y];
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            for (const Placement& p : kLetters) {
                if (p.letter != row[x]) continue;
                if (p.list == 0) Place(stage.m_vBlockPlace, pal.m_vBlock.At(p.index), x, y);
                hasBoss |= p.index < 0;
                if (p.list == 2) Place(stage.m_vItemPlace, pal.m_vItem.At(p.index), x, y);
                if (p.list != 1) continue;
                cCharaPalette chara = p.index < 0 ? boss : pal.m_vChara.At(p.index);
                if (p.index == 1) {
                    for (const cFlowData& flow : StageHeroFlows(index)) chara.m_vFlow.push_back(flow);
                }
                Place(stage.m_vCharaPlace, chara, x, y);
            }
        }
    }
    if (hasBoss) stage.m_vCharaPal.push_back(boss);
    stage.Normalize();
    return stage;
}

}  // namespace

bool WriteProjectFiles() {
    MakeFolders({"default\\database", "default\\stg4"});
    if (!WriteDatabase() || !WriteSystem()) return false;
    // Palette entries and commands check their references against the project as start-up installs it.
    static const cLoadedProjectRefs refs(false);
    SetProjectRefs(&refs);
    // The palette's own entries name each other (the question block's coin, the switch's bridge):
    // saving checks them against the installed palette, which is this one from the start.
    cCommonPalette pal = MakeCommonPalette();
    recCommonPalette = pal;
    bool ok = WriteWorldMap() && Settle(pal, DefaultPath(DP_COMMONPALETTE));
    recCommonPalette = pal;
    for (int i = 0; ok && i < kStageCount; ++i) {
        cStageData stage = MakeStage(i, pal);
        ok = Settle(stage, StagePath(i));
    }
    SetProjectRefs(nullptr);
    return ok;
}

std::vector<std::string> ProjectFiles() {
    std::vector<std::string> files;
    for (int row = DP_ANIMESET; row <= DP_SYSTEM; row += 2) files.push_back(DefaultPath(row));
    files.push_back(DefaultPath(DP_WORLDMAP));
    files.push_back(DefaultPath(DP_COMMONPALETTE));
    for (int i = 0; i < kStageCount; ++i) files.push_back(StagePath(i));
    return files;
}

}  // namespace default_project
