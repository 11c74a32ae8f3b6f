// The item command that changes the hero's flows, and the rows of the item command table of its own.
#include "FlowTestSupport.h"
#include "data/event/CmdParams.h"
#include "game/events/ItemCmds.h"
#include "game/objects/cHero.h"

namespace {

using namespace flow_test;

using ItemCmdsTest = FlowTest;

// A flow of flow ID `id` named by its one command.
cFlowData NamedItemCmd(const std::string& name, int id) {
    return Flow(TRIGGER_ALWAYS, {Cmd(CMD_WAIT, name, 5)}, 0, id);
}

cCmdData ChangeFlowCmd(int mode, int id, std::initializer_list<std::string> names) {
    cCmdData cmd;
    cmd.SetDefaults();
    cmd.m_bItemCmd = 1;
    cmd.m_nKind = ITEM_CMD_CHANGE_FLOW;
    cmd.SetParam(CHANGEFLOW_MODE, mode);
    cmd.SetParam(CHANGEFLOW_ID, id);
    for (const std::string& name : names) cmd.m_vFlow.push_back(NamedItemCmd(name, 9));
    return cmd;
}

std::vector<std::string> FlowNames(const cCharaBase& chara) {
    std::vector<std::string> names;
    for (const cFlowRun& run : chara.m_vFlowRun) names.push_back(run.m_pFlow->m_vCmd.At(0).m_strText);
    return names;
}

TEST_F(ItemCmdsTest, ChangeFlowAddsReplacesAndRemovesTheHerosFlowsById) {
    struct Case {
        const char* name;
        int mode, id;
        std::vector<std::string> expected;
    } cases[] = {
        {"add", 0, 2, {"a1", "b1", "c3", "b2", "X", "Y"}},
        // Both flows of ID 2 go; the new ones stand where the first of them stood.
        {"change ID 2", 1, 2, {"a1", "X", "Y", "c3"}},
        // No flow of ID 7: the new ones are appended.
        {"change a missing ID", 1, 7, {"a1", "b1", "c3", "b2", "X", "Y"}},
        // ID 0 is every flow.
        {"change all", 1, 0, {"X", "Y"}},
        {"delete ID 2", 2, 2, {"a1", "c3"}},
        {"delete a missing ID", 2, 7, {"a1", "b1", "c3", "b2"}},
        {"other operation", 3, 2, {"a1", "b1", "c3", "b2"}},
    };
    for (const Case& c : cases) {
        cHero& hero = vecHero[0];
        cCharaPalette entry;
        for (const cFlowData& flow : {NamedItemCmd("a1", 1), NamedItemCmd("b1", 2), NamedItemCmd("c3", 3), NamedItemCmd("b2", 2)})
            entry.m_vFlow.push_back(flow);
        hero.ResetState(&entry, 0, 0, 0, nullptr);
        hero.SetupFlows(hero.m_palDef.m_vFlow, 0, -1);
        EXPECT_EQ(ChangeFlow(&hero, ChangeFlowCmd(c.mode, c.id, {"X", "Y"}), 0), 0) << c.name;
        EXPECT_EQ(FlowNames(hero), c.expected) << c.name;
        EXPECT_TRUE(hero.m_vItemCmd.empty()) << c.name;
    }
}

TEST_F(ItemCmdsTest, ChangeFlowWaitsInTheQueueWhileTheHerosFlowsAreStepped) {
    cHero& hero = vecHero[0];
    cCharaPalette entry;
    entry.m_vFlow.push_back(NamedItemCmd("a1", 1));
    hero.ResetState(&entry, 0, 0, 0, nullptr);
    hero.SetupFlows(hero.m_palDef.m_vFlow, 0, -1);
    lpPlayScene->m_pCurChara = &hero;
    cCmdData change = ChangeFlowCmd(2, 1, {});
    EXPECT_EQ(pfnExecItemCmd[ITEM_CMD_CHANGE_FLOW](&hero, &change), 0);
    EXPECT_EQ(FlowNames(hero), std::vector<std::string>{"a1"});
    ASSERT_EQ(hero.m_vItemCmd.size(), 1u);
    // The end of the hero's flow step runs the queue.
    lpPlayScene->m_pCurChara = nullptr;
    hero.EndFlowStep();
    EXPECT_TRUE(FlowNames(hero).empty());
    EXPECT_TRUE(hero.m_vItemCmd.empty());
}

TEST_F(ItemCmdsTest, AnItemMessageChainsTheNextMessageOfTheItem) {
    cHero& hero = vecHero[0];
    cCmdData message;
    message.SetDefaults();
    message.m_bItemCmd = 1;
    message.m_nKind = 4;
    // A removal without an identifier shows nothing, which this test has no display for.
    message.SetParam(15, 1);
    lpPlayScene->m_bItemMsgChain = 0;
    pfnExecItemCmd[4](&hero, &message);
    EXPECT_EQ(lpPlayScene->m_bItemMsgChain, 1);
    // Taking the next item starts a new chain.
    cVector<cCmdData> none;
    hero.RunItemCmds(none);
    EXPECT_EQ(lpPlayScene->m_bItemMsgChain, 0);
}

}  // namespace
