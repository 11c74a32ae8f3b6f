/*
 * Sets up the system record of a new project and holds the tables of texts, menu entries and
 * settings keys behind it. SetDefaults clears the record, sets the single values, then fills the
 * lists from tables or constants, with two small templates turning string arrays into lists. The
 * upgrade steps read several of these tables by row number, so the order of the rows matters
 * beyond SetDefaults.
 */
#include "data/system/SystemDefaults.h"

// Rows are found by number. The upgrade copies row 26 with InsertText(s, 22, 26), so a row added
// in the middle shifts the numbers used there. Equal wordings, such as rows 21 and 26, are still
// separate texts. Too few strings would leave null pointers at the end, from which Texts cannot
// build a std::string.
const char* const tblDefaultText[SYSTEM_TEXT_COUNT] = {
    "ワールド",
    "ステージ",
    "スコア",
    "ハイスコア",
    "トータルスコア",
    // 5-9: the result kinds
    "スコア",
    "残り時間",
    "クリア時間",
    "残りHP",
    "残りSP",
    // 10-18: the prompts of the world map and the story menu
    "ステージに挑む",
    "やっぱりやめる",
    "セーブする",
    "やっぱりやめる",
    "オートセーブＯＮ",
    "オートセーブＯＦＦ",
    "保存先が不明です！一度は「セーブ」して下さい！",
    "タイトルへ戻る",
    "やっぱりやめる",
    // 19-25: the pause menu
    "しゅうりょう",
    "つづける",
    "リトライ",
    "マップへ戻る",
    "次のリプレイへ",
    "前のリプレイへ",
    "リプレイの選択へ",
    // 26-27: the continue menu after a miss
    "リトライ",
    "マップへ戻る",
    // 28-31: hints of the ranking and play screens
    "Vキーでジャンルの切り替え",
    "スペースキーでタイトルへ戻る",
    "スペースキーで終了",
    "F3キーでランキングへ登録",
    // 32-38: the replay list
    "Cキー：ソートの切り替え",
    "Vキー：エクスプローラーで開く",
    "Aキー：ファイル情報の更新",
    "更新日時順↓（推奨）",
    "更新日時順↑",
    "ファイル名順↓",
    "ファイル名順↑",
};

const char* const tblDefaultTitleMenu[TITLE_MENU_COUNT] = {
    "はじめから", "つづきから", "チャレンジ", "フリー", "リプレイ", "オプション", "しゅうりょう",
};

const char* const tblDefaultStoryMenu[STORY_MENU_COUNT] = {"セーブ", "オートセーブ", "もどる", "タイトルへ"};

const char* const tblDefaultOptionMenu[OPTION_MENU_COUNT] = {
    "カラー",           "ゲームパッド",   "BGM",
    "SE",               "ランキング登録", "ランキング登録名",
    "リプレイ自動保存", "リプレイ再生順", "リプレイのメッセージ自動進行秒数",
    "もどる",
};

const char szDefaultOptionHelp[] =
    "「手動登録」によるランキング登録はステージクリア時にF3キーを押しましょう。\r\n"
    "\r\n"
    "リプレイは自動保存の設定に関係なくF1・F2キーでも手動保存できます。\r\n"
    "F1キー:現在プレイ中のステージにおける今回のプレイを保存\r\n"
    "F2キー:現在プレイ中のステージにおける1つ前のプレイを保存\r\n"
    "\r\n"
    "「リプレイ再生順」の「ソート順＆ステージクリアのみ」では、ファイル名の最後が\r\n"
    "「_CLEAR_」となっているリプレイのみが再生対象となります。";

// The position is the key's index in m_vIniKey: VSync is row 3, and the upgrade step for versions
// below 286 looks for it there.
const SYSTEMINIKEYDEFAULT tblDefaultIniKey[INI_KEY_COUNT] = {
    {"Direct3D", 0, 2, ""},      {"WindowMode", 0, 0, ""},      {"Bpp", 0, 0, ""},
    {"VSync", 0, 2, ""},         {"D3D_FontCache", 0, 0, ""},   {"DD_FontCache", 0, 1, ""},
    {"DD_VideoStretch", 0, 0, ""}, {"ShowFps", 0, 1, ""},       {"FreeStage", 1, 0, ""},
    {"English", 0, 0, ""},       {"Midi_DirectMusic", 0, 1, ""},
};

namespace {

const char* const tblDefaultRankEntryLabel[] = {
    "手動登録（登録名入力）", "手動登録（登録名固定）", "自動登録（登録名入力）", "自動登録（登録名固定）"};
const char* const tblDefaultReplaySaveLabel[] = {"自動保存しない", "ステージクリア時のみ", "全て保存"};
const char* const tblDefaultReplayOrderLabel[] = {"ソート順", "ソート順＆ステージクリアのみ", "同じリプレイをリピート"};

// The status bar: play score, stage score, HP gauge, SP gauge, lives.
struct STATUSITEMDEFAULT {
    const char* szLabel;
    int32_t nDigits;
};
const STATUSITEMDEFAULT tblDefaultStatusItem[STATUS_ITEM_COUNT] = {
    {"スコア", 4}, {"スコア", 3}, {"HP", 0}, {"SP", 0}, {"人", 2},
};

// Carried from stage to stage by default: the properties 0, 1, 13, 14, 16, 17, 19, 20 and 21.
const uint8_t tblDefaultCarrySwitch[CARRY_PROPERTY_COUNT] = {
    1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0,
};

// N is deduced from the array, so the length of the list follows the table.
template <size_t N>
cVector<std::string> Texts(const char* const (&texts)[N]) {
    return cVector<std::string>(texts, texts + N);
}

// Only the text is set; the enabled flag of an entry keeps what the cMenuItem constructor gives
// it.
template <size_t N>
cVector<cMenuItem> Menu(const char* const (&texts)[N]) {
    cVector<cMenuItem> menu(N);
    for (size_t i = 0; i < N; ++i) menu[i].m_strText = texts[i];
    return menu;
}

}  // namespace

void cSystemData::SetDefaults() {
    // Has to come first, so that the values set below outlast it.
    Clear();
    m_nExtendScore = 100;
    m_nPauseDraw = 1;
    m_nFontFace = 60;  // "ＭＳ Ｐゴシック"
    m_bFontShadow = 1;
    m_bReplayRecord = 1;
    m_bTitleMenuBitmap = 1;
    m_bNewGameSlotSelect = 1;
    m_bOptionHelp = 1;
    m_strOptionHelp = szDefaultOptionHelp;
    m_bMapKeepLives = m_bStoryMissMenu = m_bMapShowLives = 1;
    m_nChallengeStages = 40;
    m_bChallengeAllOpen = 1;
    m_bMapShowScore = m_bStoryMenuTotal = m_bChallengeHiScore = m_bChallengeTotal = 1;
    m_bStoryRetryRestore = m_bStoryRetry = m_bStoryMapReturn = 1;
    m_bChallengeRetryRestore = m_bChallengeRetry = m_bFreeRetryRestore = 1;
    m_nColourCycleSpeed = 16;
    m_nD3DDepth = 0;
    m_nDDDepth = 2;
    m_bDirectStartMode = 0;

    m_vCarrySwitch.assign(std::begin(tblDefaultCarrySwitch), std::end(tblDefaultCarrySwitch));
    m_vCarryResetSwitch.assign(CARRY_PROPERTY_COUNT, 0);
    // The assign above has to give the list its full length before rows 11 and 12 can be written.
    m_vCarryResetSwitch[11] = m_vCarryResetSwitch[12] = 1;  // HP and SP
    m_vStartLives = {5, 5, 5, 99};
    m_vUnlimitedLives = {1, 1, 1, 1};
    m_vMenuBgm.assign(MENU_SCREEN_COUNT, 0);
    m_vMenuBgmLoop.assign(MENU_SCREEN_COUNT, 1);

    m_vStatusItem.assign(STATUS_ITEM_COUNT, cStatusItem());
    for (int i = 0; i < STATUS_ITEM_COUNT; ++i) {
        cStatusItem& item = m_vStatusItem[i];
        item.m_bShow = item.m_bIcon = 1;
        item.m_strLabel = tblDefaultStatusItem[i].szLabel;
        item.m_nDigits = tblDefaultStatusItem[i].nDigits;
    }

    // Replays have no ranking; the other kinds rank all five result kinds.
    m_vModeSetting.assign(GAME_KIND_COUNT, cRankingConfig());
    // Relies on GK_REPLAY being numbered after the ranked kinds. The replay entry keeps the values
    // its constructor gave it.
    for (int kind = GK_STORY; kind < GK_REPLAY; ++kind) {
        m_vModeSetting[kind].m_bRanking = 1;
        m_vModeSetting[kind].m_vResultKind.Fill(1);
    }

    m_vText = Texts(tblDefaultText);
    m_vSystemSound.assign(SYSTEM_SOUND_COUNT, "");
    m_vTitleMenu = Menu(tblDefaultTitleMenu);
    m_vStoryMenu = Menu(tblDefaultStoryMenu);
    m_vOptionMenu = Menu(tblDefaultOptionMenu);
    m_vRankEntryLabel = Texts(tblDefaultRankEntryLabel);
    m_vReplaySaveLabel = Texts(tblDefaultReplaySaveLabel);
    m_vReplayOrderLabel = Texts(tblDefaultReplayOrderLabel);

    m_vIniKey.assign(INI_KEY_COUNT, cSystemIniKey());
    for (int row = 0; row < INI_KEY_COUNT; ++row) {
        const SYSTEMINIKEYDEFAULT& key = tblDefaultIniKey[row];
        // FreeStage, row 8, is the one key of kind 1 and goes through SetText; the other ten rows
        // are integer keys.
        if (key.nKind == 0) m_vIniKey[row].SetInt(key.szKey, key.nValue);
        else m_vIniKey[row].SetText(key.szKey, key.szText);
    }
}
