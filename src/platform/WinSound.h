#pragma once
// Tones and wave files on the default sound device. Both calls are synchronous: they return when
// the sound has ended. The device is ALSA's "default", or the one that TAMBERLOW_SOUND_DEVICE
// names. Tests replace the device by a sink that records what sounded.
#include <functional>
#include <string>

#include "WinTypes.h"

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;  // accepted, but the sound still plays to its end
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_MEMORY = 0x0004;     // not supported: the call fails
constexpr DWORD SND_NOWAIT = 0x2000;     // don't wait for a busy device
constexpr DWORD SND_ALIAS = 0x00010000;  // not supported: the call fails
constexpr DWORD SND_FILENAME = 0x00020000;

// A sine tone of `frequency` Hz (37 to 32767) for `milliseconds`. Without a sound device the call
// still lasts its time (through Sleep, so a replaced clock makes it instant).
BOOL Beep(DWORD frequency, DWORD milliseconds);

// Plays the wave file `sound` (a Windows-form path relative to the working folder, or a native
// one) to its end. FALSE when the file is missing or unreadable, when there is no sound device,
// and when the device is busy (at once; a busy device is never waited for). A null `sound` does
// nothing and gives TRUE. `module` is ignored.
BOOL PlaySoundA(LPCSTR sound, void* module, DWORD flags);

// What sounded, as a replaced device sees it.
struct SoundEvent {
    enum class Kind { Tone, File };
    Kind kind = Kind::Tone;
    DWORD frequency = 0;     // tones
    DWORD milliseconds = 0;  // tones and files
    std::string path;        // files: the path as passed
    std::string nativePath;  // files: the file that was read
};
using SoundSink = std::function<void(const SoundEvent&)>;

// Sends every sound to `sink` instead of the device; the call then lasts the sound's time through
// Sleep. An empty sink restores the device.
void SetSoundSink(SoundSink sink);
