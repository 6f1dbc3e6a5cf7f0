// placeholder until the attack maps land
#include "search/attackmaps.h"

void refreshAttackMaps() {}
