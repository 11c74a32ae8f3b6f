#pragma once
// The textured quad every Direct3D blit and fill is made of: four pre-transformed vertices in the
// order top-left, bottom-left, top-right, bottom-right, drawn as a strip of two triangles; and the one
// quad drawn at once onto a render-target surface from the source's own vertex buffer, with the blit
// colour and texture-stage operations in force (the immediate drawing of the blits). Surfaces given
// to DDDrawQuad are already resolved (aliases, virtual back buffer) and the rectangles clipped.
#include <memory>

#include "media/graphics/DDState.h"

constexpr DWORD kQuadFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Positions are destination pixels minus half a pixel, so that pixel centres fall inside exactly.
void DDMakeQuad(D3DTLVERTEX quad[4], int x, int y, int w, int h, D3DCOLOR color, float u0, float v0, float u1,
                float v1);
// The quad of a blit: texture coordinates are source pixels over the source's real texture size.
void DDMakeBltQuad(D3DTLVERTEX quad[4], int dx, int dy, int dw, int dh, const DDSURFACEDATA* src, int sx, int sy,
                   int sw, int sh, D3DCOLOR color);
// The transparent value of a target: the opaque key colour on the back buffer, transparent black on
// textures.
D3DCOLOR DDTransparentValue(const DDSURFACEDATA* dst);
// Texture stage 0 as every blit sets it: the texture against the vertex colour.
void DDSetBltStageStates(D3DTEXTUREOP colorOp, D3DTEXTUREOP alphaOp);

// Many quads drawn in one pass (the sprite batch, the fill batch): the quads go into a new vertex
// buffer with an index buffer counting 0, 1, ... 4 x quads - 1. A vertex buffer that cannot be made
// writes "CreateVertexBuffer Err" to the report; the pass is then skipped.
constexpr size_t kMaxQuadsPerPass = 0x10000 / 4;  // what 16-bit indices reach
// Makes the buffers of a pass and hands out the vertex buffer's memory, locked, for the quads to be
// written straight into; null when the pass cannot be made.
D3DTLVERTEX* DDLockQuadPass(size_t quads, std::shared_ptr<d3d::VertexBuffer>& vb, std::shared_ptr<d3d::IndexBuffer>& ib);
// `makeQuad(k, quad)` writes the four vertices of quad k.
template <typename MakeQuad>
bool DDCreateQuadPass(size_t quads, std::shared_ptr<d3d::VertexBuffer>& vb, std::shared_ptr<d3d::IndexBuffer>& ib,
                      MakeQuad makeQuad) {
    D3DTLVERTEX* vertices = DDLockQuadPass(quads, vb, ib);
    if (!vertices) return false;
    for (size_t k = 0; k < quads; ++k) makeQuad(k, vertices + 4 * k);
    vb->Unlock();
    return true;
}
// The stream, the indices and the vertex format of the pass, then one indexed strip per quad.
void DDDrawQuadPass(const std::shared_ptr<d3d::VertexBuffer>& vb, const std::shared_ptr<d3d::IndexBuffer>& ib,
                    size_t quads);

int DDDrawQuad(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
               int flags);
