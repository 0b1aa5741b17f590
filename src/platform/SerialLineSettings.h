#pragma once
// Between the settings record of a port (DCB) and the termios settings of its line.
#include "WinSerial.h"

// The record a newly opened port starts from, before the line's own settings are read into it.
DCB InitialDcb();

// Overwrites the fields of `dcb` that the line holds (speed, frame, flow control, XON/XOFF
// characters); the other fields keep their values.
bool ReadLineSettings(int fd, DCB& dcb);

// Puts `dcb` on the line, keeping it raw. A record the line cannot take (unknown speed, byte size,
// parity or stop bits) changes nothing and gives false.
bool ApplyLineSettings(int fd, const DCB& dcb);
