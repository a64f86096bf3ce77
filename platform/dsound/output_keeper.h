// The one thread that talks to the audio device. A sound server may take any time to answer (a
// stopped server, a suspended sink), so the program waits on it a moment at most: while no device
// plays, a silent clock drives the mixer in real time as a device would, and the keeper hands the
// mixer to the device as soon as it answers. A device that goes away (its server killed, a headset
// unplugged) is traced and the default output opened again as soon as there is one.
#pragma once

#include "platform/dsound/audio_device.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace dsound {

class OutputKeeper {
public:
    // `callback` mixes into the output. It lives, like the keeper, as long as the process.
    OutputKeeper(AudioCallback callback, void *userData);
    OutputKeeper(const OutputKeeper &) = delete;
    OutputKeeper &operator=(const OutputKeeper &) = delete;

    // Starts the output in this format. When the device does not answer in a moment the output
    // starts silent; false only when not even a silent output could be opened.
    bool Open(int rate, int channels);
    // Stops the output, waiting for the device a moment at most: the callback is not called
    // once this returns.
    void Close();

private:
    enum class Feeder { None, Device, Silent };
    struct Wish {
        bool open = false;
        int rate = 0;
        int channels = 0;
        std::uint64_t number = 0;
    };

    static void DeviceCallback(void *keeper, std::uint8_t *stream, int length);
    // The keeper's thread: carries out each wish in turn and, between wishes, watches the device.
    void Keep();
    // The silent clock's thread: mixes, while it is the feeder, as many frames as time has passed.
    void RunSilentClock();
    // Gives the output to `feeder`, tracing when sound comes back after silence. Lock held.
    void Feed(Feeder feeder);

    const AudioCallback m_callback;
    void *const m_userData;

    std::mutex m_lock;
    std::condition_variable m_changed;
    Wish m_wish;              // what the program asked for last
    std::uint64_t m_done = 0; // the number of the last wish carried out
    bool m_opened = false;    // whether that wish got an output
    std::atomic<Feeder> m_feeder{Feeder::None};

    std::thread m_keeper;
    std::thread m_clock;
};

} // namespace dsound
