#pragma once
// The serial link to the sensor chessboard: port set-up, receive ring, message decoders, command
// sending and the announcement player. Plain functions over module-level state, all on the
// user-interface thread. Every event reaches one callback; `BoardEvent` holds its code while the
// callback runs.
#include <cstdint>

#include "WinTypes.h"

// Event codes, set in `BoardEvent` before every call of the callback.
constexpr BYTE BE_NONE = 0;
constexpr BYTE BE_BOARD = 1;    // board squares changed
constexpr BYTE BE_CLOCK = 2;    // clock report changed
constexpr BYTE BE_TIMEOUT = 3;  // board silent too long
constexpr BYTE BE_PAIR = 5;
constexpr BYTE BE_TEXT = 6;
constexpr BYTE BE_FIVEBYTES = 7;  // raised by nothing: 0x90 and 0x91 are always whole messages
constexpr BYTE BE_VALUE = 8;      // raised by nothing, as above
constexpr BYTE BE_BULK = 9;
constexpr BYTE BE_SETTLED = 10;   // a board change has stood for 900 ms
constexpr BYTE BE_COMERROR = 22;  // port set-up failed
constexpr BYTE BE_SENT = 29;      // a byte was sent
constexpr BYTE BE_BYTE90 = 30;
constexpr BYTE BE_BYTE91 = 31;
constexpr BYTE BE_PIECETEST = 32;  // piece-test measurement complete
// The timed decoder's "message in progress, no byte left"; never reaches a receiver.
constexpr BYTE BE_INCOMPLETE = 0x63;

// Start bytes of the board's messages.
constexpr BYTE MSG_PIECETEST = 0x81;
constexpr BYTE MSG_BOARD = 0x86;
constexpr BYTE MSG_CLOCK = 0x8D;
constexpr BYTE MSG_SQUARE = 0x8E;
constexpr BYTE MSG_BULK = 0x8F;
constexpr BYTE MSG_BYTE90 = 0x90;
constexpr BYTE MSG_BYTE91 = 0x91;
constexpr BYTE MSG_TEXT = 0x92;
constexpr BYTE MSG_PAIR = 0x93;

// Results of ComInit.
constexpr int COMOK = 0;
constexpr int COMINITERROR = 1;
constexpr int COMGETCOMMSTATEERROR = 2;
constexpr int COMSETCOMMSTATEERROR = 3;
constexpr int COMSETCOMMTOERROR = 4;
constexpr int COMPORTISOPENERROR = 5;

// The receiver of every event of the link: no arguments, no result.
using BoardEventProc = void (*)();

// The variables shared with the receiver name parts of the link's state.
extern BYTE& BoardEvent;
extern BoardEventProc& BoardEventCallback;

// Square codes as last reported by the board; index 0 is a8, 63 is h1.
extern BYTE (&BoardSquares)[64];

// Fields of the last piece-test measurement.
extern int& PT_square;
extern std::uint32_t& PT_count;  // count high x 255 + count low
extern float& PT_freq;           // 117965 / PT_count; 0 when the count is 0
extern int& PT_pcode;
extern int& PT_gain;

// Set while a poll or service step runs; no other call into the link may start meanwhile.
extern bool& LinkBusy;

// Port and receive ring.
int ComInit(const char* path, int mode, BoardEventProc callback);
bool ComClose();
void ComReadPending();
int RingGetByte(unsigned char* out);  // 0 byte taken, 1 ring empty, 2 ring overflowed
int ComSendByte(unsigned char b);

// Decoders.
BYTE ParseBoardInput();
BYTE ParseBoardInputTimed();
bool UnpackClockCode(const BYTE* clock);

// Poll and service steps.
void PollBoard();
void SendCommand(BYTE b);
void ServiceBoard();

// Announcements.
void PlayNextAnnouncement();
