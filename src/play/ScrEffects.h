#pragma once
// The drawing of the screen effects by kind. Each handler takes the frozen flag (drawn outside the
// main step: it draws without advancing) and answers non-zero when the effect has ended.
#include "data/database/cCharaEffectData.h"

using SCREFFECTHANDLER = int (*)(int frozen);
extern const SCREFFECTHANDLER pfnScrEffect[SCREFFECT_KINDS];
