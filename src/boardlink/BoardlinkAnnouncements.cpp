/*
 * Plays the queued announcements one entry per call, turning each queue code into a wave file
 * under .\Announcements. Both PollBoard and ServiceBoard call it at the start of every step.
 * Producers fill AnnounceQueue and raise AnnounceCount, and AnnouncePos walks toward that count.
 */
#include <string>

#include "BoardlinkInternal.h"
#include "WinSound.h"

namespace boardlink {

// Code 0 maps to an empty name and is never played, since only codes 1 to 41 reach the path.
const char* const AnnounceFiles[ANNOUNCE_CODES] = {
    "",           "afrom.wav",     "bfrom.wav",     "cfrom.wav",     "dfrom.wav",
    "efrom.wav",  "ffrom.wav",     "gfrom.wav",     "hfrom.wav",     "1from.wav",
    "2from.wav",  "3from.wav",     "4from.wav",     "5from.wav",     "6from.wav",
    "7from.wav",  "8from.wav",     "1to.wav",       "2to.wav",       "3to.wav",
    "4to.wav",    "5to.wav",       "6to.wav",       "7to.wav",       "8to.wav",
    "0-0.wav",    "0-0-0.wav",     "takes.wav",     "drawoffer.wav", "drawaccept.wav",
    "resign.wav", "checkmate.wav", "stalemate.wav", "pawn.wav",      "rook.wav",
    "knight.wav", "bishop.wav",    "king.wav",      "queen.wav",     "enpassant.wav",
    "oke.wav",    "click.wav",
};

}  // namespace boardlink

using namespace boardlink;

namespace {
constexpr int BACKLOG_LIMIT = 20;
constexpr int BACKLOG_DROP = 15;
constexpr int GAP_MARK = 41;  // "click.wav" stands for the dropped entries
}  // namespace

void PlayNextAnnouncement() {
    if (AnnounceCount > ANNOUNCE_QUEUE_SIZE)  // a producer that overran the queue
        AnnounceCount = ANNOUNCE_QUEUE_SIZE;
    // With nothing left to play, both indices go back to 0, so the next producer writes from the
    // start of the queue.
    if (AnnouncePos >= AnnounceCount) {
        AnnounceCount = 0;
        AnnouncePos = 0;
        return;
    }
    // Example: at position 0 with a count of 25, the position jumps to 15 and entry 15 becomes the
    // click, so entries 0 to 15 are lost.
    if (AnnouncePos + BACKLOG_LIMIT < AnnounceCount) {
        AnnouncePos += BACKLOG_DROP;
        AnnounceQueue[AnnouncePos] = GAP_MARK;
    }
    const int code = AnnounceQueue[AnnouncePos];
    if (code < 1 || code >= ANNOUNCE_CODES)
        return;
    // Example: code 27 gives .\Announcements\takes.wav, resolved against the working directory.
    const std::string path = std::string(".") + "\\Announcements\\" + AnnounceFiles[code];
    PlaySoundA(path.c_str(), nullptr, SND_NOWAIT);
    ++AnnouncePos;
}
