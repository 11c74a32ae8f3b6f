// The play scene's layers of pictures, effect animations and messages.
#include <iterator>

#include "media/graphics/DDBatch.h"
#include "media/graphics/DDSurface.h"
#include "play/cPlayScene.h"
#include "shell/ProgramObjects.h"

// Draws the pictures of one layer. A non-zero answer from Draw means the picture has ended, and
// its surface and definition go with it.
void cPlayScene::DrawPictures(DDSURFACEDATA* target, int front, int frozen) {
    // The three lists are walked in step: picture n owns surface n and definition n.
    auto surface = listPictureSD.begin();
    auto name = listPictureName.begin();
    for (auto it = m_listPicture.begin(); it != m_listPicture.end();) {
        DDSURFACEDATA* sd = surface != listPictureSD.end() ? &*surface : nullptr;
        // The layer is tested first, so a picture of the other layer is neither drawn nor ended in
        // this pass.
        if (it->m_nLayer != front || !it->Draw(target, sd, frozen)) {
            ++it;
            if (surface != listPictureSD.end()) ++surface;
            if (name != listPictureName.end()) ++name;
            continue;
        }
        it = m_listPicture.erase(it);
        // The surface is released before its node is erased, because sd points into that node.
        if (sd) {
            DDReleaseSurface(sd);
            surface = listPictureSD.erase(surface);
        }
        if (name != listPictureName.end()) name = listPictureName.erase(name);
    }
}

void cPlayScene::DrawEffects(DDSURFACEDATA* target, int front, int frozen) {
    // With no effects, no batch is opened at all.
    if (m_listEffect.empty()) return;
    DDBeginBatch(0);
    for (auto it = m_listEffect.begin(); it != m_listEffect.end();) {
        if (it->m_nLayer == front && it->Draw(target, frozen))
            it = m_listEffect.erase(it);
        else
            ++it;
    }
    DDEndBatch();
}

// Messages have no layer, so one pass draws them all and drops those whose Draw answers non-zero.
void cPlayScene::DrawMessages(DDSURFACEDATA* target, int frozen) {
    for (auto it = m_listMessage.begin(); it != m_listMessage.end();) {
        if (it->Draw(target, frozen))
            it = m_listMessage.erase(it);
        else
            ++it;
    }
}
