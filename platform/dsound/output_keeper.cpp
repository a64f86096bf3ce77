// The audio device behind bounded waits. Everything that may wait on the sound server runs on the
// keeper's thread; the program's threads only hand it wishes and wait a moment for the outcome.
// A close the server never lets finish is left to the keeper: the program goes on (or ends)
// without it, and the device's callback, no longer the feeder, writes silence from then on.
#include "platform/dsound/output_keeper.h"

#include "platform/win32/debug_output.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace dsound {

namespace {

using Clock = std::chrono::steady_clock;

// How long the program waits for the device to open before it starts silent, and to close.
constexpr auto kOpenWait = std::chrono::milliseconds(1500);
constexpr auto kCloseWait = std::chrono::milliseconds(500);
// How often the keeper looks whether the device went away, and then whether an output is back.
constexpr auto kWatchInterval = std::chrono::milliseconds(200);
// How often the silent clock mixes, and the most frames it mixes in one call.
constexpr auto kSilentTick = std::chrono::milliseconds(10);
constexpr std::uint64_t kSilentChunkFrames = 512;

} // namespace

OutputKeeper::OutputKeeper(AudioCallback callback, void *userData)
    : m_callback(callback), m_userData(userData) {
    m_keeper = std::thread([this] { Keep(); });
    m_clock = std::thread([this] { RunSilentClock(); });
    // The keeper lives as long as the process; a thread still waiting on the sound server must
    // not hold up the end of it.
    m_keeper.detach();
    m_clock.detach();
}

bool OutputKeeper::Open(int rate, int channels) {
    NameOutputAfterProgram();
    std::unique_lock lock(m_lock);
    const std::uint64_t number = m_wish.number + 1;
    m_wish = Wish{true, rate, channels, number};
    m_changed.notify_all();
    if (m_changed.wait_for(lock, kOpenWait, [&] { return m_done == number; }))
        return m_opened;
    OutputDebugStringA(
        "dsound: the sound device does not answer, output is silent until it does\n");
    Feed(Feeder::Silent);
    return true;
}

void OutputKeeper::Close() {
    std::unique_lock lock(m_lock);
    const std::uint64_t number = m_wish.number + 1;
    m_wish = Wish{false, 0, 0, number};
    Feed(Feeder::None);
    if (!m_changed.wait_for(lock, kCloseWait, [&] { return m_done == number; }))
        OutputDebugStringA("dsound: the sound device does not answer, it is left behind\n");
}

void OutputKeeper::Feed(Feeder feeder) {
    if (feeder == Feeder::Device && m_feeder == Feeder::Silent)
        OutputDebugStringA("dsound: sound output is back\n");
    m_feeder = feeder;
    m_changed.notify_all();
}

void OutputKeeper::DeviceCallback(void *keeper, std::uint8_t *stream, int length) {
    auto *self = static_cast<OutputKeeper *>(keeper);
    if (self->m_feeder == Feeder::Device)
        self->m_callback(self->m_userData, stream, length);
    else
        std::memset(stream, 0, static_cast<std::size_t>(length));
}

void OutputKeeper::Keep() {
    std::uint32_t device = 0;
    bool driverHeld = false;
    bool lost = false;
    std::unique_lock lock(m_lock);
    for (;;) {
        const auto asked = [&] { return m_wish.number != m_done; };
        // A device to watch, or none while one should be there: look again in a moment.
        if (m_wish.open && (device != 0 || lost))
            m_changed.wait_for(lock, kWatchInterval, asked);
        else
            m_changed.wait(lock, asked);
        const Wish wish = m_wish;
        if (wish.number != m_done) {
            lock.unlock();
            CloseAudioDevice(device);
            if (driverHeld)
                ReleaseAudioDriver();
            device = 0;
            lost = false;
            if (wish.open)
                device = OpenAudioDevice(wish.rate, wish.channels, &DeviceCallback, this);
            driverHeld = device != 0;
            lock.lock();
            m_done = wish.number;
            m_opened = device != 0;
            if (device != 0 && m_wish.number == wish.number)
                Feed(Feeder::Device);
            m_changed.notify_all();
        } else if (wish.open && device != 0) {
            lock.unlock();
            const bool gone = AudioDeviceGone(device);
            if (gone) {
                OutputDebugStringA(
                    "dsound: the sound device went away, output is silent until one is back\n");
                {
                    std::lock_guard silence(m_lock);
                    if (m_wish.number == wish.number)
                        Feed(Feeder::Silent);
                }
                CloseAudioDevice(device);
                device = 0;
                lost = true;
            }
            lock.lock();
        } else if (wish.open && lost) {
            lock.unlock();
            device = OpenDefaultOutput(wish.rate, wish.channels, &DeviceCallback, this);
            lock.lock();
            lost = device == 0;
            if (device != 0 && m_wish.number == wish.number)
                Feed(Feeder::Device);
        }
    }
}

void OutputKeeper::RunSilentClock() {
    std::vector<std::uint8_t> scratch(kSilentChunkFrames * 2 * sizeof(std::int16_t));
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [&] { return m_feeder == Feeder::Silent && m_wish.channels > 0; });
        const Wish wish = m_wish;
        const auto silent = [&] {
            return m_feeder == Feeder::Silent && m_wish.number == wish.number;
        };
        const Clock::time_point start = Clock::now();
        std::uint64_t fed = 0;
        while (silent()) {
            m_changed.wait_for(lock, kSilentTick, [&] { return !silent(); });
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
            const std::uint64_t due = static_cast<std::uint64_t>(elapsed.count()) *
                                      static_cast<std::uint64_t>(wish.rate) / 1'000'000;
            const std::uint64_t chunk =
                scratch.size() / (sizeof(std::int16_t) * static_cast<std::size_t>(wish.channels));
            lock.unlock();
            while (fed < due) {
                const std::uint64_t frames = std::min(due - fed, chunk);
                m_callback(m_userData, scratch.data(),
                           static_cast<int>(frames * static_cast<std::uint64_t>(wish.channels) *
                                            sizeof(std::int16_t)));
                fed += frames;
            }
            lock.lock();
        }
    }
}

} // namespace dsound
