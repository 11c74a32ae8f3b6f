#pragma once
// Surfaces: empty pictures to draw into and pictures loaded from bitmap files, held in records the
// caller owns; their creation under either back end, the table loader, the index map of palette
// numbers, release, and the helpers that keep surfaces in the program's vectors and lists.
#include <string>

#include "media/graphics/DDState.h"
#include "support/cList.h"
#include "support/cVector.h"

void DDPrepareSurface(DDSURFACEDATA* sd);
void DDResolveAlias(DDSURFACEDATA*& sd);
BOOL DDCreateSurface(DDSURFACEDATA* sd, int width, int height, int bColorKey, int nDDMemory, int nMemType, int bAlias,
                     int bRestore);
// 0 on success, CREATESURFACE_ERR, LOADIMAGE_ERR or a negative result of the device.
int DDCreateSurfaceFromFile(DDSURFACEDATA* sd, const std::string& file, int bColorKey, int bpp, int nDDMemory,
                            int nMemType, int bAlias, int bKeepIndexMap, int nMirrorW, int nMirrorH, int bRestore);
BOOL DDCreateMirror(DDSURFACEDATA* sd, DDSURFACEDATA* temp, int nMirrorW, int nMirrorH);
BOOL CopyBitmap(DDSURFACEDATA* sd, const std::string& file, int bpp, int bKeepIndexMap, int nMirrorW, int nMirrorH);
BOOL DDBuildIndexMap(DDSURFACEDATA* sd);
BOOL DDLoadSurfaces(DDSURFACEDATA* table, const int* rows, int count);
BOOL DDReloadBitmap(DDSURFACEDATA* sd, int bpp);
BOOL DDCheckSurfaceResult(int code);
BOOL DDCheckBitmapSize(int& tooLarge, const std::string& file, int maxWidth, int maxHeight);
void DDFreeSurfaceData(DDSURFACEDATA* sd);
void DDReleaseSurface(DDSURFACEDATA* sd);
void DDReleaseSurfaces(cVector<DDSURFACEDATA>& surfaces);
void DDReleaseSurfaceList(cList<DDSURFACEDATA>& surfaces);
BOOL DDAddSurface(cVector<DDSURFACEDATA>& surfaces, cVector<BitmapDesc>& descs, int width, int height, int bColorKey,
                  int nDDMemory, int nMemType, int bAlias);
BOOL DDAddSurfaceList(cList<DDSURFACEDATA>& surfaces, cList<BitmapDesc>& descs, int width, int height, int bColorKey,
                      int nDDMemory, int nMemType, int bAlias);
BOOL DDInsertSurfaceList(cList<DDSURFACEDATA>& surfaces, cList<BitmapDesc>& descs, UINT index, int width, int height,
                         int bColorKey, int nDDMemory, int nMemType, int bAlias);
int DDRemoveSurfaceList(cList<DDSURFACEDATA>& surfaces, cList<BitmapDesc>& descs, DDSURFACEDATA* sd);

// Cell mirroring: position i of a picture mirrored in cells of a pixels (each cell reflected in place).
inline int MirrorPosition(int i, int a) { return a * (i / a + 1) - (i % a) - 1; }
