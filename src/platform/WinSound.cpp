/*
 * Plays tones and wave files through ALSA, or hands them to a replaceable sink. Beep and
 * PlaySoundA first check their input, then either report a SoundEvent to the sink and pause for
 * the sound's length through Sleep, or open a Device, configure it for the sound's channels and
 * rate, write every frame and drain it. The sink is the only shared state, and SetSoundSink
 * replaces it.
 */
#include "WinSound.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "RegularFile.h"
#include "WinPath.h"
#include "WinTime.h"

namespace {

SoundSink& Sink() {
    static SoundSink sink;
    return sink;
}

void SilentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// Owns an open playback device.
class Device {
public:
    Device() = default;
    ~Device() {
        if (pcm_)
            snd_pcm_close(pcm_);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // 0 when open; -EBUSY when another program holds the device; another negative code when
    // there is no usable device.
    int Open() {
        // The handler is installed once, on the first open, so that ALSA's own error printing
        // stays off the terminal.
        static const bool quiet = (snd_lib_error_set_handler(SilentAlsaErrors), true);
        (void)quiet;
        const char* name = std::getenv("TAMBERLOW_SOUND_DEVICE");
        if (!name || !*name)
            name = "default";
        // Opening without blocking, so that a busy device never holds the caller.
        int rc = snd_pcm_open(&pcm_, name, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (rc < 0) {
            pcm_ = nullptr;
            // A busy device answers a nonblocking open with -EAGAIN, which becomes the -EBUSY that
            // callers test for.
            return rc == -EAGAIN ? -EBUSY : rc;
        }
        // Switches writes back to blocking. Its result becomes Open's, and pcm_ stays set, so the
        // destructor still closes the device.
        return snd_pcm_nonblock(pcm_, 0);
    }

    bool Configure(unsigned channels, unsigned rate) {
        // Uses signed 16-bit interleaved samples. ALSA may resample, and the latency asked for is
        // 100000 microseconds, a tenth of a second.
        return snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, channels,
                                  rate, 1, 100000) == 0;
    }

    bool Write(const short* frames, snd_pcm_uframes_t count, unsigned channels) {
        while (count > 0) {
            snd_pcm_sframes_t written = snd_pcm_writei(pcm_, frames, count);
            if (written < 0) {
                // A negative count is an error such as an underrun. It is recovered quietly and
                // the same frames are retried; the write gives up only when recovery fails.
                if (snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0)
                    return false;
                continue;
            }
            // written counts frames, each holding one sample per channel, so 100 stereo frames
            // move the pointer by 200 shorts.
            frames += static_cast<size_t>(written) * channels;
            count -= static_cast<snd_pcm_uframes_t>(written);
        }
        return true;
    }

    void Drain() { snd_pcm_drain(pcm_); }

private:
    snd_pcm_t* pcm_ = nullptr;
};

constexpr unsigned TONE_RATE = 48000;

// Writes a sine tone in chunks, so that a long tone needs no long buffer; false when the device
// failed.
bool WriteTone(Device& device, DWORD frequency, DWORD milliseconds) {
    const std::uint64_t frames = std::uint64_t{TONE_RATE} * milliseconds / 1000;
    // For 100 ms there are 4800 frames and a fade of 240 frames (5 ms) at each end. A tone shorter
    // than 10 ms fades over half its frames instead.
    const std::uint64_t fade = std::min<std::uint64_t>(TONE_RATE / 200, frames / 2);  // no clicks
    std::vector<short> chunk(4096);
    for (std::uint64_t start = 0; start < frames; start += chunk.size()) {
        const std::uint64_t count = std::min<std::uint64_t>(chunk.size(), frames - start);
        for (std::uint64_t k = 0; k < count; ++k) {
            const std::uint64_t i = start + k;
            double gain = 0.3;
            if (i < fade)
                gain *= static_cast<double>(i) / static_cast<double>(fade);
            else if (frames - i <= fade)
                gain *= static_cast<double>(frames - i) / static_cast<double>(fade);
            // The index wraps every second, which keeps the double small. With a whole-number
            // frequency a second holds whole cycles, so the phase stays continuous: at 440 Hz, i =
            // 48000 gives 440 cycles, the same phase as i = 0.
            const double cycles = static_cast<double>(i % TONE_RATE) * frequency / TONE_RATE;
            chunk[k] = static_cast<short>(
                std::lround(32767 * gain * std::sin(2 * std::numbers::pi * cycles)));
        }
        if (!device.Write(chunk.data(), count, 1))
            return false;
    }
    return true;
}

// An open wave file.
class WaveFile {
public:
    explicit WaveFile(const std::string& path) {
        // A named pipe or a device at the path would hold the caller in sf_open.
        const int fd = OpenRegularFile(path, O_RDONLY);
        // SF_TRUE makes sndfile close the descriptor with the file. When the path is no regular
        // file, file_ stays null.
        if (fd >= 0)
            file_ = sf_open_fd(fd, SFM_READ, &info_, SF_TRUE);
    }
    ~WaveFile() {
        if (file_)
            sf_close(file_);
    }
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    // A positive rate is required because Milliseconds divides by it; 88200 frames at 44100 Hz
    // give 2000 ms.
    bool IsOpen() const { return file_ && info_.channels > 0 && info_.samplerate > 0; }
    unsigned Channels() const { return static_cast<unsigned>(info_.channels); }
    unsigned Rate() const { return static_cast<unsigned>(info_.samplerate); }
    DWORD Milliseconds() const {
        return static_cast<DWORD>(info_.frames * 1000 / info_.samplerate);
    }
    // Reads up to `frames` frames into `buffer`; the number read.
    sf_count_t Read(std::vector<short>& buffer, sf_count_t frames) {
        buffer.resize(static_cast<size_t>(frames) * Channels());
        return sf_readf_short(file_, buffer.data(), frames);
    }

private:
    SF_INFO info_{};
    SNDFILE* file_ = nullptr;
};

bool PlayWave(WaveFile& wave) {
    Device device;
    if (device.Open() != 0 || !device.Configure(wave.Channels(), wave.Rate()))
        return false;
    std::vector<short> buffer;
    for (;;) {
        const sf_count_t frames = wave.Read(buffer, 4096);
        if (frames <= 0)
            break;
        if (!device.Write(buffer.data(), static_cast<snd_pcm_uframes_t>(frames), wave.Channels()))
            return false;
    }
    device.Drain();
    return true;
}

}  // namespace

BOOL Beep(DWORD frequency, DWORD milliseconds) {
    // Frequencies outside 37 to 32767 Hz fail before any sink or device is touched.
    if (frequency < 37 || frequency > 32767)
        return 0;
    if (Sink()) {
        Sink()({SoundEvent::Kind::Tone, frequency, milliseconds, {}, {}});
        Sleep(milliseconds);
        return 1;
    }
    Device device;
    // Without a usable device the call still takes its full time and reports success.
    if (device.Open() != 0 || !device.Configure(1, TONE_RATE)) {
        Sleep(milliseconds);
        return 1;
    }
    if (WriteTone(device, frequency, milliseconds))
        device.Drain();
    return 1;
}

BOOL PlaySoundA(LPCSTR sound, void*, DWORD flags) {
    if (!sound)
        return 1;
    // Memory images and aliases are refused unless SND_FILENAME is also set, and then sound is
    // read as a path.
    if ((flags & (SND_MEMORY | SND_ALIAS)) && !(flags & SND_FILENAME))
        return 0;
    const std::string nativePath = NativePath(sound);
    WaveFile wave(nativePath);
    if (!wave.IsOpen())
        return 0;
    if (Sink()) {
        Sink()({SoundEvent::Kind::File, 0, wave.Milliseconds(), sound, nativePath});
        Sleep(wave.Milliseconds());
        return 1;
    }
    return PlayWave(wave) ? 1 : 0;
}

void SetSoundSink(SoundSink sink) {
    Sink() = std::move(sink);
}
