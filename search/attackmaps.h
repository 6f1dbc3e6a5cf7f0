// search/attackmaps.h: the node's four attack maps without a full evaluation
#pragma once

void refreshAttackMaps();
