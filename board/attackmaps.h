// board/attackmaps.h: the node's four attack maps without a full evaluation
#pragma once

void refreshAttackMaps();   // fills whiteAttacks, blackAttacks and both pawn maps unless evalKey == key; evalKey = 0
