// search/margins.h: every threshold and margin of the search and of its time budget, each
// named for what it gates; the comparison where it is used says on which side the stage runs
#pragma once
#include "search/values.h"

// Depth thresholds, in half plies.

// Zero-window search
constexpr int ZwProbeAlwaysDepth     = 24;   // deeper: the table is probed whatever the flags say
constexpr int ZwIidDepth             = 24;   // deeper: internal iterative deepening finds a hash move
constexpr int RazorDepth             = 18;   // up to: razoring, and the static fail high
constexpr int RazorQuiesceDepth      = 18;   // the depth of the quiescence search razoring hands over to
constexpr int StaticCutDepth         = 22;   // up to: the static fail high with twice the margin
constexpr int EagerNullMoveDepth     = 24;   // deeper: the null move is tried with the score just at beta
constexpr int ZwSingularDepth        = 32;   // from: the singular extension test
constexpr int FutilityDepth          = 28;   // up to: futility mode (target captures and checks only)
constexpr int FutilityPawnsDepth     = 22;   // up to: futility mode drops the pawn captures too
constexpr int FutilityMinorsDepth    = 18;   // up to: and the captures of knights and bishops
constexpr int LateMovePruningDepth   = 21;   // up to: late quiet moves are not searched at all
constexpr int LateMoveReductionDepth = 22;   // from: late quiet moves are searched reduced
constexpr int FullReductionDepth     = 36;   // deeper: the reduction is the whole log2 of the move count

// PV search
constexpr int PvHashCutDepth         = 24;   // up to: a deep enough PV-hash entry ends the node
constexpr int PvIidDepth             = 19;   // from: without a good hash move, a depth - 2 search finds one
constexpr int PvIidRefreshDepth      = 24;   // deeper: a good hash move is refreshed at depth - 4
constexpr int PvIidSecondTryDepth    = 20;   // from: the second zero-window try below alpha
constexpr int PvIidThirdTryDepth     = 21;   // from: the third
constexpr int PvSingularDepth        = 28;   // from: the singular extension test
constexpr int PvSingularFloorDepth   = 18;   // the singular test searches at least this deep

// Quiescence, where the depth counts on down from the horizon
constexpr int QsChecksDepth          = 4;    // from: checks are searched
constexpr int QsQuietsDepth          = 8;    // deeper: quiet moves (and a quiet hash move) are searched

// Root
constexpr int BestMoveChangeDepth    = 28;   // from: a new best move tells the clock the search is unsettled

// Reductions and margins of the stages above. Depths in half plies; scores in centipawns.

// Zero-window search
constexpr int NullMoveReduction     = 8;    // the null move's child searches four plies less deep
constexpr int NullMoveMargin        = 5;    // a score this far above beta tries the null move at any depth
constexpr int ZwIidReduction        = 8;    // the zero-window deepening searches four plies less deep
constexpr int HashMoveDepthSlack    = 12;   // a hash move at most this much shallower counts as deep enough
constexpr int ZwIidMargin           = 15;   // the deepening's second try, this far below beta
constexpr int SingularMargin        = 15;   // every other move below hash value - this: one ply more
constexpr int DoubleSingularMargin  = 30;   // below hash value - this: two plies more
constexpr int ZwSingularBase        = 8;    // the zero-window singular test searches (depth - this) / 2 less deep,
constexpr int SingularMaxReduction  = 14;   // but at most this much
// The static margin of razoring and the static fail high: a base and a step per half ply above
// the horizon. Futility mode drops the pawn captures below a wider margin, and the captures of
// the minor pieces below a wider one still.
constexpr int StaticMarginBase      = 50,  StaticMarginStep      = 16;
constexpr int FutilityPawnsBase     = 250, FutilityPawnsStep     = 32;
constexpr int FutilityMinorsBase    = 450, FutilityMinorsStep    = 48;
// Late-move pruning leaves the first moves of a node alone: at least LatePruneMinCount, and
// more the deeper the node (its depth less LatePruneDepthOffset).
constexpr int LatePruneDepthOffset  = 14;
constexpr int LatePruneMinCount     = 3;
constexpr int LateReductionMinCount = 3;    // more moves than this before a quiet move is reduced
constexpr int MinLateReduction      = 2;    // the smallest reduction of a reduced move

// PV search
constexpr int PvIidRefreshReduction = 4;    // a good hash move of a PV node is refreshed this much less deep
constexpr int PvIidMargin           = 20;   // the first zero-window try below alpha; each further try doubles it
constexpr int PvIidSecondReduction  = 3;    // the second try searches this much less deep than the node,
constexpr int PvIidThirdReduction   = 4;    // the third this much
constexpr int PvSingularReduction   = 12;   // the PV singular test searches this much less deep

// Quiescence
constexpr int QsStandPatMargin   = 5;     // a static score this far below beta still stands pat
constexpr int QsQuietMargin      = 30;    // quiet moves need a static score within this of beta
constexpr int QsQuietMoves       = 3;     // and at most this many of them are searched
constexpr int QsDropPawnsMargin  = 250;   // below threshold - this the pawns are not worth capturing,
constexpr int QsDropMinorsMargin = 450;   // below - this nor the knights and bishops,
constexpr int QsDropRooksMargin  = 650;   // below - this nor the rooks
constexpr int QsReduction        = 4;     // the depth a capture of the quiescence search costs
constexpr int QsPvReduction      = 2;     // the depth a move of the PV quiescence search costs
constexpr int QsEvasionReduction = 1;     // and an evasion, in either
constexpr int QsMinDepth         = 1;     // the quiescence search never goes below this

// Root
constexpr int AspirationIteration = 7;     // from this iteration on, a window around the last score
constexpr int AspirationWindow    = 15;    // its half width, and the first step a failure widens it by;
constexpr int AspirationGiveUp    = 480;   // each failure doubles the step, and at this step the full window is used
constexpr int QuietIterations     = 5;     // iterations up to this one print no info line
constexpr int ForcedMoveIteration = 6;     // the iteration a forced move's one-ply search is shown as
constexpr int ScoreDropMargin     = 50;    // an iteration this much below the last one dropped the score
constexpr int EasyMoveMargin      = 150;   // no alternative within this of the hash move: an easy move

// The time budget (milliseconds). The instant answer reuses the previous search's move when
// the PV hash holds it at most InstantAnswerSlack half plies shallower than that search went,
// and when reaching the same depth again would take longer than that search's last iteration
// did: the estimate starts from the soft budget (a share of it for an easy move), doubles per
// missing ply and grows by HalfPlyGrowth for a missing half ply.
constexpr int InstantAnswerSlack = 8;
constexpr int EasyMoveBudgetShare = 3;   // an easy move's estimate starts from a third of the budget
constexpr int HalfPlyGrowthNumerator = 7, HalfPlyGrowthDenominator = 5;

constexpr int SafetyMargin      = 1000;   // kept off the clock, at most half of it
constexpr int HardLimitShare    = 3;      // the hard limit is a third of what is left
constexpr int MovesToGoCap      = 30;     // a movestogo above this, up to MovesToGoCapUpTo, counts as this
constexpr int MovesToGoCapUpTo  = 60;
constexpr int DefaultMovesLeft  = 30;     // without movestogo the clock is shared as among this many moves
// Each move gets 30/38 of its share of the clock and increments as its soft budget, and the
// Ponder option (the opponent's time is ours too) lengthens that to 22/16.
constexpr int SoftShareNumerator    = 30, SoftShareDenominator    = 38;
constexpr int PonderGrowthNumerator = 22, PonderGrowthDenominator = 16;

// An iteration's end tests the soft budget in sixteenths: used up, or 12/16 of it while no new
// best move appeared from BestMoveChangeDepth on, 9/16 with a stable best move, 4/16 for an easy
// move. A new iteration is not begun once 1/NewIterationHardShare of the hard limit is gone.
constexpr int BudgetSixteenths = 16;
constexpr int UnchangedShare = 12, StableShare = 9, EasyShare = 4;
constexpr int NewIterationHardShare = 2;

// A movetime search keeps in hand, in microseconds, for the last poll interval, the abandoning
// of the tree, the printing of the result and a busy machine: 3 ms and 1 % of the time.
constexpr int MoveTimeReserveBase  = 3000;
constexpr int MoveTimeReservePerMs = 10;
