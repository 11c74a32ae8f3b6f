#include "data/DataPath.h"
#include "data/player/cPlayState.h"
#include "play/cPlayScene.h"
#include "support/FileUtil.h"
#include "support/StrFormat.h"

bool cPlayScene::BuildAreaFileName(std::string& out, int area, int keepOnFail) {
    out.clear();
    const cPlayState& state = recPlayState;
    if (!state.m_bSeries || state.m_nNextArea == 0) return false;
    // Both stored names end with the dot that comes before the extension.
    auto withoutDot = [](const std::string& name) { return name.empty() ? name : name.substr(0, name.size() - 1); };
    const std::string& ext = strFileExt[FE_STAGE];
    const std::string candidate =
        state.m_strNextStage.empty()
            ? StrFormat("%s-%d.%s", withoutDot(state.m_strStageName).c_str(), area, ext.c_str())
            : StrFormat("%s.%s", withoutDot(state.m_strNextStage).c_str(), ext.c_str());
    // The search leaves out as it was when nothing is found: empty, with or without keepOnFail.
    return FindVersionedFileStr(out, candidate, ext.c_str()) != 0;
}

bool cPlayScene::IsLastArea(int area) {
    std::string scratch;
    return !BuildAreaFileName(scratch, area, 0);
}
