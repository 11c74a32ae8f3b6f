#pragma once
// The program-wide surface vectors and lists that have no module of their own: the stage's extra
// bitmaps, the menu scenes' off-screen page, the picture cache and the message windows. Each surface
// vector runs parallel to the definition rows it was made from.
#include "data/BitmapDesc.h"
#include "media/graphics/DDState.h"
#include "support/cList.h"
#include "support/cVector.h"

extern cVector<DDSURFACEDATA> vecCharaSD;
extern cVector<BitmapDesc> vecCharaDesc;
extern cVector<DDSURFACEDATA> vecSwordSD;
extern cVector<BitmapDesc> vecSwordDesc;
extern cVector<DDSURFACEDATA> vecEffectSD;
extern cVector<BitmapDesc> vecEffectDesc;
extern cVector<DDSURFACEDATA> vecScreenSD;
extern cVector<BitmapDesc> vecScreenDesc;
// The picture cache: a row's path is the key of the picture loaded from it.
extern cList<DDSURFACEDATA> listPictureSD;
extern cList<BitmapDesc> listPictureName;
extern cList<DDSURFACEDATA> listMessageSD;
extern cList<BitmapDesc> listMessageDesc;
