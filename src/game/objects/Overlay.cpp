#include "game/objects/Overlay.h"

#include "game/objects/cCharaBase.h"

void cCharaBase::RemoveFlowOverlays(int serial) {
    m_listOverlay.remove_if([serial](const OVERLAYANIM& o) { return o.m_nSerial == serial; });
}
