// The test application in a real window, driven the way a player would: Alt+Enter there and back
// fifty times, a resize that resets the device, a device loss and its recovery, then the close
// button; nothing of the device layer may be left behind. Runs headless and on an X server, where
// another program also takes the focus from it.
#include "../d3d_app_test_support.h"
#include "platform/seams/frame_clock.h"
#include "tests/desktop_user.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

constexpr BYTE kReturnKey = 0x0D;

// Fixture that captures message boxes and, after each test, requires that none appeared, that no
// D3D8 objects are live, and that the GL object count is back at its starting value.
class WindowScenario : public ::testing::Test {
protected:
    void SetUp() override {
        seams::ResetAll();
        // Boxes are captured instead of shown, so teardown can check that none came up.
        seams::CaptureMessageBoxes(true);
        m_glBefore = seams::LiveGlObjects();
    }
    void TearDown() override {
        if (IsWindow(app.m_hWnd))
            SendMessageA(app.m_hWnd, WM_CLOSE, 0, 0);
        // Checked while capture is still on, before the reset below.
        EXPECT_TRUE(seams::TakeMessageBoxes().empty());
        seams::CaptureMessageBoxes(false);
        seams::ResetAll();
        // D3D8 objects must reach zero; GL objects are compared with the count taken at SetUp
        // instead.
        EXPECT_EQ(seams::LiveD3D8Objects(), 0);
        EXPECT_EQ(seams::LiveGlObjects(), m_glBefore);
    }

    TestApp app;
    int m_glBefore = 0;
};

TEST_F(WindowScenario, CapturedFrameShowsTheClearColour) {
    const char *folder = std::getenv("TARVOS_CAPTURE_DIR");
    if (!folder)
        GTEST_SKIP() << "TARVOS_CAPTURE_DIR is not set";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    app.clearColour = D3DCOLOR_XRGB(0xE0, 0x70, 0x10);
    app.closeAfterRenders = 6;
    ASSERT_EQ(app.Startup(GetModuleHandleA(nullptr)), S_OK);
    // closeAfterRenders makes the loop close after six renders, so RunMessageLoop returns on its
    // own.
    EXPECT_EQ(app.RunMessageLoop(), 0);

    for (const char *name : {"frame-2.png", "frame-5.png"}) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        const std::string path = (std::filesystem::path(folder) / name).string();
        ASSERT_TRUE(image::ReadFileBytes(path, bytes, error)) << error;
        image::Rgba8Image frame;
        ASSERT_TRUE(image::DecodePng(bytes, frame, error)) << error;
        ASSERT_EQ(frame.width, 320u);
        ASSERT_EQ(frame.height, 240u);
        // Each pixel is four bytes. Only the first three, red, green and blue, are checked.
        for (size_t i = 0; i < frame.pixels.size(); i += 4) {
            ASSERT_EQ(frame.pixels[i], 0xE0) << path;
            ASSERT_EQ(frame.pixels[i + 1], 0x70) << path;
            ASSERT_EQ(frame.pixels[i + 2], 0x10) << path;
        }
    }
    // Only the chosen frames are written; frame 3 must not have been captured.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "frame-3.png"));
}

TEST_F(WindowScenario, AltEnterFiftyTimesResizeLossAndCloseLeaveNothingBehind) {
    ASSERT_EQ(app.Startup(GetModuleHandleA(nullptr)), S_OK);
    ASSERT_TRUE(app.m_bWindowed);

    // Each frame's callback moves through the stages: 100 switches, a resize, a device loss, then
    // the close.
    enum class Stage { Toggling, Resizing, Losing, Closing } stage = Stage::Toggling;
    int switches = 0;
    BOOL lastWindowed = app.m_bWindowed;
    int framesInStage = 0;
    int resetsBeforeLoss = 0;
    UINT widthBeforeResize = 0;
    app.onFrame = [&] {
        ++framesInStage;
        // A change of the windowed flag counts as one switch and restarts the frame count, so the
        // next Alt+Enter waits two frames after it.
        if (app.m_bWindowed != lastWindowed) {
            lastWindowed = app.m_bWindowed;
            ++switches;
            framesInStage = 0;
        }
        switch (stage) {
        case Stage::Toggling:
            // 100 switches are fifty round trips, which start and end windowed.
            if (switches == 100) {
                stage = Stage::Resizing;
                framesInStage = 0;
                widthBeforeResize = app.m_backBufferDesc.Width;
                RECT rc = app.m_rcWindow;
                SetWindowPos(app.m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left + 96,
                             rc.bottom - rc.top + 48, SWP_NOZORDER);
                // A desktop reports the drag as a move-size loop; headless there is none.
                PostMessageA(app.m_hWnd, WM_ENTERSIZEMOVE, 0, 0);
                PostMessageA(app.m_hWnd, WM_EXITSIZEMOVE, 0, 0);
            } else if (framesInStage == 2) {
                seams::InjectKey(app.m_hWnd, kReturnKey, true, true);
                seams::InjectKey(app.m_hWnd, kReturnKey, false, true);
            }
            break;
        case Stage::Resizing:
            // The resize is taken as done once the back buffer width changes, which is when the
            // device was reset.
            if (app.m_backBufferDesc.Width != widthBeforeResize) {
                stage = Stage::Losing;
                framesInStage = 0;
                // The release count is taken now so that the reset after the loss shows as an
                // increase.
                resetsBeforeLoss = app.count("ReleaseDeviceResources");
                seams::InjectDeviceLoss(3);
            }
            break;
        case Stage::Losing:
            // Requires the reset after the loss and more than two frames in this stage before
            // closing.
            if (app.count("ReleaseDeviceResources") > resetsBeforeLoss && framesInStage > 2) {
                stage = Stage::Closing;
                PostMessageA(app.m_hWnd, WM_CLOSE, 0, 0);
            }
            break;
        case Stage::Closing:
            break;
        }
        // ASSERT in the callback returns only from the callback. The cap of 20000 renders flags a
        // stalled scenario without stopping the loop.
        ASSERT_LT(app.renders, 20000) << "the scenario did not finish";
    };
    EXPECT_EQ(app.RunMessageLoop(), 0);
    EXPECT_EQ(switches, 100);
    EXPECT_TRUE(app.m_bWindowed);
    EXPECT_EQ(app.m_backBufferDesc.Width, widthBeforeResize + 96);
    // 240 plus the 48 added by the resize.
    EXPECT_EQ(app.m_backBufferDesc.Height, 240u + 48u);
    // Resources were prepared once at start-up, so every switch, resize and loss went through
    // reset instead.
    EXPECT_EQ(app.count("PrepareDeviceResources"), 1); // every change was a reset
    EXPECT_EQ(app.count("FinalShutdown"), 1);
    EXPECT_FALSE(IsWindow(app.m_hWnd));
}

TEST_F(WindowScenario, AWindowSizedPastTheDisplayKeepsDrawingThenComesBack) {
    ASSERT_EQ(app.Startup(GetModuleHandleA(nullptr)), S_OK);
    SDL_Window *sdl = win32::SdlWindowOf(app.m_hWnd);
    // Each size is held for three frames before the next one is asked for; the first is larger
    // than the test displays.
    const int sizes[][2] = {{1500, 1150}, {400, 300}}; // the test displays are smaller
    int stage = 0, framesAtSize = -1;
    app.onFrame = [&] {
        ASSERT_LT(app.renders, 20000) << "stuck at size " << stage;
        if (stage == 2)
            return;
        const int width = sizes[stage][0], height = sizes[stage][1];
        // -1 means the size has not been asked for yet.
        if (framesAtSize < 0) {
            // The user drags the frame: through the window manager on a desktop; headless, where
            // there is none, the new size and the size-move loop around it come straight.
            framesAtSize = 0;
            if (test_support::XWindowOf(sdl).first)
                return test_support::UserConfigures(sdl, CWWidth | CWHeight, width, height);
            SDL_SetWindowSize(sdl, width, height);
            PostMessageA(app.m_hWnd, WM_ENTERSIZEMOVE, 0, 0);
            PostMessageA(app.m_hWnd, WM_EXITSIZEMOVE, 0, 0);
        } else if (app.m_backBufferDesc.Width == UINT(width) &&
                   app.m_backBufferDesc.Height == UINT(height) && ++framesAtSize == 3) {
            framesAtSize = -1;
            if (++stage == 2)
                PostMessageA(app.m_hWnd, WM_CLOSE, 0, 0);
        }
    };
    EXPECT_EQ(app.RunMessageLoop(), 0);
    EXPECT_EQ(stage, 2);
}

bool Eventually(const std::function<bool()> &condition) {
    // Polls every 10 ms for up to 20 s.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Evaluates once more after the deadline, so a condition that turns true at the last moment
    // still counts.
    return condition();
}

// Another program on the desktop, on a connection of its own: its plain window, activation asked
// as a task bar asks it, and what the window manager says of a window. Waits are for up to 20 s.
struct OtherProgram {
    // Members are initialised in declaration order, so d is open before own is created on it.
    Display *d = XOpenDisplay(nullptr);
    Window own = XCreateSimpleWindow(d, DefaultRootWindow(d), 100, 100, 300, 200, 0, 0, 0);
    OtherProgram() {
        XMapWindow(d, own);
        XFlush(d);
    }
    // Closing the connection also removes the window created on it.
    ~OtherProgram() { XCloseDisplay(d); }

    bool has(Window w, const char *name, unsigned long value) {
        Atom type;
        int format;
        unsigned long count = 0, after;
        unsigned char *data = nullptr;
        // Reads up to 64 long-sized items of any type. data stays null when the property is
        // absent.
        XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 64, False, AnyPropertyType, &type,
                           &format, &count, &after, &data);
        // Xlib returns 32-bit-format items as an array of long on the client side.
        const auto *values = reinterpret_cast<unsigned long *>(data);
        const bool found = data && std::find(values, values + count, value) != values + count;
        XFree(data);
        return found;
    }
    bool fullScreen(Window w) {
        return has(w, "_NET_WM_STATE", XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False));
    }
    bool activate(Window w) {
        // Asked again while the window manager is still taking a new window on.
        const std::string command = "timeout 2 xdotool windowactivate --sync " + std::to_string(w);
        return Eventually([&] { return std::system(command.c_str()) == 0; });
    }
};

// Another program activated: full screen steps aside (iconified, no frames) and comes back full
// screen at its mode, the absence not landing on its first frame back; a window keeps running.
TEST_F(WindowScenario, AnotherProgramActivatedWhileFullScreenAndWhileWindowed) {
    // Starts in full screen.
    app.m_bWantedWindowed = false;
    ASSERT_EQ(app.Startup(GetModuleHandleA(nullptr)), S_OK);
    const Window game = test_support::XWindowOf(win32::SdlWindowOf(app.m_hWnd)).second;
    // No window id means no managed X window, so there is no desktop to activate against.
    if (!game)
        GTEST_SKIP() << "needs an X desktop with a window manager";
    enum Phase { FullScreen, Back, ToWindow, Windowed };
    // Atomic because the desktop thread and the frame callback both read and write the phase.
    std::atomic<int> phase{FullScreen};
    std::string failure;
    float secondsAway = 0.0f;
    std::thread other([&] {
        OtherProgram desktop;
        // Waits until more than ten frames beyond the current one have run.
        const auto framesRun = [] {
            const long frame = seams::CurrentFrame();
            return Eventually([&] { return seams::CurrentFrame() > frame + 10; });
        };
        // Keeps only the first failure. The string is read only after join.
        const auto holds = [&](bool ok, const char *what) {
            if (!ok && failure.empty())
                failure = what;
            return ok;
        };
        // The game is first made active, then loses activation to the other window, and must then
        // become iconic, WM_STATE 3.
        if (holds(desktop.activate(game) && framesRun() && desktop.activate(desktop.own) &&
                      Eventually([&] { return desktop.has(game, "WM_STATE", 3 /* iconic */); }),
                  "the full-screen game did not step aside")) {
            const auto wentAway = std::chrono::steady_clock::now();
            const long frame = seams::CurrentFrame();
            std::this_thread::sleep_for(std::chrono::seconds(1));
            // At most one frame may run during the second away; one may already have been under
            // way.
            holds(seams::CurrentFrame() <= frame + 1, "frames ran while minimised");
            secondsAway =
                std::chrono::duration<float>(std::chrono::steady_clock::now() - wentAway).count();
            phase = Back;
            if (holds(desktop.activate(game) && framesRun() && desktop.fullScreen(game),
                      "the game did not come back full screen")) {
                phase = ToWindow;
                holds(Eventually([&] { return phase == Windowed; }) &&
                          desktop.activate(desktop.own) && framesRun(),
                      "a window behind another program stopped running");
            }
        }
        // Always posted, whatever failed, so RunMessageLoop on the main thread returns and join
        // does not wait forever.
        PostMessageA(app.m_hWnd, WM_CLOSE, 0, 0);
    });

    // The full-screen mode's width, which must come back unchanged after the absence.
    const UINT modeWidth = app.m_backBufferDesc.Width;
    UINT widthBack = 0;
    float firstStepBack = -1.0f;
    app.onFrame = [&] {
        // Records the elapsed time and width of the first frame after the game was activated
        // again.
        if (phase == Back && firstStepBack < 0.0f) {
            firstStepBack = app.m_fElapsedTime;
            widthBack = app.m_backBufferDesc.Width;
        } else if (phase == ToWindow && !app.m_bWindowed && app.m_bReady) {
            // Presses Alt+Enter on every ready full-screen frame until the switch to a window
            // shows.
            seams::InjectKey(app.m_hWnd, kReturnKey, true, true);
            seams::InjectKey(app.m_hWnd, kReturnKey, false, true);
        } else if (phase == ToWindow && app.m_bWindowed) {
            phase = Windowed;
        }
    };
    EXPECT_EQ(app.RunMessageLoop(), 0);
    other.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(widthBack, modeWidth);
    EXPECT_GE(firstStepBack, 0.0f);
    // The first step back must be shorter than the measured absence, so the time away did not land
    // on that frame.
    EXPECT_LT(firstStepBack, secondsAway);
}

} // namespace
