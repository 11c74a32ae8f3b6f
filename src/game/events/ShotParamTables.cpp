#include "game/events/ShotParamTables.h"

namespace {

const cShotParamInfo kNone{"", 0, 0, 0};
const cShotParamInfo kInterval{"間隔(hbl)", 0, 40, 0};
const cShotParamInfo kCourse{"軌道変更(hbl)", 0, 40, 0};
const cShotParamInfo kSide{"対象勢力", 0, 7, 0};
const cShotParamInfo kHomingStart{"誘導開始(hbl)", 0, 40, 0};
const cShotParamInfo kHomingEnd{"誘導終了(hbl)", 0, 999, 999};

}  // namespace

const cVector<cShotParamInfo> tblFormationParam = {
    kInterval, kNone, kNone,                                                    // 0 "直進A"
    kInterval, kNone, kNone,                                                    // 1 "直進B"
    {"角度", 0, 180, 30}, kNone, kNone,                                         // 2 "拡散"
    kInterval, {"列の数", 1, 50, 1}, {"列の間隔(hbl)", 0, 40, 0},               // 3 "落雷"
    kNone, kNone, kNone,                                                        // 4 "爆発"
    {"距離(hbl)", 0, 40, 6}, kNone, kNone,                                      // 5 "包囲"
};

const cVector<cShotParamInfo> tblShotMoveParam = {
    kNone, kNone, kNone,                                                        // 0 straight
    kCourse, kNone, kNone,                                                      // 1 aim at the hero
    kCourse, kSide, kNone,                                                      // 2 aim at the nearest
    kCourse, kNone, kNone,                                                      // 3 aim at the target
    kHomingStart, kHomingEnd, kNone,                                            // 4 home on the hero
    kHomingStart, kHomingEnd, kSide,                                            // 5 home on the nearest
    kHomingStart, kHomingEnd, kNone,                                            // 6 home on the target
    kHomingStart, kHomingEnd, kSide,                                            // 7 home on the nearest, again
    {"波の最大(hbl)", 0, 100, 4}, {"波の速度", 0, 100, 4}, {"開始角度", 0, 359, 0},  // 8 wave
    kCourse, kNone, kNone,                                                      // 9 fall
};
