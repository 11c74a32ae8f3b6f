#pragma once
// Flows of a character in a play scene without a stage around it: flows and commands built through
// the record classes, a character created from a palette entry holding them, the flow step run as the
// main frame runs it, and handlers of command kinds whose own handlers are not there yet replaced by
// recorders that note which command ran in which step.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KeptRecord.h"
#include "PlayStage.h"
#include "TestSupport.h"
#include "data/database/cDatabase.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/event/EventTables.h"
#include "data/event/FlowData.h"
#include "data/event/KeyCondData.h"
#include "data/player/cPlayState.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "game/events/ExecCmd.h"
#include "game/events/ParamBinding.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cChara.h"
#include "game/world/PlayObjects.h"
#include "media/input/InputDevice.h"
#include "play/cPlayScene.h"
#include "support/Log.h"

namespace flow_test {

// A command of a flow; its text names it in the recorders' notes.
inline cCmdData Cmd(int kind, const std::string& name = "", int tenths = 0, int sameFrame = 0) {
    cCmdData cmd;
    cmd.m_nKind = static_cast<int8_t>(kind);
    cmd.m_strText = name;
    cmd.m_nTime = static_cast<int16_t>(tenths);
    cmd.m_bSameFrame = static_cast<int8_t>(sameFrame);
    cmd.m_vParam.resize(CmdParamCount(false, kind));
    return cmd;
}

inline cCmdData Loop(int times, int count) {
    cCmdData loop = Cmd(CMD_LOOP, "loop");
    loop.m_vParam = {times, count};
    return loop;
}

inline cFlowData Flow(int trigger, const std::vector<cCmdData>& cmds, int letter = 0, int id = 0) {
    cFlowData flow;
    flow.m_nTrigger = static_cast<int8_t>(trigger);
    flow.m_nGroup = static_cast<int8_t>(letter);
    flow.m_nId = static_cast<int8_t>(id);
    for (const cCmdData& cmd : cmds) flow.m_vCmd.push_back(cmd);
    return flow;
}

// The names of a command list, in order.
inline std::vector<std::string> Names(const cVector<cCmdData>& cmds) {
    std::vector<std::string> names;
    for (const cCmdData& cmd : cmds) names.push_back(cmd.m_strText);
    return names;
}

// What the recorders noted: the command's name, tagged with the step counter of the test.
struct Note {
    int step;
    std::string name;
    bool operator==(const Note&) const = default;
};
inline std::vector<Note> notes;
inline int currentStep = 0;

inline int Recorder(cCharaBase*, cCmdRun* run) {
    notes.push_back({currentStep, run->m_pCmd->m_strText});
    return 0;
}

inline std::ostream& operator<<(std::ostream& os, const Note& n) { return os << n.step << ":" << n.name; }

// The handler of a command kind replaced for the life of the object.
class ScopedHandler {
public:
    ScopedHandler(int kind, CMDHANDLER handler) : kind_(kind), previous_(pfnExecCmd[kind]) { pfnExecCmd[kind] = handler; }
    ~ScopedHandler() { pfnExecCmd[kind_] = previous_; }
    ScopedHandler(const ScopedHandler&) = delete;
    ScopedHandler& operator=(const ScopedHandler&) = delete;

private:
    int kind_;
    CMDHANDLER previous_;
};

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        kept_.emplace();
        SetSwitches(0, 0, 0, 0, 0, 0);
        recDatabase.m_vAnimeSet.assign(1, cAnimeSetData());
        // What start-up builds.
        BuildCmdParamTable();
        UseHitLevel(1);
        ResetHeroes(1);
        vecInput.At(0).ResetAll();
        vecHero[0].m_pInput = &vecInput.At(0);
        notes.clear();
        currentStep = 0;
    }
    void TearDown() override {
        // No access outside a container on the way.
        EXPECT_EQ(bForceQuit.load(), 0);
        charas_.clear();
        vecInput.At(0).ResetAll();
        // The play objects go with the stage.
        stage_.reset();
        kept_.reset();
        testing_support::ResetProgramState();
    }

    // The behaviour switches the flows read.
    static void SetSwitches(int s525, int s695, int s721, int s744, int s861, int s875) {
        recSystem.m_bCompat525 = s525;
        recSystem.m_bCompat695 = s695;
        recSystem.m_bCompat721 = s721;
        recSystem.m_bCompat744 = s744;
        recSystem.m_bCompat861 = s861;
        recSystem.m_bCompat875 = s875;
    }

    // b sub-steps per frame.
    void UseHitLevel(int level) {
        if (stage_) {
            stage_->Renew(20, 15, level);
        } else {
            stage_ = std::make_unique<testing_support::PlayStage>(20, 15, level);
        }
        stage_->Scene().m_vStageVar.assign(STAGE_VAR_COUNT, 0);
    }

    // A computer-moved character created from an entry with these flows, facing right (1) or left (0).
    cChara& MakeChara(const std::vector<cFlowData>& flows, int facing = 0, int groupIndex = 0) {
        cCharaPalette entry;
        for (const cFlowData& flow : flows) entry.m_vFlow.push_back(flow);
        entry.m_nDir = static_cast<int8_t>(facing);
        charas_.push_back(std::make_unique<cChara>());
        cChara& chara = *charas_.back();
        chara.ResetState(&entry, 0, 0, groupIndex, nullptr);
        chara.m_nFacing = facing;
        chara.m_bComputer = 1;
        chara.SetupFlows(chara.m_palDef.m_vFlow, 0, -1);
        return chara;
    }

    // One movement sub-step of the character's flows, as the walk of the acting characters runs
    // them: trigger 0, then the character's flow run. The step counter of the notes counts it.
    int SubStep(cChara& chara, int dying = 0) {
        ++currentStep;
        chara.FireTrigger(TRIGGER_ALWAYS);
        return chara.RunFlows(dying);
    }
    // A frame: the per-frame flags, then b sub-steps.
    void Frame(cChara& chara) {
        chara.ResetFlowFrameFlags();
        for (int s = 0; s < recStage.m_nHitLevel; ++s) SubStep(chara);
    }

    // The input of the next `frames` frames: direction bits (1 left, 2 right, 4 up, 8 down) and
    // button bits.
    void Hold(int dir, int buttons, int frames) {
        cInputDevice& device = vecInput.At(0);
        for (int f = 0; f < frames; ++f) {
            device.m_wDir = static_cast<uint16_t>(dir);
            device.m_wButton = static_cast<uint16_t>(buttons);
            device.UpdateRuns();
        }
    }

    std::unique_ptr<testing_support::PlayStage> stage_;
    std::vector<std::unique_ptr<cChara>> charas_;

private:
    // The records the flows change, put back whole.
    struct KeptRecords {
        testing_support::KeptRecord<cSystemData> system{recSystem};
        testing_support::KeptRecord<cDatabase> database{recDatabase};
        testing_support::KeptRecord<cVector<cVector<ANIMFRAME>>> animeTable{vecAnimeTbl};
        testing_support::KeptRecord<cPlayState> playState{recPlayState};
    };
    std::optional<KeptRecords> kept_;
};

}  // namespace flow_test
