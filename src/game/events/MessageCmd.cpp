#include "game/events/MessageCmd.h"

#include <algorithm>
#include <iterator>

#include "data/database/AnimFrame.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cHero.h"
#include "game/presentation/cMessage.h"
#include "game/world/PlayObjects.h"
#include "game/world/cPlayWorld.h"
#include "support/MathConst.h"

namespace {

// Parameters of the message command beyond those of CmdParams.h.
enum {
    MSG_KEEP_INSIDE = 5,
    MSG_EXPAND = 9,
    MSG_FIXED = 10,
    MSG_REFRESH = 11,
    MSG_REFRESH_INTERVAL = 16,
    MSG_ONE_FRAME = 17,
    MSG_UNIT = 18,
};
// Placements on the character itself and on the hero.
constexpr int PLACE_SELF_FIRST = 1, PLACE_SELF_LAST = 3, PLACE_HERO_FIRST = 4, PLACE_HERO_LAST = 6;

MESSAGEPARAM MessageValues(const cCharaBase* chara, const cCmdData* cmd, int chained) {
    MESSAGEPARAM m;
    m.nKind = MSG_KIND_TEXT;
    m.strText = cmd->m_strText;
    m.nPlace = cmd->Param(MSG_POS);
    m.nUnit = cmd->Param(MSG_UNIT);
    m.nX = cmd->Param(MSG_X);
    m.nY = cmd->Param(MSG_Y);
    m.nShiftX = cmd->Param(MSG_OFS_X);
    m.nShiftY = cmd->Param(MSG_OFS_Y);
    m.bKeepInside = cmd->Param(MSG_KEEP_INSIDE);
    m.bScreenFixed = cmd->Param(MSG_FIXED);
    m.nDuration = cmd->Param(MSG_TIME_MODE);
    m.nTimeLeft = cmd->Param(MSG_ONE_FRAME) ? 1 : WrapMul(cmd->Param(MSG_TIME), FRAMES_PER_TENTH);
    m.bStopsGame = cmd->Param(MSG_WAIT);
    if (m.nPlace >= PLACE_HERO_FIRST && m.nPlace <= PLACE_HERO_LAST) m.nCharaId = vecHero.At(0).m_nId;
    else if (m.nPlace >= PLACE_SELF_FIRST && m.nPlace <= PLACE_SELF_LAST && chara) m.nCharaId = chara->m_nId;
    m.bNoOpening = chained;
    m.bExpand = cmd->Param(MSG_EXPAND);
    m.bRefresh = cmd->Param(MSG_REFRESH);
    m.nRefreshInterval = cmd->Param(MSG_REFRESH_INTERVAL);
    m.bWindow = cmd->Param(MSG_WINDOW);
    m.bHasId = cmd->Param(MSG_USE_ID);
    m.nMsgId = cmd->Param(MSG_ID);
    return m;
}

int Show(cCharaBase* chara, cCmdData* cmd, int chained) {
    cPlayWorld& scene = *lpPlayWorld;
    if (scene.m_bQuit) return 0;
    cList<cMessage>& list = scene.m_listMessage;
    const int erase = cmd->Param(MSG_ERASE);
    auto at = list.end();  // where a replacement goes
    cMessage* reused = nullptr;
    if (cmd->Param(MSG_USE_ID)) {
        const int id = cmd->Param(MSG_ID);
        const auto found = std::find_if(list.begin(), list.end(), [&](const cMessage& m) { return m.m_bHasId && m.m_nMsgId == id; });
        if (found == list.end() && erase) return 0;
        if (found != list.end()) {
            std::string text = cmd->m_strText;
            if (cmd->Param(MSG_EXPAND)) ExpandMessageVars(text);
            int w = 0, h = 0;
            MeasureTextSize(text, w, h);
            // A text of the same size is set up again in the shown message's surface.
            if (!erase && w == found->m_nWidth && h == found->m_nHeight) {
                reused = &*found;
            } else {
                found->RemoveSurface();
                at = list.erase(found);
                if (erase) return 0;
            }
        }
    } else if (erase) {
        return 0;
    }
    const MESSAGEPARAM values = MessageValues(chara, cmd, chained);
    cMessage* shown = reused;
    if (reused)
        reused->Setup(values, 1);
    else
        shown = &*list.emplace(at, values);
    if (!cmd->Param(MSG_WAIT)) return 0;
    scene.MessageWait(values.nDuration, values.nTimeLeft, chained);
    // Messages that ended while the game stood may have gone before it: it is found by itself.
    const auto it = std::find_if(list.begin(), list.end(), [&](const cMessage& m) { return &m == shown; });
    if (it != list.end()) {
        it->RemoveSurface();
        list.erase(it);
    }
    return 0;
}

}  // namespace

int BodyMessage(cCharaBase* chara, cCmdData* cmd) {
    cPlayWorld& scene = *lpPlayWorld;
    // A message that follows another at once opens without its animation and sound: in a flow after a
    // message that closed by itself, in an item's command list after any message of it (the item
    // command's wrapper notes that).
    if (cmd->m_bItemCmd) return Show(chara, cmd, scene.m_bItemMsgChain);
    return Show(chara, cmd, scene.m_pCurFlow ? scene.m_pCurFlow->m_bMsgChain : 0);
}
