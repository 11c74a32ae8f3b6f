#include "play/PlayObjects.h"

#include "play/BlockMap.h"

cVector<cHero> vecHero;
cVector<cBlockCell> vecBlock;
