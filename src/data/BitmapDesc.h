#pragma once
// One surface definition row: the bitmap a surface is made from, or "E" for an empty surface of the
// given size, and how the graphics library creates it.
#include <cstdint>
#include <string>

struct BitmapDesc {
    // Relative to the program's folder; project data gives it, so its length is not limited.
    std::string szPath;
    int32_t bColorKey = 0;
    int32_t nDDMemory = 0;
    int32_t nMemType = 0;
    int32_t bAlias = 0;
    int32_t bIndexMap = 0;
    int32_t bOptional = 0;
    int32_t nMirrorW = 0;
    int32_t nMirrorH = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;

    BitmapDesc& Set(const std::string& path, int32_t colorKey, int32_t ddMemory, int32_t memType, int32_t alias,
                    int32_t indexMap, int32_t optional, int32_t mirrorW, int32_t mirrorH, int32_t width,
                    int32_t height) {
        szPath = path;
        bColorKey = colorKey;
        nDDMemory = ddMemory;
        nMemType = memType;
        bAlias = alias;
        bIndexMap = indexMap;
        bOptional = optional;
        nMirrorW = mirrorW;
        nMirrorH = mirrorH;
        nWidth = width;
        nHeight = height;
        return *this;
    }
};
