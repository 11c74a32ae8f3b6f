#pragma once
// The label tables of the event definitions. Every enumerated value stored in a condition, flow,
// command or their sub-records is a row number of one of these tables; the authoring tool shows the
// labels and numbers them the same way. Plain tables are arrays of strings whose row i labels the
// stored value i, followed by one empty string. Of all of them the runtime reads only the command-kind
// tables: a command's kind fixes how many generic parameters it has.
#include <cstdint>
#include <string>
#include <vector>

// One command kind: its name and its number of generic parameters.
struct cCmdKindInfo {
    cCmdKindInfo(const char* name, int32_t count) : m_strName(name ? name : ""), m_nParamNum(count) {}
    std::string m_strName;
    int32_t m_nParamNum;
};

// One status an expression or a status command reads or writes: its range, the range of an operand
// that changes it, and two flags.
struct cStatusInfo {
    std::string m_strName;
    int32_t m_nMin, m_nMax;
    int32_t m_nMin2, m_nMax2;
    int32_t m_nValue5;
    int32_t m_bFlag1, m_bFlag2;
};

// One character state a status command can switch: its range, the labels of its values and its
// default.
struct cStateInfo {
    cStateInfo(const char* name, int32_t min, int32_t max, const std::string* labels, int32_t def);
    std::string m_strName;
    int32_t m_nMin, m_nMax;
    std::vector<std::string> m_vLabel;
    int32_t m_nDefault;
};

constexpr int CMD_KIND_NUM = 40;
constexpr int ITEM_CMD_KIND_NUM = 25;
// An item command of kind k >= 2 is the flow command of kind k + ITEM_CMD_KIND_OFFSET.
constexpr int ITEM_CMD_KIND_OFFSET = 15;

extern const cCmdKindInfo tblCmdKind[CMD_KIND_NUM];
extern const cCmdKindInfo tblItemCmdKind[ITEM_CMD_KIND_NUM];

// The number of generic parameters of a command kind; 0 for a kind outside its table.
int32_t CmdParamCount(bool itemCmd, int kind);

// Conditions.
extern const std::string tblCondKind[9];
extern const std::string tblCondMode[3];
extern const std::string tblDistanceSubject[6];
extern const std::string tblDistanceShape[8];
extern const std::string tblDistanceSide[3];
extern const std::string tblAreaDisplay[4];
extern const std::string tblStatusSubject[7];
extern const std::string tblCondOperandKind[3];
extern const std::string tblValueSource[5];
extern const std::string tblVarScope[3];
extern const std::string tblCoordFrame[4];
extern const std::string tblCharaState[6];
extern const std::string tblKeyLogic[4];
extern const std::string tblKeyState[4];
extern const cStatusInfo tblCharaStatus[17];
extern const cStatusInfo tblSystemStatus[5];

// The value labels of the character entry's switches that the state table shares.
extern const std::string tblOnOff[3];
extern const std::string tblFlyMode[5];
extern const std::string tblInvincibleMode[4];
extern const std::string tblGiantFactor[11];
extern const cStateInfo tblStateFlag[7];

// Flows.
extern const std::string tblFlowTrigger[28];
extern const std::string tblLetterId[28];
extern const std::string tblLetterAll[28];
extern const std::string tblLetterLower[28];
extern const std::string tblFlowOp[7];
extern const std::string tblFlowOpTarget[4];
extern const std::string tblFlowOpSubject[6];
extern const std::string tblCmdSubject[6];

// Command parameters.
extern const std::string tblHeroTarget[6];
extern const std::string tblHeroTargetSystem[7];
extern const std::string tblCalcMode[4];
extern const std::string tblOnOnly[2];
extern const std::string tblStageClearMode[5];
extern const std::string tblClearFacing[4];
extern const std::string tblMessagePos[12];
extern const std::string tblMessageTime[4];
extern const std::string tblTargetKind[12];
extern const std::string tblTargetRange[4];
extern const std::string tblTargetNone[3];
extern const std::string tblVanishKind[7];
extern const std::string tblScreenRange[3];
extern const std::string tblPaletteKind[3];
extern const std::string tblPaletteCommon[2];
extern const std::string tblPicturePos[8];
extern const std::string tblPictureTime[4];
extern const std::string tblLoopMode[4];
extern const std::string tblShowMode[4];
extern const std::string tblVarScope3[4];

// Movement and shots.
extern const std::string tblMoveSpec[3];
extern const std::string tblMoveSpec2[7];
extern const std::string tblMoveDir[14];
extern const std::string tblMoveCoord[5];
extern const std::string tblUnitBlDot[3];
extern const std::string tblCoordFrame2[4];
extern const std::string tblAnchor[4];
extern const std::string tblTarget1to4[5];
extern const std::string tblRotation[5];
extern const std::string tblMoveAnime[4];
extern const std::string tblFaceDir[13];
extern const std::string tblMoveTiming[4];
extern const std::string tblTimeOrSpeed[3];
extern const std::string tblJumpHeight[4];
extern const std::string tblUnitHblDot[3];
