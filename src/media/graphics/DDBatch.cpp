/*
 * Holds Direct3D blits back until their batch closes, then draws neighbours that share a drawing
 * state in one pass. DDQueueSprite gives each blit its sort key as it arrives, so sort groups must
 * be registered before the blits they are to move. DDEndBatch orders a sorted batch by key, cuts
 * it into runs and makes the enclosing batch the current one again. lpBatch points into lstBatch
 * and has to follow each change of that list.
 */
#include "media/graphics/DDBatch.h"

#include <algorithm>

#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDQuad.h"
#include "media/graphics/DDSurface.h"
#include "support/Log.h"

std::list<DDBATCHDATA> lstBatch;
DDBATCHDATA* lpBatch = nullptr;

namespace {

// Blits that share every drawing state are drawn together.
bool SameRun(const DDSPRITEDATA& a, const DDSPRITEDATA& b) {
    return a.lpSrc == b.lpSrc && a.lpDst == b.lpDst && a.nFlags == b.nFlags && a.dwColor == b.dwColor &&
           a.nColorOp == b.nColorOp && a.nAlphaOp == b.nAlphaOp && a.nReserved == b.nReserved;
}

void DrawRun(DDBATCHDATA& batch, const DDSPRITEDATA* run, size_t count) {
    const auto makeQuad = [run](size_t k, D3DTLVERTEX* quad) {
        const DDSPRITEDATA& s = run[k];
        DDMakeBltQuad(quad, s.dx, s.dy, s.dw, s.dh, s.lpSrc, s.sx, s.sy, s.sw, s.sh, s.dwColor);
    };
    const DDSPRITEDATA& first = run[0];
    if (DDCreateQuadPass(count, batch.lpVB, batch.lpIB, makeQuad) && DDBeginScene() &&
        DDSetRenderTarget(0, first.lpDst)) {
        if (first.nFlags == 0 && first.lpSrc->lpDT->bColorKey) {
            // Opaque blits of a keyed picture replace what is there, transparent pixels included.
            const D3DCOLOR clear = DDTransparentValue(first.lpDst);
            // All rectangles are cleared before the first quad is drawn, so no clear wipes a
            // picture of the same run.
            for (size_t k = 0; k < count; ++k) {
                RECT r{run[k].dx, run[k].dy, run[k].dx + run[k].dw, run[k].dy + run[k].dh};
                lpDevice->Clear(1, &r, D3DCLEAR_TARGET, clear, 1.0f, 0);
            }
        }
        DDSetBltStageStates(first.nColorOp, first.nAlphaOp);
        lpDevice->SetTexture(0, first.lpSrc->lpDT->lpTexture);
        DDDrawQuadPass(batch.lpVB, batch.lpIB, count);
        DDSetRenderTarget(0, lpDTCon->lpParkSD);
    }
    batch.lpVB.reset();
    batch.lpIB.reset();
}

void DrawBatch(DDBATCHDATA& batch) {
    std::vector<DDSPRITEDATA>& s = batch.vecSprite;
    if (batch.bSort)
        std::sort(s.begin(), s.end(), [](const DDSPRITEDATA& a, const DDSPRITEDATA& b) {
            // std::sort is not stable, so nOrder keeps blits with equal keys in the order they
            // were queued.
            return a.nKey != b.nKey ? a.nKey < b.nKey : a.nOrder < b.nOrder;
        });
    // An unsorted batch merges only blits that were queued one after another.
    for (size_t i = 0; i < s.size();) {
        size_t end = i + 1;
        while (end < s.size() && end - i < kMaxQuadsPerPass && SameRun(s[i], s[end])) ++end;
        DrawRun(batch, &s[i], end - i);
        i = end;
    }
}

}  // namespace

void DDBeginBatch(int bSort) {
    if (!lpDTCon || lstBatch.size() >= kMaxBatches) return;
    DDBATCHDATA& batch = lstBatch.emplace_back();
    batch.bSort = bSort;
    // List nodes stay where they are, so the pointer holds while inner batches come and go.
    lpBatch = &batch;
}

void DDEndBatch() {
    if (bForceQuit || !lpBatch) return;
    if (lpDTCon && lpDevice && !lpBatch->vecSprite.empty()) DrawBatch(*lpBatch);
    lstBatch.pop_back();
    lpBatch = lstBatch.empty() ? nullptr : &lstBatch.back();
}

void DDSuspendBatch() {
    // Blits queued so far stay and are drawn at DDEndBatch, after those drawn directly in the
    // meantime.
    if (lpDTCon && lpBatch) lpBatch->bActive = 0;
}

void DDResumeBatch() {
    if (lpDTCon && lpBatch) lpBatch->bActive = 1;
}

void DDSetBatchGroup(DDSURFACEDATA* src) { DDAddBatchGroup(src, 0, 0, 0); }

void DDSetBatchGroupPos(DDSURFACEDATA* src, int sx, int sy) { DDAddBatchGroup(src, 1, sx, sy); }

void DDAddBatchGroup(DDSURFACEDATA* src, int bByPos, int sx, int sy) {
    if (!lpDTCon || !lpBatch || !lpBatch->bActive || !lpBatch->bSort) return;
    // Queued blits carry resolved sources, so a group kept under an alias would match none of
    // them.
    DDResolveAlias(src);
    std::vector<DDBATCHGROUP>& groups = lpBatch->vecGroup;
    // A source has either one group for all its blits or one for each position, so a blit matches
    // at most one group.
    for (const DDBATCHGROUP& g : groups)
        if (g.lpSrc == src && (!(g.bByPos && bByPos) || (g.sx == sx && g.sy == sy))) return;
    groups.push_back(DDBATCHGROUP{src, bByPos, sx, sy, 100000 * static_cast<int>(groups.size() + 1)});
}

void DDQueueSprite(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw,
                   int sh, int flags) {
    // Needs an open batch and a live lpDTCon; DDBltStretch checks both before it calls.
    DDBATCHDATA& batch = *lpBatch;
    std::vector<DDSPRITEDATA>& queued = batch.vecSprite;
    DDSPRITEDATA s{static_cast<int>(queued.size()), 0, dst, src, dx, dy, dw, dh, sx, sy, sw, sh, flags,
                   lpDTCon->dwColor, lpDTCon->nColorOp, lpDTCon->nAlphaOp, 0, 0};
    // A source already queued lends its key, so that blits of one texture end up side by side.
    auto same = batch.bSort ? std::find_if(queued.begin(), queued.end(),
                                           [&](const DDSPRITEDATA& q) {
                                               return q.lpSrc == src && (!q.bByPos || (q.sx == sx && q.sy == sy));
                                           })
                            : queued.end();
    if (same != queued.end()) {
        s.nKey = same->nKey;
    } else {
        s.nKey = batch.nCounter++;
        for (const DDBATCHGROUP& g : batch.vecGroup) {
            if (g.lpSrc != src || (g.bByPos && (g.sx != sx || g.sy != sy))) continue;
            // Counter 3 and the second group give 3 + 200000 = 200003, which sorts after an
            // ungrouped key such as 4.
            s.nKey += g.nKey;
            if (g.bByPos) s.bByPos = 1;
        }
    }
    queued.push_back(s);
}

void DDResetBatches() {
    // What is still queued is dropped undrawn, and lpBatch must not outlive the list.
    lstBatch.clear();
    lpBatch = nullptr;
}
