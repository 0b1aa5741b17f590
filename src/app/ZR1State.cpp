/*
 * Holds the storage for everything ZR1State.h declares: the settings the loaders fill at start-up,
 * the piece test's flags and tallies, and the set-assembly positions and counters. Flags start
 * off, counters at zero and CountCode at -1, so no kind is counted before the first click.
 */
#include "ZR1State.h"

// Seventeen limits bound sixteen bands: BandOfCode reaches band 15, whose upper limit is Freq[16].
std::uint32_t Freq[17] = {};
int MinPercentage = 0;
int MaxPercentage = 0;
int TestSquare = 0;
int Rotate = 0;
std::string PieceNames[20];
std::string ImageSubDir;
// Holds 64 squares and the 0 that ReadReference writes at index 64.
PieceCode Reference[65] = {};
char ComPort[8] = {};

const char* const SetSections[5] = {"Standard", "Trelan1", "Trelan2", "Trelan3", "Trelan4"};

const Position DefaultReference = {
    BROOK, BKNIGHT, BBISHOP, BQUEEN, BKING,  BBISHOP, BKNIGHT, BROOK,  // 8
    BPAWN, BPAWN,   BPAWN,   BPAWN,  BPAWN,  BPAWN,   BPAWN,   BPAWN,  // 7
    EMPTY, EMPTY,   EMPTY,   EMPTY,  EMPTY,  EMPTY,   EMPTY,   EMPTY,  // 6
    EMPTY, EMPTY,   EMPTY,   BQUEEN, WQUEEN, EMPTY,   EMPTY,   EMPTY,  // 5
    EMPTY, EMPTY,   EMPTY,   EMPTY,  EMPTY,  EMPTY,   EMPTY,   EMPTY,  // 4
    EMPTY, EMPTY,   EMPTY,   EMPTY,  EMPTY,  EMPTY,   EMPTY,   EMPTY,  // 3
    WPAWN, WPAWN,   WPAWN,   WPAWN,  WPAWN,  WPAWN,   WPAWN,   WPAWN,  // 2
    WROOK, WKNIGHT, WBISHOP, WQUEEN, WKING,  WBISHOP, WKNIGHT, WROOK,  // 1
};

std::vector<int> PieceSortSections;

// Code 1, for example, is judged against band 15, from Freq[15] to Freq[16].
const int BandOfCode[16] = {0, 15, 9, 11, 13, 5, 7, 14, 8, 10, 12, 4, 6, 3, 2, 1};
const char* const ImageFiles[16] = {
    "Empty.jpg",  "WPawn.jpg", "WRook.jpg", "Wknight.jpg", "Wbishop.jpg", "Wking.jpg",
    "Wqueen.jpg", "Bpawn.jpg", "BRook.jpg", "Bknight.jpg", "Bbishop.jpg", "Bking.jpg",
    "Bqueen.jpg", "EMPTY.jpg", "EMPTY.jpg", "EMPTY.jpg",
};
bool Judged = false;
int PrevCode = 0;
int CountCode = -1;
int OKCount = 0;
int ErrorCount = 0;

// Sums to 34, the number of pieces DefaultReference holds.
const int SetComposition[16] = {0, 8, 2, 2, 2, 1, 2, 8, 2, 2, 2, 1, 2, 0, 0, 0};
Position LivePosition = {};
Position EmptyPosition = {};
int SetCount = 0;
bool SetCounted = false;

TScanComs* PortList = nullptr;
