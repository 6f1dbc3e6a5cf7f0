// search/quiesce.h: the quiescence searches below the horizon
#pragma once

int quiesce(int beta, int depth, int flags);          // beta or beta - 1 (or a prologue or illegal
                                                      // value); flags: hint and node flags
int quiesceInCheck(int beta, int depth, int flags);   // the same for a side to move in check
int quiescePv(int alpha, int beta, int depth);        // the score, or the bound it passed
