#pragma once
// Direct3D sprite batches: an open batch collects the blits and draws them when it is closed, sorted
// so that quads of one texture are drawn together from one vertex buffer, one state set-up and one
// texture. Batches nest; blits go to the innermost one.
#include <list>
#include <memory>
#include <vector>

#include "media/graphics/DDState.h"

// One queued blit; the surfaces are resolved (aliases, virtual back buffer) and the rectangles clipped.
struct DDSPRITEDATA {
    // Blits already queued in the batch when this one was: the submission order.
    int nOrder = 0;
    int nKey = 0;
    DDSURFACEDATA* lpDst = nullptr;
    DDSURFACEDATA* lpSrc = nullptr;
    int dx = 0, dy = 0, dw = 0, dh = 0;
    // sw and sh are negative for a mirrored source.
    int sx = 0, sy = 0, sw = 0, sh = 0;
    int nFlags = 0;
    // The blit colour and stage operations in force when the blit was queued.
    D3DCOLOR dwColor = 0;
    D3DTEXTUREOP nColorOp = D3DTOP_MODULATE;
    D3DTEXTUREOP nAlphaOp = D3DTOP_SELECTARG1;
    int nReserved = 0;
    // The blit matched a position group.
    int bByPos = 0;
};

// A sort group: a source (at one source position when bByPos) whose blits are drawn after the
// ungrouped ones, groups in the order they were registered.
struct DDBATCHGROUP {
    DDSURFACEDATA* lpSrc = nullptr;
    int bByPos = 0;
    int sx = 0, sy = 0;
    // 100000 x (groups registered before it + 1).
    int nKey = 0;
};

struct DDBATCHDATA {
    // 0 while suspended: blits draw at once.
    int bActive = 1;
    std::vector<DDSPRITEDATA> vecSprite;
    std::shared_ptr<d3d::VertexBuffer> lpVB;
    std::shared_ptr<d3d::IndexBuffer> lpIB;
    // The next key of a blit whose source is not queued yet.
    int nCounter = 0;
    int bSort = 0;
    std::vector<DDBATCHGROUP> vecGroup;
};

// The open batches, innermost last, and the innermost one (null when none is open).
extern std::list<DDBATCHDATA> lstBatch;
extern DDBATCHDATA* lpBatch;
constexpr size_t kMaxBatches = 100;

void DDBeginBatch(int bSort);
void DDEndBatch();
void DDSuspendBatch();
void DDResumeBatch();
void DDSetBatchGroup(DDSURFACEDATA* src);
void DDSetBatchGroupPos(DDSURFACEDATA* src, int sx, int sy);
void DDAddBatchGroup(DDSURFACEDATA* src, int bByPos, int sx, int sy);

// Queues a clipped blit in the innermost batch (the blit colour and operations in force go with it).
void DDQueueSprite(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw,
                   int sh, int flags);

// Forgets every open batch (the display's end; tests).
void DDResetBatches();
