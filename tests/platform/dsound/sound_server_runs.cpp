// The sound layer on a real sound server doing what desktops do to a device: stopped when the
// program starts, its sink suspended when the program quits, killed and started again during
// play. The program neither hangs nor stays silent for good.
#include "platform/dsound/dsound.h"
#include "platform/win32/seams.h"
#include "platform/win32/win32.h"
#include "tests/sound_server.h"

#include <gtest/gtest.h>

#include <future>

namespace {

// Whether `step` returned within 10 s; one that did not is set free by `unblock` first.
template <class Step, class Unblock> bool ReturnsInAMoment(Step step, Unblock unblock) {
    auto done = std::async(std::launch::async, step);
    const bool returned = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned)
        unblock();
    return returned;
}

TEST(SoundServerRun, StoppedSuspendedAndKilledServersNeitherHoldUpNorSilenceTheProgram) {
    if (access("/usr/bin/pulseaudio", X_OK) != 0 || access("/usr/bin/pactl", X_OK) != 0)
        GTEST_SKIP() << "no sound server here (pulseaudio and pulseaudio-utils)";
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    test_support::SoundServer server;
    ASSERT_TRUE(server.Start());
    // Whether `condition` holds within 20 s, time enough for anything on a loaded machine.
    const auto soon = [](auto condition) {
        return test_support::WaitFor(condition, std::chrono::seconds(20));
    };
    std::string traces;
    const auto traced = [&](const char *text) {
        return soon([&] { return (traces += seams::TakeDebugOutput()).find(text) != traces.npos; });
    };
    const auto streams = [&] { return server.Control("list sink-inputs"); };
    seams::CaptureDebugOutput(true);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "Sound server test";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "Sound server test", "Sound server test", 0, 0, 0, 64, 64,
                                  nullptr, nullptr, nullptr, nullptr);
    // Silent tones will do: the server is asked about streams, not samples.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    DSBUFFERDESC second{sizeof(DSBUFFERDESC), 0, 44100, 0, &format, GUID_NULL}, blip = second;
    blip.dwBufferBytes = 2204;
    IDirectSound8 *sound = nullptr;
    IDirectSoundBuffer *loop = nullptr, *oneShot = nullptr;
    const auto makeSounds = [&] {
        return sound && sound->SetCooperativeLevel(window, DSSCL_PRIORITY) == DS_OK &&
               sound->CreateSoundBuffer(&second, &loop, nullptr) == DS_OK &&
               sound->CreateSoundBuffer(&blip, &oneShot, nullptr) == DS_OK &&
               loop->Play(0, 0, DSBPLAY_LOOPING) == DS_OK;
    };
    const auto release = [&] { loop->Release(), oneShot->Release(), sound->Release(); };
    DWORD status = 0, at = 0, now = 1;

    // A stopped server holds the start up a moment at most; the output starts silent and
    // sounds, under the program's name, once the server goes on.
    server.Signal(SIGSTOP);
    EXPECT_TRUE(ReturnsInAMoment([&] { DirectSoundCreate8(nullptr, &sound, nullptr); },
                                 [&] { server.Signal(SIGCONT); }));
    ASSERT_TRUE(makeSounds());
    server.Signal(SIGCONT);
    EXPECT_TRUE(soon([&] { return !streams().empty(); }));
    EXPECT_TRUE(traced("sound device does not answer, output is silent")) << traces;
    EXPECT_NE(streams().find("application.name = \"Sound server test\""), std::string::npos);

    // A suspended sink stalls the device (the tone stands still); quitting still ends at once.
    server.Control("suspend-sink tarvos_null 1");
    EXPECT_TRUE(soon([&] {
        loop->GetCurrentPosition(&at, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return loop->GetCurrentPosition(&now, nullptr) == DS_OK && now == at;
    }));
    EXPECT_TRUE(ReturnsInAMoment(release, [&] { server.Control("suspend-sink tarvos_null 0"); }));
    server.Control("suspend-sink tarvos_null 0");

    // A killed server: play goes on in silence, and its return brings the output back, the tone
    // looping on where it stood and a one-shot that ended meanwhile staying ended.
    ASSERT_EQ(DirectSoundCreate8(nullptr, &sound, nullptr), DS_OK);
    ASSERT_TRUE(makeSounds());
    EXPECT_TRUE(soon([&] { return !streams().empty(); }));
    server.Signal(SIGKILL);
    EXPECT_TRUE(traced("sound device went away")) << traces;
    EXPECT_EQ(oneShot->Play(0, 0, 0), DS_OK);
    EXPECT_TRUE(soon([&] { return oneShot->GetStatus(&status) == DS_OK && status == 0; }));
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(soon([&] { return !streams().empty(); }));
    EXPECT_TRUE(traced("sound output is back")) << traces;
    EXPECT_TRUE(oneShot->GetStatus(&status) == DS_OK && status == 0);
    EXPECT_TRUE(loop->GetStatus(&status) == DS_OK &&
                status == (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    release();
    DestroyWindow(window);
    seams::CaptureDebugOutput(false);
}

} // namespace
