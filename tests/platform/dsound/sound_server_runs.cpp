// The sound layer on a real sound server that does what a desktop's does to a device: a sink
// suspended under the program, a server killed and started again, a server stopped when the
// program starts. The program must neither hang nor stay silent for good.
#include "platform/dsound/dsound.h"
#include "platform/win32/seams.h"
#include "platform/win32/win32.h"
#include "tests/sound_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace {

using test_support::SoundServer;

// Bounds for what the server and the program do on a loaded machine; a step that hangs is one
// that has not returned after kHang.
constexpr auto kPatience = std::chrono::seconds(20);
constexpr auto kHang = std::chrono::seconds(10);
constexpr const char *kProgramName = "Sound server test";

class SoundServerRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SoundServer::Installed())
            GTEST_SKIP() << "no sound server here (pulseaudio and pulseaudio-utils)";
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        m_server = std::make_unique<SoundServer>();
        ASSERT_TRUE(m_server->Start()) << m_server->Log();
        seams::CaptureDebugOutput(true);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "Sound server test";
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, windowClass.lpszClassName, kProgramName, 0, 0, 0, 64, 64,
                                   nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(m_window, nullptr);
    }

    void TearDown() override {
        if (m_server) {
            m_server->Thaw();
            m_server->Suspend(false);
        }
        ReleaseSound();
        if (m_window)
            DestroyWindow(m_window);
        seams::CaptureDebugOutput(false);
        m_server.reset();
    }

    // The sound device as the game makes it, with a looping tone of a second and a one-shot of a
    // twentieth of a second.
    bool OpenSound() {
        if (DirectSoundCreate8(nullptr, &m_sound, nullptr) != DS_OK ||
            m_sound->SetCooperativeLevel(m_window, DSSCL_PRIORITY) != DS_OK)
            return false;
        m_loop = MakeTone(22050);
        m_oneShot = MakeTone(1102);
        return m_loop && m_oneShot;
    }

    void ReleaseSound() {
        for (IUnknown **object :
             {reinterpret_cast<IUnknown **>(&m_loop), reinterpret_cast<IUnknown **>(&m_oneShot),
              reinterpret_cast<IUnknown **>(&m_sound)})
            if (*object) {
                (*object)->Release();
                *object = nullptr;
            }
    }

    IDirectSoundBuffer *MakeTone(DWORD frames) {
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 1;
        format.nSamplesPerSec = 22050;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 2;
        format.nAvgBytesPerSec = 44100;
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwBufferBytes = frames * 2;
        desc.lpwfxFormat = &format;
        IDirectSoundBuffer *buffer = nullptr;
        if (m_sound->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK)
            return nullptr;
        void *data = nullptr;
        DWORD bytes = 0;
        if (buffer->Lock(0, desc.dwBufferBytes, &data, &bytes, nullptr, nullptr, 0) == DS_OK) {
            auto *samples = static_cast<std::int16_t *>(data);
            for (DWORD i = 0; i < bytes / 2; ++i)
                samples[i] = static_cast<std::int16_t>((i / 25) % 2 ? 4000 : -4000);
            buffer->Unlock(data, bytes, nullptr, 0);
        }
        return buffer;
    }

    static DWORD Status(IDirectSoundBuffer *buffer) {
        DWORD status = 0;
        buffer->GetStatus(&status);
        return status;
    }
    static DWORD Cursor(IDirectSoundBuffer *buffer) {
        DWORD play = 0;
        buffer->GetCurrentPosition(&play, nullptr);
        return play;
    }
    // Whether the looping tone moves on (the device or the silent clock mixes it).
    bool LoopMoves() const {
        const DWORD at = Cursor(m_loop);
        return SoundServer::WaitFor([&] { return Cursor(m_loop) != at; }, kPatience);
    }
    bool Traced(const std::string &text) {
        m_traces += seams::TakeDebugOutput();
        return m_traces.find(text) != std::string::npos;
    }
    bool Plays() const { return !m_server->Streams().empty(); }

    // Runs `step` on a thread of its own: whether it returned before kHang. A step that hangs is
    // set free by `unblock` before this returns.
    static bool ReturnsInAMoment(const std::function<void()> &step,
                                 const std::function<void()> &unblock) {
        std::packaged_task<void()> task(step);
        std::future<void> done = task.get_future();
        std::thread runner(std::move(task));
        const bool returned = done.wait_for(kHang) == std::future_status::ready;
        if (!returned)
            unblock();
        runner.join();
        return returned;
    }

    std::unique_ptr<SoundServer> m_server;
    HWND m_window = nullptr;
    IDirectSound8 *m_sound = nullptr;
    IDirectSoundBuffer *m_loop = nullptr;
    IDirectSoundBuffer *m_oneShot = nullptr;
    std::string m_traces;
};

TEST_F(SoundServerRun, QuitEndsInAMomentWhileTheSinkIsSuspended) {
    ASSERT_TRUE(OpenSound()) << m_traces;
    ASSERT_EQ(m_loop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_TRUE(SoundServer::WaitFor([&] { return Plays(); }, kPatience));
    // The stream carries the program's name, not the sound library's.
    EXPECT_NE(m_server->Streams().find(std::string("application.name = \"") + kProgramName),
              std::string::npos)
        << m_server->Streams();
    ASSERT_TRUE(m_server->Suspend(true));
    // The sink takes nothing more: the device stalls and the tone stands still.
    ASSERT_TRUE(SoundServer::WaitFor(
        [&] {
            const DWORD at = Cursor(m_loop);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return Cursor(m_loop) == at;
        },
        kPatience));
    EXPECT_TRUE(ReturnsInAMoment([&] { ReleaseSound(); }, [&] { m_server->Suspend(false); }));
}

TEST_F(SoundServerRun, OutputComesBackWhenTheServerStartsAgain) {
    ASSERT_TRUE(OpenSound()) << m_traces;
    ASSERT_EQ(m_loop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_TRUE(SoundServer::WaitFor([&] { return Plays(); }, kPatience));
    m_server->Kill();
    ASSERT_TRUE(SoundServer::WaitFor([&] { return Traced("sound device went away"); }, kPatience))
        << m_traces;
    // Play goes on silently in time: a one-shot started now ends, the tone keeps looping.
    ASSERT_EQ(m_oneShot->Play(0, 0, 0), DS_OK);
    EXPECT_TRUE(SoundServer::WaitFor([&] { return Status(m_oneShot) == 0; }, kPatience));
    EXPECT_TRUE(LoopMoves());

    ASSERT_TRUE(m_server->Start()) << m_server->Log();
    EXPECT_TRUE(SoundServer::WaitFor([&] { return Plays(); }, kPatience));
    EXPECT_TRUE(SoundServer::WaitFor([&] { return Traced("sound output is back"); }, kPatience))
        << m_traces;
    // On the new stream the tone goes on where it stood; the one-shot that ended stays ended.
    EXPECT_EQ(Status(m_loop), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_EQ(Status(m_oneShot), 0u);
    EXPECT_TRUE(LoopMoves());
}

TEST_F(SoundServerRun, AStoppedServerHoldsUpTheStartAMomentAtMost) {
    m_server->Freeze();
    bool opened = false;
    EXPECT_TRUE(ReturnsInAMoment([&] { opened = OpenSound(); }, [&] { m_server->Thaw(); }));
    ASSERT_TRUE(opened) << m_traces;
    EXPECT_TRUE(Traced("sound device does not answer")) << m_traces;
    // Silent meanwhile, but in time: a one-shot plays to its end.
    ASSERT_EQ(m_oneShot->Play(0, 0, 0), DS_OK);
    EXPECT_TRUE(SoundServer::WaitFor([&] { return Status(m_oneShot) == 0; }, kPatience));
    ASSERT_EQ(m_loop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    m_server->Thaw();
    EXPECT_TRUE(SoundServer::WaitFor([&] { return Plays(); }, kPatience));
    EXPECT_TRUE(SoundServer::WaitFor([&] { return Traced("sound output is back"); }, kPatience))
        << m_traces;
    EXPECT_TRUE(LoopMoves());
}

} // namespace
