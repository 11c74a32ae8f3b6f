#include "play/PlayObjects.h"

cVector<cHero> vecHero;
