/*
 * Holds the label tables for conditions, flows, commands and movement, together with parameter
 * counts and value ranges. A label's position corresponds to a stored number in the tables that
 * mirror record fields, so inserting or reordering rows changes what existing files mean unless a
 * migration step moves their values. Item commands have a table of their own, which borrows rows
 * from the flow command table, and CmdParamCount picks between the two. State descriptions copy
 * their labels from the string tables during construction.
 */
#include "data/event/EventTables.h"

// The item kinds are built from the flow kinds below, so both tables live in this file: within one
// file the flow kinds are constructed first.
const cCmdKindInfo tblCmdKind[CMD_KIND_NUM] = {
    {"", 0},
    {"ウエイト", 0},
    {"直線移動", 0},
    {"地上折り返し移動", 0},
    {"円移動", 0},
    {"突撃移動", 0},
    {"誘導移動", 0},
    {"画面外回避移動", 0},
    {"移動の無効化", 0},
    {"向き変更", 1},
    {"ジャンプ", 5},
    {"ショット", 0},
    {"ソード", 0},
    {"ブロック召喚", 0},
    {"キャラ召喚", 0},
    {"アイテム召喚", 0},
    {"フローの操作", 4},
    {"ステージクリア", 11},
    {"ゲームウエイト", 1},
    {"メッセージ", 19},
    {"ワープ", 0},
    {"ターゲットの設定", 16},
    {"ステータスの操作", 22},
    {"ステータスの操作2", 5},
    {"消滅", 3},
    {"アイテムの取得", 2},
    {"グラフィックの変更", 3},
    {"基本アニメセットの変更", 1},
    {"アニメの実行", 2},
    {"エフェクトの実行", 10},
    {"キャラエフェクトの実行", 3},
    {"画面エフェクトの実行", 3},
    {"ピクチャーの表示", 16},
    {"画面の色を変更", 8},
    {"背景の変更", 2},
    {"効果音の再生", 1},
    {"BGMの再生", 2},
    {"コードの実行", 0},
    {"アレンジ", 5},
    {"ループ", 2},
};

namespace {

// Turns an item command number into a flow command row by a fixed offset. The index is not
// checked, so the callers must stay inside tblCmdKind.
const cCmdKindInfo& FlowKind(int itemKind) { return tblCmdKind[itemKind + ITEM_CMD_KIND_OFFSET]; }

}  // namespace

// Rows 0 and 1 belong to item commands alone; rows 2 to 24 are copies of flow rows. A changed name
// or parameter count in tblCmdKind therefore carries over here, but a row inserted there shifts
// what the copies refer to.
const cCmdKindInfo tblItemCmdKind[ITEM_CMD_KIND_NUM] = {
    {"", 0},           {"フローの変更", 2}, FlowKind(2),  FlowKind(3),  FlowKind(4),  FlowKind(5),  FlowKind(6),
    FlowKind(7),       FlowKind(8),         FlowKind(9),  FlowKind(10), FlowKind(11), FlowKind(12), FlowKind(13),
    FlowKind(14),      FlowKind(15),        FlowKind(16), FlowKind(17), FlowKind(18), FlowKind(19), FlowKind(20),
    FlowKind(21),      FlowKind(22),        FlowKind(23), FlowKind(24),
};

int32_t CmdParamCount(bool itemCmd, int kind) {
    const int rows = itemCmd ? ITEM_CMD_KIND_NUM : CMD_KIND_NUM;
    // A negative or too large kind, as a damaged file could hold, counts as having no parameters.
    // In range, flow kind 10 (the jump) gives 5 and item kind 1 gives 2.
    if (kind < 0 || kind >= rows) return 0;
    return (itemCmd ? tblItemCmdKind : tblCmdKind)[kind].m_nParamNum;
}

cStateInfo::cStateInfo(const char* name, int32_t min, int32_t max, const std::string* labels, int32_t def)
    : m_strName(name), m_nMin(min), m_nMax(max), m_nDefault(def) {
    // Copies labels up to the first empty string, so a table passed here must have one or the loop
    // runs past its end. A null pointer leaves the label list empty.
    for (; labels && !labels->empty(); ++labels) m_vLabel.push_back(*labels);
}

// Positions 1 to 7 match COND_COMMON_VAR to COND_DISTANCE.
const std::string tblCondKind[9] = {
    "", "コモン変数条件", "ステージ変数条件", "キャラ変数条件", "ステータス条件", "ステータス条件2", "ステータス条件3",
    "距離条件", "",
};
// Follows cCondList::m_nMode: 0 needs all the conditions, 1 needs at least one.
const std::string tblCondMode[3] = {"全ての条件が真なら成立", "1つ以上の条件が真なら成立", ""};
// Position 0 is the hero here, whereas tblStatusSubject has the character itself there.
const std::string tblDistanceSubject[6] = {"主人公", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", ""};
const std::string tblDistanceShape[8] = {"横", "前", "後", "縦", "前Y", "後Y", "円", ""};
const std::string tblDistanceSide[3] = {"以内", "外", ""};
const std::string tblAreaDisplay[4] = {"表示しない", "表示する", "テストプレイ時のみ表示", ""};
// Position 5 is the system, in line with SUBJECT_SYSTEM; positions 1 to 4 are the targets.
const std::string tblStatusSubject[7] = {"自分", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", "システム", ""};
const std::string tblCondOperandKind[3] = {"ステータス", "変数", ""};
// Ordered as SOURCE_CONST, SOURCE_RANDOM, SOURCE_STATUS and SOURCE_VARIABLE.
const std::string tblValueSource[5] = {"定数", "乱数", "ステータス", "変数", ""};
const std::string tblVarScope[3] = {"コモン変数", "ステージ変数", ""};
const std::string tblCoordFrame[4] = {"相対座標", "絶対座標", "画面座標", ""};
// Position 2, standing on a block, is the state whose test the condition migration at 161
// reverses.
const std::string tblCharaState[6] = {
    "左向き", "右向き", "ブロックに乗っている(ブロックキャラも含む)", "画面内にいる", "存在している", "",
};
const std::string tblKeyLogic[4] = {"全てのキーが真なら成立", "1つ以上のキーが真なら成立", "1つだけキーが真なら成立", ""};
const std::string tblKeyState[4] = {"--", "押", "離", ""};

// Conditions store the row number, so a row inserted here needs a migration step like those in the
// condition record. The X and Y rows at 6 and 7 are the two that step 883 makes room for: an older
// 6 becomes 8, the Z row.
const cStatusInfo tblCharaStatus[17] = {
    {"キャラ変数", -999999, 999999, -999999, 999999, 0, 0, 1},
    {"HP", 0, 999999, -999999, 999999, 0, 1, 1},
    {"SP", 0, 999999, -999999, 999999, 0, 1, 1},
    {"最大HP", 0, 999999, -999999, 999999, 0, 0, 1},
    {"最大SP", 0, 999999, -999999, 999999, 0, 0, 1},
    {"キャラID", 0, 99, -99, 99, 0, 0, 0},
    {"X座標", -16384, 16384, -16384, 16384, 0, 0, 0},
    {"Y座標", -16384, 16384, -16384, 16384, 0, 0, 0},
    {"Z座標", 0, 8, -8, 8, 0, 0, 0},
    {"マーク番号", 0, 119, -121, 119, 0, 0, 0},
    {"視界範囲(hbl)", 0, 40, -40, 40, 0, 0, 1},
    {"体当たりの威力", -999999, 999999, -999999, 999999, 0, 0, 1},
    {"体当たりの衝撃", -20, 20, -20, 20, 0, 0, 1},
    {"防御力", 0, 999999, -999999, 999999, 0, 0, 1},
    {"衝撃耐性", 0, 20, -20, 20, 0, 0, 1},
    {"止まりやすさ", 0, 200, -200, 200, 0, 0, 1},
    {"倒したら獲得するスコア", -999999, 999999, -999999, 999999, 0, 0, 1},
};
// Numbered apart from the character rows, which is why the status migrations skip the system as
// subject.
const cStatusInfo tblSystemStatus[5] = {
    {"時間", 0, 999, -999, 999, 0, 0, 1},
    {"横スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"縦スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"スコア", 0, 999999, -999999, 999999, 0, 0, 1},
    {"残り人数", 0, 99, -99, 99, 0, 0, 1},
};

const std::string tblOnOff[3] = {"OFF", "ON", ""};
const std::string tblFlyMode[5] = {
    "OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)", "ON (ブロックに当たると即死)", "",
};
const std::string tblInvincibleMode[4] = {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)", ""};
// The giant state runs from 1 to 10, so a value's label is one position lower: 1 is no
// enlargement, and 3 is the third label, ×9. The labels show the square of the value, up to ×100
// for 10.
const std::string tblGiantFactor[11] = {"しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", ""};

// The vanish state has the range 0 to 0, so it needs a single label, and 0 reads as ON there. In
// tblOnOff, 0 reads as OFF.
const std::string tblOnOnly[2] = {"ON", ""};
// Copies the labels above, so it is defined after them.
const cStateInfo tblStateFlag[7] = {
    {"消滅", 0, 0, tblOnOnly, 0},
    {"透明", 0, 1, nullptr, 0},
    {"向き固定", 0, 1, tblOnOff, 0},
    {"飛行", 0, 3, tblFlyMode, 0},
    {"無敵", 0, 2, tblInvincibleMode, 0},
    {"巨大化", 1, 10, tblGiantFactor, 1},
    {"オートスクロールとシンクロ", 0, 1, tblOnOff, 0},
};

// Damage and impact triggers come in pairs: the first looks at the configured power or impact
// being non-zero, the second at the amount actually taken or dealt. Position 26 has no trigger of
// its own and is run by the flow-operation command.
const std::string tblFlowTrigger[28] = {
    "常時",
    "ダメージを受けた時（設定値「威力」が0以外）",
    "ダメージを受けた時（受けたダメージが1以上）",
    "衝撃を受けた時（設定値「衝撃」が0以外）",
    "衝撃を受けた時（受けた衝撃が1以上か-1以下）",
    "死亡した時",
    "キャラに当たった時",
    "ブロックキャラに当たった時",
    "ブロックキャラに乗っている時",
    "ショットに当たった時",
    "アイテムに当たった時",
    "ブロックに当たった時",
    "自分の左右にブロックが当たった時",
    "自分の左にブロックが当たった時",
    "自分の右にブロックが当たった時",
    "自分の上下にブロックが当たった時",
    "自分の上にブロックが当たった時",
    "自分の下にブロックが当たった時",
    "主人公に乗られている時",
    "キャラに乗られている時",
    "アタックでダメージを与えた時（設定値「威力」が0以外）",
    "アタックでダメージを与えた時（与えたダメージが1以上）",
    "アタックで衝撃を与えた時（設定値「衝撃」が0以外）",
    "アタックで衝撃を与えた時（与えた衝撃が1以上か-1以下）",
    "アタックを当てた時",
    "ステージ開始前",
    "なし（フローの操作コマンドで実行）",
    "",
};
// Position 0 means no letter, so A is 1 and Z is 26.
const std::string tblLetterId[28] = {
    "-", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "",
};
// The same numbering as tblLetterId, except that 0 stands for all letters.
const std::string tblLetterAll[28] = {
    "全て", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N",    "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "",
};
const std::string tblLetterLower[28] = {
    "-", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "",
};
const std::string tblFlowOp[7] = {"開始", "終了", "一時停止", "再開", "削除", "永久停止", ""};
const std::string tblFlowOpTarget[4] = {"このフロー", "このフロー以外全て", "指定IDのフロー", ""};
const std::string tblFlowOpSubject[6] = {"自分", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", ""};
const std::string tblCmdSubject[6] = {"自分", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", ""};

const std::string tblHeroTarget[6] = {"主人公", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", ""};
// Adds the system at position 5 to tblHeroTarget; the positions before it agree.
const std::string tblHeroTargetSystem[7] = {
    "主人公", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", "システム", "",
};
const std::string tblCalcMode[4] = {"通常の計算", "最大値に対する％で指定", "現在値に対する％で指定", ""};
const std::string tblStageClearMode[5] = {"次のステージへ", "番号で指定", "パスで指定", "ワールドクリア", ""};
const std::string tblClearFacing[4] = {"左向き", "右向き", "ステージクリア時の向きと同じ", ""};
// Positions 7 to 10 take coordinates: the first two on the screen, the last two in the stage, each
// pair giving the top left corner and then the centre.
const std::string tblMessagePos[12] = {
    "画面中央に表示",
    "自分の上に表示",
    "自分の下に表示",
    "自分の中心に表示",
    "主人公の上に表示",
    "主人公の下に表示",
    "主人公の中心に表示",
    "画面座標で指定（左上を指定）",
    "画面座標で指定（中心を指定）",
    "ステージ座標で指定（左上を指定）",
    "ステージ座標で指定（中心を指定）",
    "",
};
const std::string tblMessageTime[4] = {"進行キーが押されるまで表示", "ステージ終了まで表示", "時間で指定", ""};
// Targets 1 to 4 sit at positions 7 to 10, so target n is n + 6 here, unlike in the subject
// tables.
const std::string tblTargetKind[12] = {
    "主人公",
    "自分",
    "最も近いキャラ",
    "キャラ（キャラIDで指定）",
    "親キャラ（自分を召喚したキャラ）",
    "子キャラ（最後に召喚したキャラ）",
    "子キャラ（条件付き。後で召喚したキャラ優先)",
    "ターゲット1",
    "ターゲット2",
    "ターゲット3",
    "ターゲット4",
    "",
};
const std::string tblTargetRange[4] = {"全範囲（画面内のキャラ優先）", "全範囲", "画面内", ""};
const std::string tblTargetNone[3] = {"ターゲット無し", "ターゲットを変更しない", ""};
// Positions 4 and 5 differ in the shots they cover: 4 includes those of the direct children, 5
// starts at the grandchildren.
const std::string tblVanishKind[7] = {
    "キャラ",
    "ショット",
    "子以下のキャラ",
    "子のショット",
    "子以下のキャラと子以下のショット",
    "子以下のキャラと孫以下のショット",
    "",
};
const std::string tblScreenRange[3] = {"画面内", "全範囲", ""};
// Common is 0 and stage is 1, as in cEdShot::m_nSummonPalette. The shot's item palette uses 1 and
// 2 instead, with 0 for none.
const std::string tblPaletteKind[3] = {"コモンパレット", "ステージパレット", ""};
const std::string tblPaletteCommon[2] = {"コモンパレット", ""};
const std::string tblPicturePos[8] = {
    "画面中央に表示",
    "キャラの中心に表示",
    "主人公の中心に表示",
    "画面座標で指定（左上を指定）",
    "画面座標で指定（中心を指定）",
    "ステージ座標で指定（左上を指定）",
    "ステージ座標で指定（中心を指定）",
    "",
};
const std::string tblPictureTime[4] = {"進行キーが押されるまで表示", "ステージ終了まで表示", "時間で指定", ""};
const std::string tblLoopMode[4] = {"通常実行", "反転実行", "往復実行", ""};
const std::string tblShowMode[4] = {"表示", "非表示", "反転(表示⇔非表示)", ""};
// Extends tblVarScope with character variables at 2, keeping its first two positions.
const std::string tblVarScope3[4] = {"コモン変数", "ステージ変数", "キャラ変数", ""};

const std::string tblMoveSpec[3] = {"方向で指定", "目標座標で指定", ""};
// Follows the WARP_ values. A target point is 5 here but 1 in tblMoveSpec, though both kinds of
// movement store the choice in m_nSpec.
const std::string tblMoveSpec2[7] = {
    "方向と距離で指定",
    "ターゲット1からの方向と距離で指定",
    "ターゲット2からの方向と距離で指定",
    "ターゲット3からの方向と距離で指定",
    "ターゲット4からの方向と距離で指定",
    "目標座標で指定",
    "",
};
const std::string tblMoveDir[14] = {
    "前", "後", "左", "右", "前Y", "後Y", "上", "下", "左上", "左下", "右上", "右下", "入力方向", "",
};
// The extra first entry, relative to the placement position, puts the others one higher than in
// tblCoordFrame2: absolute is 2 here and 1 there.
const std::string tblMoveCoord[5] = {"配置位置からの相対座標", "相対座標", "絶対座標", "画面座標", ""};
const std::string tblUnitBlDot[3] = {"(bl)で指定", "(dot)で指定", ""};
const std::string tblCoordFrame2[4] = {"相対座標", "絶対座標", "画面座標", ""};
const std::string tblAnchor[4] = {"キャラの中心", "キャラの中央下", "歩行なら中央下、飛行なら中心", ""};
// Counts from 0, so target 1 is position 0, while tables that begin with the character or the hero
// have it at 1.
const std::string tblTarget1to4[5] = {"ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", ""};
const std::string tblRotation[5] = {
    "右回り", "左回り", "左向きなら右回り、右向きなら左回り", "左向きなら左回り、右向きなら右回り", "",
};
const std::string tblMoveAnime[4] = {"移動アニメ", "静止アニメ", "その他", ""};
// Target n has facing towards it at 2n and facing away at 2n + 1, so target 3 uses 6 and 7.
const std::string tblFaceDir[13] = {
    "左を向く",
    "右を向く",
    "ターゲット1がいる方を向く",
    "ターゲット1がいる方の逆を向く",
    "ターゲット2がいる方を向く",
    "ターゲット2がいる方の逆を向く",
    "ターゲット3がいる方を向く",
    "ターゲット3がいる方の逆を向く",
    "ターゲット4がいる方を向く",
    "ターゲット4がいる方の逆を向く",
    "最後にブロックが当たった方を向く",
    "最後にブロックが当たった方の逆を向く",
    "",
};
// Each choice names two of time, speed and distance; the remaining one follows from them.
const std::string tblMoveTiming[4] = {"時間と速度を指定", "時間と距離を指定", "速度と距離を指定", ""};
const std::string tblTimeOrSpeed[3] = {"時間を指定", "速度を指定", ""};
const std::string tblJumpHeight[4] = {
    "高さがキーで調節できない",
    "高さがキーで調節できる(主人公のみ有効)",
    "慣性移動速度に応じて高さを決定(主人公のみ有効)",
    "",
};
// The first choice is in (hbl), not the (bl) of tblUnitBlDot, so the two tables are not
// interchangeable.
const std::string tblUnitHblDot[3] = {"(hbl)で指定", "(dot)で指定", ""};
