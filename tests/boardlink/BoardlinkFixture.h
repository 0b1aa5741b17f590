#pragma once
// Shared by the board link's tests: a clean module, an event recorder and byte helpers.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "BoardlinkInternal.h"

namespace boardlink_test {

using Bytes = std::vector<BYTE>;

// Every event the callback saw, in order.
inline std::vector<BYTE>& Events() {
    static std::vector<BYTE> events;
    return events;
}

inline void RecordEvent() {
    Events().push_back(BoardEvent);
}

// A framed message of `kind` carrying `data`.
inline Bytes Message(BYTE kind, const Bytes& data) {
    const int length = static_cast<int>(data.size()) + 3;
    Bytes message{kind, static_cast<BYTE>(length / 128), static_cast<BYTE>(length % 128)};
    message.insert(message.end(), data.begin(), data.end());
    return message;
}

inline Bytes BoardMessage(const Bytes& squares) {
    return Message(MSG_BOARD, squares);
}

// A board of 64 squares holding `code` everywhere but `square`, which holds `other`.
inline Bytes Squares(BYTE code, int square = -1, BYTE other = 0) {
    Bytes squares(64, code);
    if (square >= 0)
        squares[square] = other;
    return squares;
}

inline Bytes PieceTestMessage(BYTE square, BYTE countHigh, BYTE countLow, BYTE code, BYTE gain) {
    return Message(MSG_PIECETEST, {square, countHigh, countLow, code, gain});
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Puts bytes into the receive ring as if they had come from the port.
inline void Receive(const Bytes& bytes) {
    for (BYTE b : bytes)
        boardlink::RingStore(b);
}

// Starts every test with the module as at program start and the recorder as the callback.
class BoardlinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        boardlink::ResetForTest();
        Events().clear();
        BoardEventCallback = RecordEvent;
    }
    void TearDown() override { boardlink::ResetForTest(); }

    // One poll; the events it delivered.
    std::vector<BYTE> Poll() {
        Events().clear();
        PollBoard();
        return Events();
    }
};

}  // namespace boardlink_test
