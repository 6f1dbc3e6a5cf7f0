// search/quiesce.h: the quiescence searches below the horizon
#pragma once

int quiesce(int beta, int depth, int flags);
int quiesceInCheck(int beta, int depth, int flags);
int quiescePv(int alpha, int beta, int depth);
