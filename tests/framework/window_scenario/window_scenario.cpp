// The test application in a real window, driven the way a player would: Alt+Enter there and back
// fifty times, a resize that resets the device, a device loss and its recovery, then the close
// button; nothing of the device layer may be left behind. Runs headless and on an X server.
#include "../d3d_app_test_support.h"
#include "platform/seams/frame_clock.h"
#include "tests/desktop_user.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

constexpr BYTE kReturnKey = 0x0D;

class WindowScenario : public ::testing::Test {
protected:
    void SetUp() override {
        seams::ResetAll();
        seams::CaptureMessageBoxes(true);
        m_glBefore = seams::LiveGlObjects();
    }
    void TearDown() override {
        if (IsWindow(app.m_hWnd))
            SendMessageA(app.m_hWnd, WM_CLOSE, 0, 0);
        EXPECT_TRUE(seams::TakeMessageBoxes().empty());
        seams::CaptureMessageBoxes(false);
        seams::ResetAll();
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
        for (size_t i = 0; i < frame.pixels.size(); i += 4) {
            ASSERT_EQ(frame.pixels[i], 0xE0) << path;
            ASSERT_EQ(frame.pixels[i + 1], 0x70) << path;
            ASSERT_EQ(frame.pixels[i + 2], 0x10) << path;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "frame-3.png"));
}

TEST_F(WindowScenario, AltEnterFiftyTimesResizeLossAndCloseLeaveNothingBehind) {
    ASSERT_EQ(app.Startup(GetModuleHandleA(nullptr)), S_OK);
    ASSERT_TRUE(app.m_bWindowed);

    enum class Stage { Toggling, Resizing, Losing, Closing } stage = Stage::Toggling;
    int switches = 0;
    BOOL lastWindowed = app.m_bWindowed;
    int framesInStage = 0;
    int resetsBeforeLoss = 0;
    UINT widthBeforeResize = 0;
    app.onFrame = [&] {
        ++framesInStage;
        if (app.m_bWindowed != lastWindowed) {
            lastWindowed = app.m_bWindowed;
            ++switches;
            framesInStage = 0;
        }
        switch (stage) {
        case Stage::Toggling:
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
            if (app.m_backBufferDesc.Width != widthBeforeResize) {
                stage = Stage::Losing;
                framesInStage = 0;
                resetsBeforeLoss = app.count("ReleaseDeviceResources");
                seams::InjectDeviceLoss(3);
            }
            break;
        case Stage::Losing:
            if (app.count("ReleaseDeviceResources") > resetsBeforeLoss && framesInStage > 2) {
                stage = Stage::Closing;
                PostMessageA(app.m_hWnd, WM_CLOSE, 0, 0);
            }
            break;
        case Stage::Closing:
            break;
        }
        ASSERT_LT(app.renders, 20000) << "the scenario did not finish";
    };
    EXPECT_EQ(app.RunMessageLoop(), 0);
    EXPECT_EQ(switches, 100);
    EXPECT_TRUE(app.m_bWindowed);
    EXPECT_EQ(app.m_backBufferDesc.Width, widthBeforeResize + 96);
    EXPECT_EQ(app.m_backBufferDesc.Height, 240u + 48u);
    EXPECT_EQ(app.count("PrepareDeviceResources"), 1); // every change was a reset
    EXPECT_EQ(app.count("FinalShutdown"), 1);
    EXPECT_FALSE(IsWindow(app.m_hWnd));
}

TEST_F(WindowScenario, AWindowSizedPastTheDisplayKeepsDrawingThenComesBack) {
    ASSERT_EQ(app.Startup(GetModuleHandleA(nullptr)), S_OK);
    SDL_Window *sdl = win32::SdlWindowOf(app.m_hWnd);
    const int sizes[][2] = {{1500, 1150}, {400, 300}}; // the test displays are smaller
    int stage = 0, framesAtSize = -1;
    app.onFrame = [&] {
        ASSERT_LT(app.renders, 20000) << "stuck at size " << stage;
        if (stage == 2)
            return;
        const int width = sizes[stage][0], height = sizes[stage][1];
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

// Waits up to 20 s for a condition; whether it came.
template <typename Condition> bool Eventually(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Another program on the same desktop, through a connection of its own: a plain window it shows
// and activates as a task bar or Alt+Tab does, and what it reads of any window's state.
class OtherProgram {
public:
    OtherProgram() : m_display(XOpenDisplay(nullptr)) {
        const Window root = DefaultRootWindow(m_display);
        m_window = XCreateSimpleWindow(m_display, root, 100, 100, 300, 200, 0, 0, 0);
        XMapWindow(m_display, m_window);
        XFlush(m_display);
    }
    ~OtherProgram() {
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    Window window() const { return m_window; }

    // Asks the window manager to activate the window, again every half second until it has; whether
    // it did within 20 s (a window manager still taking the window on drops the request).
    bool activate(Window window) {
        return Eventually([&, asked = 0]() mutable {
            if (asked++ % 50 == 0)
                requestActivation(window);
            return activeWindow() == window;
        });
    }
    Window activeWindow() {
        const auto values = property(DefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        return values.empty() ? 0 : values[0];
    }
    bool iconic(Window window) {
        const Atom wmState = atom("WM_STATE");
        const auto values = property(window, "WM_STATE", wmState);
        return !values.empty() && values[0] == 3 /* iconic */;
    }
    bool fullScreen(Window window) {
        const auto states = property(window, "_NET_WM_STATE", XA_ATOM);
        return std::count(states.begin(), states.end(), atom("_NET_WM_STATE_FULLSCREEN")) > 0;
    }
    bool coversTheScreen(Window window) {
        XWindowAttributes a{};
        XGetWindowAttributes(m_display, window, &a);
        int x = -1, y = -1;
        Window child = 0;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y,
                              &child);
        const Screen *screen = DefaultScreenOfDisplay(m_display);
        return x == 0 && y == 0 && a.width == screen->width && a.height == screen->height &&
               a.map_state == IsViewable;
    }

private:
    void requestActivation(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // asked by the user's task bar
        XSendEvent(m_display, DefaultRootWindow(m_display), False,
                   SubstructureNotifyMask | SubstructureRedirectMask, &event);
        XFlush(m_display);
    }
    Atom atom(const char *name) { return XInternAtom(m_display, name, False); }
    std::vector<unsigned long> property(Window window, const char *name, Atom type) {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        std::vector<unsigned long> values;
        if (XGetWindowProperty(m_display, window, atom(name), 0, 64, False, type, &actual, &format,
                               &count, &after, &data) == Success &&
            data && format == 32) {
            const auto *longs = reinterpret_cast<const unsigned long *>(data);
            values.assign(longs, longs + count);
        }
        if (data)
            XFree(data);
        return values;
    }

    Display *m_display;
    Window m_window = 0;
};

// Another program activated: a window keeps running behind it; full screen steps aside, runs no
// frames while away and comes back full screen at its mode, its time taking no step for the
// absence.
TEST_F(WindowScenario, AnotherProgramActivatedWhileWindowedAndWhileFullScreen) {
    ASSERT_EQ(app.Startup(GetModuleHandleA(nullptr)), S_OK);
    const Window game = test_support::XWindowOf(win32::SdlWindowOf(app.m_hWnd)).second;
    if (!game)
        GTEST_SKIP() << "needs an X desktop with a window manager";

    enum Phase { Windowed, ToFullScreen, FullScreen, Away, Back, Done };
    std::atomic<int> phase{Windowed};
    std::atomic<bool> fullScreenNow{false};
    std::string failure;
    float secondsAway = 0.0f;
    std::thread other([&] {
        OtherProgram desktop;
        const auto fail = [&](const char *what) {
            failure = what;
            phase = Done;
            PostMessageA(app.m_hWnd, WM_CLOSE, 0, 0);
        };
        if (!desktop.activate(desktop.window()))
            return fail("the other window never became active");
        const long windowedFrame = seams::CurrentFrame();
        if (!Eventually([&] { return seams::CurrentFrame() > windowedFrame + 10; }))
            return fail("a window behind another program stopped running");

        if (!desktop.activate(game))
            return fail("the game window never became active");
        phase = ToFullScreen;
        if (!Eventually([&] { return fullScreenNow && desktop.fullScreen(game); }))
            return fail("Alt+Enter gave no full screen");

        if (!desktop.activate(desktop.window()) ||
            !Eventually([&] { return desktop.iconic(game); }))
            return fail("the full-screen game did not step aside for the other window");
        phase = Away;
        const auto wentAway = std::chrono::steady_clock::now();
        const long awayFrame = seams::CurrentFrame();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (seams::CurrentFrame() > awayFrame + 1)
            return fail("frames ran while the game was minimised");
        secondsAway =
            std::chrono::duration<float>(std::chrono::steady_clock::now() - wentAway).count();

        phase = Back;
        if (!desktop.activate(game) || !Eventually([&] { return phase == Done; }))
            return fail("the game did not come back");
        if (!desktop.fullScreen(game) || !desktop.coversTheScreen(game))
            failure = "the game came back without full screen";
    });

    UINT modeWidth = 0, modeHeight = 0;
    float firstStepBack = -1.0f;
    int framesBack = 0;
    bool switchAsked = false;
    app.onFrame = [&] {
        fullScreenNow = !app.m_bWindowed;
        if (phase == ToFullScreen && !switchAsked) {
            switchAsked = true;
            seams::InjectKey(app.m_hWnd, kReturnKey, true, true);
            seams::InjectKey(app.m_hWnd, kReturnKey, false, true);
        } else if (phase == ToFullScreen && !app.m_bWindowed) {
            modeWidth = app.m_backBufferDesc.Width;
            modeHeight = app.m_backBufferDesc.Height;
        } else if (phase == Back) {
            if (framesBack == 0)
                firstStepBack = app.m_fElapsedTime;
            if (++framesBack == 30)
                phase = Done;
        }
        if (phase == Done)
            PostMessageA(app.m_hWnd, WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(app.RunMessageLoop(), 0);
    phase = Done;
    other.join();
    EXPECT_EQ(failure, "");
    EXPECT_FALSE(app.m_bWindowed);
    EXPECT_EQ(app.m_backBufferDesc.Width, modeWidth);
    EXPECT_EQ(app.m_backBufferDesc.Height, modeHeight);
    // The absence does not land on the first frame back.
    EXPECT_GE(firstStepBack, 0.0f);
    EXPECT_LT(firstStepBack, secondsAway);
}

} // namespace
