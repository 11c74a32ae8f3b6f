/*
 * Holds the one definition of each global container of the stage's heroes, characters and items.
 */
#include "play/PlayObjects.h"

cVector<cHero> vecHero;
cList<cChara> listChara;
cList<cItem> listItem;
