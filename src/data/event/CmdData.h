#pragma once
// One command of a flow (or of an item's command list): its kind, the generic parameters whose
// number the kind fixes, a text, a few fixed settings and, shared through reference-counted
// pointers, optional movement, shot and condition-list settings. A command may carry flows of its
// own (the item command that changes a character's flows).
#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "data/ProjectRefs.h"
#include "data/event/CondList.h"
#include "data/event/EdMove.h"
#include "data/event/EdShot.h"
#include "data/event/FlowData.h"
#include "support/DataRecord.h"

class cCmdData : public cDataRecord {
public:
    cCmdData();
    // A copy owns copies of the sub-records; it never shares them.
    cCmdData(const cCmdData& other);
    cCmdData& operator=(const cCmdData& other);
    ~cCmdData() override;

    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;
    // Cleared, without sub-records, the sound effect only on screen.
    void SetDefaults();

    // The flow kind of the command: an item command's kind shifted onto the flow kinds.
    int FlowKind() const;
    // Parameter i, 0 when the list is shorter.
    int32_t Param(int i) const;
    // Sets parameter i, lengthening the list with zeros when it is shorter.
    void SetParam(int i, int32_t value);

    // 1: a command of an item's command list, kind from tblItemCmdKind.
    int8_t m_bItemCmd = 0;
    int8_t m_nKind = 0;
    cVector<int32_t> m_vParam;
    std::string m_strText;
    boost::shared_ptr<cEdMove> m_spMove;
    boost::shared_ptr<cEdShot> m_spShot;
    // Tenths of a second.
    int16_t m_nTime = 0;
    int16_t m_nTimeAdd = 0;
    int8_t m_bSameFrame = 0;
    int16_t m_nSe = 0;
    int8_t m_bSeOnScreen = 0;
    int16_t m_nAnime = 0;
    boost::shared_ptr<cCondList> m_spCondList;
    cVector<cFlowData> m_vFlow;
};

// The fewest bytes a command's body takes: the field and string counts, the two presence flags of
// the oldest files, the flow count and the parameter count.
constexpr size_t CMD_MIN_BODY = MIN_BODY_SIZE + 16;

// Fits a command and the commands of its flows to their kinds' parameter counts and to the project's
// database.
void NormalizeCmdParams(cCmdData& cmd);
// Resets references past the end of the common or the stage palette, in the command and the
// commands of its flows.
void ClampCmdPaletteRefs(cCmdData& cmd, const cPaletteSizes& common, const cPaletteSizes& stage);
