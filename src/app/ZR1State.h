#pragma once
// The main window unit's state and routines. Everything runs on the user-interface thread; the
// routines reach the controls through Form1.
#include <cstdint>
#include <string>
#include <vector>

#include "ChessDiagram.h"

class TScanComs;

// ---- Settings (registry and settings file) ----

// Band k of the piece test runs from Freq[k] to Freq[k + 1].
extern std::uint32_t Freq[17];
// The accepted window, in percent of a band.
extern int MinPercentage;
extern int MaxPercentage;
// Its low byte is the measurement request.
extern int TestSquare;
// 1, and only 1, reverses the board's squares.
extern int Rotate;
// The current piece sort: display name per piece code 0 to 15 (16 to 19 stay empty) and the
// folder of its photographs.
extern std::string PieceNames[20];
extern std::string ImageSubDir;
// The reference set as piece codes, and a terminating 0.
extern PieceCode Reference[65];
// The port name, at most 7 characters; empty when no port is chosen.
extern char ComPort[8];

// The five piece-sort sections of the settings file.
extern const char* const SetSections[5];
// The reference used when the settings file holds none: the start position with a second queen
// of each colour on d5 and e5.
extern const Position DefaultReference;
// The index in SetSections that each item of SetSelectGroup1 stands for; filled at start-up.
extern std::vector<int> PieceSortSections;

// ---- Piece test ----

// Band of each piece code within Freq, and the file of its photograph.
extern const int BandOfCode[16];
extern const char* const ImageFiles[16];
// The placement now on the test square has been judged.
extern bool Judged;
// Code of the last judged piece; 0 while none has been judged.
extern int PrevCode;
// The kind being counted; -1 when not counting.
extern int CountCode;
extern int OKCount;
extern int ErrorCount;

// ---- Set assembly ----

// The number of pieces of each code in a complete set (codes 1 to 12; the others 0).
extern const int SetComposition[16];
// The last board report handled, after the optional reversal.
extern Position LivePosition;
extern Position EmptyPosition;
extern int SetCount;
// The set now on the board has been counted.
extern bool SetCounted;

// ---- Board traffic ----

// The port list made at start-up; it lives to the end of the run.
extern TScanComs* PortList;

// ---- Work log ----

// The log file: the application-data folder's "ZRlogfile.txt".
std::string LogFilePath();
// Appends `text` (one whole line with its line feed) to the log; a log that cannot be opened
// shows an error box and the line is lost.
void AppendLog(const char* text);
// The date-time field of a log line: DateTimeToStr(Now()).
std::string LogDateTime();

// ---- Settings ----

// The settings file: the application-data folder's "ZRstandaard.ini".
std::string SettingsFilePath();
void LoadRegistrySettings();
void SaveRegistrySettings();
// Sets ComPort to `name`; a name longer than 7 characters leaves it empty.
void SetComPort(const std::string& name);
// Start-up reads: band limits, MinPercentage, MaxPercentage, TestSquare and Rotate.
void ReadPieceTestSettings();
// Places the accepted window on the frequency bar from MinPercentage and MaxPercentage.
void LayOutAcceptedWindow();
// Start-up reads: the first piece sort's name, the reference, the further piece sorts' names.
void ReadPieceSortsAndReference();
// Reads the names and the photograph folder of the piece sort of item `item` of SetSelectGroup1
// and logs the change.
void LoadPieceSort(int item);

// ---- Board traffic ----

// Opens the link on ComPort and starts the board traffic of the set-assembly page.
void ConnectBoard();

// ---- Piece test (ZR1PieceTest.cpp) ----

// Sets `text` to the decimal text of `value`.
void IntToText(int value, std::string& text);
// Shows and judges one measurement (BE_PIECETEST).
void EvaluatePieceTest();

// ---- Set assembly (ZR1SetAssembly.cpp) ----

// The board link's callback.
void OnBoardEvent();
// The number of nonzero bytes among the 64 at `position`.
int CountPieces(const char* position);
// Shows Reference in ChessDiagramRef.
void ShowReference();
