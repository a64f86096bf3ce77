// The running application: the loop headless from start-up to WM_CLOSE, frames and the frame-rate
// text, device loss inside the loop, nested pauses, Alt+Enter, resizes and the window messages.
#include "d3d_app_test_support.h"
#include "framework/app_timer.h"

#include <algorithm>
#include <filesystem>

#include <unistd.h>

namespace {

// Fixture around one TestApp. It records the live GL object count before each test and compares it
// after teardown, so every test must leave the application having released what it created.
class LoopTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Counted after the base SetUp, so anything the base fixture creates is part of the
        // baseline.
        m_glBefore = seams::LiveGlObjects();
    }
    void TearDown() override {
        // Closing through WM_CLOSE runs the application's own shutdown. Tests that already closed
        // the window skip this step.
        if (IsWindow(app.m_hWnd))
            SendMessageA(app.m_hWnd, WM_CLOSE, 0, 0);
        // Passes null to drop any empty-queue handler a test left set, before the base teardown
        // runs.
        seams::OnMessageQueueEmpty(nullptr);
        FrameworkTest::TearDown();
        // Compared after the base teardown, so objects released there count as released.
        EXPECT_EQ(seams::LiveGlObjects(), m_glBefore);
    }
    // A failed ASSERT in this helper returns only from the helper, not from the calling test.
    void start() { ASSERT_EQ(app.Startup(GetModuleHandleA(nullptr)), S_OK); }
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageA(app.m_hWnd, message, wParam, lParam);
    }

    TestApp app;
    int m_glBefore = 0;
};

TEST_F(LoopTest, HeadlessApplicationPresentsFramesAndEndsThroughCloseWithExitCodeZero) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tarvos-loop-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Only frame 3 is written, as frame-3.png. The process id in the folder name keeps concurrent
    // runs apart.
    seams::CaptureFrames(folder.string(), {3});
    app.clearColour = D3DCOLOR_XRGB(0x20, 0x40, 0xC0);
    app.closeAfterRenders = 5;
    start();
    // Run returns after the fifth render because closeAfterRenders closes the window then. That is
    // why presents and updates are both exactly 5.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(seams::PresentCount(), 5u);
    EXPECT_EQ(app.updates, 5);
    EXPECT_EQ(app.count("FinalShutdown"), 1);
    EXPECT_FALSE(IsWindow(app.m_hWnd));
    EXPECT_EQ(app.m_pDevice, nullptr);
    EXPECT_EQ(app.m_pD3D, nullptr);
    // Each frame advances the clock by one sixtieth of a second, so the last step is about 0.01667
    // s.
    EXPECT_NEAR(app.m_fElapsedTime, 1.0f / 60.0f, 1e-4f);

    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(image::ReadFileBytes((folder / "frame-3.png").string(), bytes, error)) << error;
    image::Rgba8Image frame;
    ASSERT_TRUE(image::DecodePng(bytes, frame, error)) << error;
    EXPECT_EQ(frame.width, 320u);
    EXPECT_EQ(frame.height, 240u);
    // The first three bytes of the first pixel are the clear colour's red, green and blue, in that
    // order.
    EXPECT_EQ(frame.pixels[0], 0x20);
    EXPECT_EQ(frame.pixels[1], 0x40);
    EXPECT_EQ(frame.pixels[2], 0xC0);
    std::filesystem::remove_all(folder);
}

TEST_F(LoopTest, FrameRateTextIsBuiltOnTheFirstFrameThenAboutOnceASecond) {
    start();
    ASSERT_EQ(app.Frame(), S_OK);
    // The first frame builds the text at once; no rate has been measured yet, so it reads zero.
    EXPECT_STREQ(app.m_strFrameRateText, "0.00 fps");
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(app.Frame(), S_OK);
    // After 31 frames at 1/60 s each, about 0.5 s has passed, which is short of the roughly
    // one-second rebuild interval.
    EXPECT_STREQ(app.m_strFrameRateText, "0.00 fps"); // half a second: not rebuilt yet
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(app.Frame(), S_OK);
    // After 91 frames, about 1.5 s, one rebuild has happened. The tolerance of 8 allows for a
    // measuring window that does not line up with whole frames.
    EXPECT_NEAR(app.m_fFrameRate, 60.0f, 8.0f);
}

TEST_F(LoopTest, NothingIsDrawnWhileNoTimePassesAndFrameMoving) {
    start();
    // With zero seconds per frame, the clock stands still between frames, so a frame-moving
    // application draws nothing.
    app.secondsPerFrame = 0.0;
    ASSERT_EQ(app.Frame(), S_OK);
    EXPECT_EQ(app.renders, 0);
    // With frame moving off, Frame draws even though no time passed, and it still never calls the
    // update step.
    app.m_bFrameMoving = FALSE;
    ASSERT_EQ(app.Frame(), S_OK);
    EXPECT_EQ(app.renders, 1);
    EXPECT_EQ(app.updates, 0);
}

TEST_F(LoopTest, LostDeviceSkipsFramesUntilItIsResetInTheLoop) {
    start();
    ASSERT_EQ(app.Frame(), S_OK);
    // Empties the step log so that only the reset's steps are compared below.
    app.takeSteps();
    // The device reports lost for the next two checks, and Frame skips drawing on both.
    seams::InjectDeviceLoss(2);
    ASSERT_EQ(app.Frame(), S_OK);
    ASSERT_EQ(app.Frame(), S_OK);
    EXPECT_EQ(app.renders, 1);
    ASSERT_EQ(app.Frame(), S_OK); // not reset yet: this call resets and draws nothing
    EXPECT_EQ(app.renders, 1);
    const std::vector<std::string> expected = {"ReleaseDeviceResources", "LoadDeviceResources"};
    EXPECT_EQ(app.takeSteps(), expected);
    ASSERT_EQ(app.Frame(), S_OK);
    EXPECT_EQ(app.renders, 2);

    // Any other cooperative-level failure ends the loop with exit code 0.
    seams::InjectFailure("TestCooperativeLevel", 1, E_FAIL);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.count("FinalShutdown"), 1);
}

TEST_F(LoopTest, FailedFrameClosesTheWindow) {
    start();
    app.failures["UpdateFrame"] = E_FAIL;
    EXPECT_EQ(app.Run(), 0);
    // Zero renders shows the update step runs before drawing, and its failure stops the frame.
    EXPECT_EQ(app.renders, 0);
    EXPECT_FALSE(IsWindow(app.m_hWnd));
}

TEST_F(LoopTest, NestedPausesStopTheTimerOnceAndOnlyTheLastResumeRestartsIt) {
    start();
    app.SetPaused(TRUE);
    // The first pause stops the timer. The nested second pause and the second of virtual time
    // after it must not move it.
    const float stoppedAt = AppTimer(TimerCommand::AppTime);
    app.SetPaused(TRUE);
    seams::AdvanceVirtualClock(1.0);
    app.SetPaused(FALSE);
    // One resume out of two leaves the pause count above zero, so the application stays not ready
    // and the timer stays stopped.
    EXPECT_FALSE(app.m_bReady);
    EXPECT_FLOAT_EQ(AppTimer(TimerCommand::AppTime), stoppedAt);
    app.SetPaused(FALSE);
    EXPECT_TRUE(app.m_bReady);
    seams::AdvanceVirtualClock(0.25);
    // Only the last resume restarts the timer, so exactly the 0.25 s advanced after it is counted.
    EXPECT_FLOAT_EQ(AppTimer(TimerCommand::AppTime), stoppedAt + 0.25f);

    // An unpaired resume is ignored instead of leaving the application not ready.
    app.SetPaused(FALSE);
    EXPECT_EQ(app.m_nPauseCount, 0);
    EXPECT_TRUE(app.m_bReady);
    app.SetPaused(TRUE);
    EXPECT_FALSE(app.m_bReady);
    app.SetPaused(FALSE);
    EXPECT_TRUE(app.m_bReady);
}

TEST_F(LoopTest, WithFrameMovingOffPausesNeverTouchTheTimer) {
    start();
    app.m_bFrameMoving = FALSE;
    const float before = AppTimer(TimerCommand::AppTime);
    app.SetPaused(TRUE);
    seams::AdvanceVirtualClock(1.0);
    // With frame moving off, a pause leaves the timer running; all of the advanced second shows.
    EXPECT_FLOAT_EQ(AppTimer(TimerCommand::AppTime), before + 1.0f);
    app.SetPaused(FALSE);
    EXPECT_FLOAT_EQ(AppTimer(TimerCommand::AppTime), before + 1.0f);
}

TEST_F(LoopTest, AltEnterSwitchesThroughTheAcceleratorAndDoesNothingWhileMinimisedOrPaused) {
    start();
    // Minimised: the switch is ignored.
    send(WM_SIZE, SIZE_MINIMIZED);
    EXPECT_FALSE(app.m_bActive);
    app.takeSteps();
    // WM_COMMAND returns 0 whether or not the switch happened, so the windowed flag is what shows
    // it was ignored.
    EXPECT_EQ(send(WM_COMMAND, kToggleWindowedCommand), 0);
    EXPECT_TRUE(app.m_bWindowed);
    send(WM_SIZE, SIZE_RESTORED);
    EXPECT_TRUE(app.m_bActive);
    // Paused: ignored too.
    app.SetPaused(TRUE);
    EXPECT_EQ(send(WM_COMMAND, kToggleWindowedCommand), 0);
    EXPECT_TRUE(app.m_bWindowed);
    app.SetPaused(FALSE);
    // An empty step log means neither ignored switch reset the device.
    EXPECT_TRUE(app.takeSteps().empty());

    // Alt+Enter pressed on the window reaches the switch through the loop's accelerators.
    int presses = 0;
    const int before = app.count("LoadDeviceResources");
    EXPECT_EQ(app.Run([&] {
        if (presses < 2) {
            ++presses;
            // A key-down and key-up pair, both with the final flag set, reaches the toggle through
            // the loop's accelerators rather than a direct WM_COMMAND.
            seams::InjectKey(app.m_hWnd, 0x0D /* VK_RETURN */, true, true);
            seams::InjectKey(app.m_hWnd, 0x0D, false, true);
        } else {
            PostMessageA(app.m_hWnd, WM_CLOSE, 0, 0);
        }
    }),
              0);
    // Two presses go to full screen and back; each switch is one reset, and each reset loads the
    // resources once.
    EXPECT_EQ(app.count("LoadDeviceResources") - before, 2); // one reset each way
}

TEST_F(LoopTest, ResizeResetsOnlyWhenTheClientSizeChanged) {
    start();
    app.takeSteps();
    send(WM_ENTERSIZEMOVE);
    EXPECT_FALSE(app.m_bReady);
    send(WM_EXITSIZEMOVE);
    EXPECT_TRUE(app.m_bReady);
    // Entering and leaving the size-move loop with the size unchanged must not reset the device.
    EXPECT_TRUE(app.takeSteps().empty());

    send(WM_ENTERSIZEMOVE);
    RECT rc = app.m_rcWindow;
    SetWindowPos(app.m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left + 80,
                 rc.bottom - rc.top + 40, SWP_NOZORDER);
    send(WM_EXITSIZEMOVE);
    EXPECT_TRUE(app.m_bReady);
    const std::vector<std::string> expected = {"ReleaseDeviceResources", "LoadDeviceResources"};
    EXPECT_EQ(app.takeSteps(), expected);
    // 320 by 240 plus the 80 and 40 added to the window size: the client area grew by exactly the
    // window's growth.
    EXPECT_EQ(app.m_backBufferDesc.Width, 400u);
    EXPECT_EQ(app.m_backBufferDesc.Height, 280u);

    // A reset that fails shows its box and closes.
    seams::InjectFailure("Reset", 1, D3DERR_INVALIDCALL);
    send(WM_ENTERSIZEMOVE);
    SetWindowPos(app.m_hWnd, nullptr, rc.left, rc.top, 300, 300, SWP_NOZORDER);
    // The failed reset shows one message box and destroys the window before the send returns, and
    // the send still yields 0.
    EXPECT_EQ(send(WM_EXITSIZEMOVE), 0);
    auto boxes = seams::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, ExitText("Could not reset the Direct3D device."));
    EXPECT_FALSE(IsWindow(app.m_hWnd));
}

TEST_F(LoopTest, CloseArrivingTwiceShutsDownOnce) {
    start();
    EXPECT_EQ(send(WM_CLOSE), 0);
    EXPECT_EQ(send(WM_CLOSE), 0);
    EXPECT_EQ(app.count("FinalShutdown"), 1);
    EXPECT_EQ(app.count("DestroyDeviceResources"), 1);
    // The first close queued a quit request, so Run finds it and returns 0 without a window.
    EXPECT_EQ(app.Run(), 0); // the quit request is still queued
}

TEST_F(LoopTest, CloseCommandClosesTheWindow) {
    start();
    EXPECT_EQ(send(WM_COMMAND, kCloseCommand), 0);
    EXPECT_FALSE(IsWindow(app.m_hWnd));
}

TEST_F(LoopTest, FullScreenSwallowsSystemCommandsAndOwnsTheCursorAndHitTests) {
    start();
    MINMAXINFO info{};
    send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 100);
    EXPECT_EQ(info.ptMinTrackSize.y, 100);
    EXPECT_EQ(send(WM_POWERBROADCAST, PBT_APMQUERYSUSPEND), TRUE);
    EXPECT_EQ(send(WM_POWERBROADCAST, PBT_APMRESUMESUSPEND), TRUE);
    // In a window, system commands and cursor messages give what DefWindowProcA gives.
    EXPECT_EQ(send(WM_SYSCOMMAND, SC_MOVE), DefWindowProcA(app.m_hWnd, WM_SYSCOMMAND, SC_MOVE, 0));
    EXPECT_EQ(send(WM_SETCURSOR), DefWindowProcA(app.m_hWnd, WM_SETCURSOR, 0, 0));
    send(WM_ACTIVATEAPP, 1);
    EXPECT_TRUE(app.m_bLastActivateApp);

    ASSERT_EQ(send(WM_COMMAND, kToggleWindowedCommand), 0);
    ASSERT_FALSE(app.m_bWindowed);
    for (WPARAM command : {SC_SIZE, SC_MOVE, SC_MAXIMIZE, SC_KEYMENU, SC_MONITORPOWER})
        EXPECT_EQ(send(WM_SYSCOMMAND, command), 1);
    // Full screen reports every point as client area and answers WM_SETCURSOR itself.
    EXPECT_EQ(send(WM_NCHITTEST), HTCLIENT);
    EXPECT_EQ(send(WM_SETCURSOR), TRUE);
    send(WM_MOUSEMOVE);
    ASSERT_EQ(send(WM_COMMAND, kToggleWindowedCommand), 0);
    EXPECT_TRUE(app.m_bWindowed);
}

TEST_F(LoopTest, PaintWhileNotReadyInAWindowRendersAndPresents) {
    start();
    const unsigned presents = seams::PresentCount();
    // While ready, WM_PAINT leaves drawing to the loop. Only when not ready, as when paused here,
    // does it render and present once.
    send(WM_PAINT);
    EXPECT_EQ(app.renders, 0);
    app.SetPaused(TRUE);
    send(WM_PAINT);
    EXPECT_EQ(app.renders, 1);
    EXPECT_EQ(seams::PresentCount(), presents + 1);
    app.SetPaused(FALSE);
}

TEST_F(LoopTest, MinimisedApplicationWaitsForMessagesAndRunsNoFrames) {
    start();
    int step = 0;
    int rendersWhileMinimised = -1;
    BOOL activeWhileMinimised = TRUE;
    EXPECT_EQ(app.Run([&] {
        ++step;
        if (step == 1)
            seams::InjectMessage(app.m_hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
        else if (step == 2) {
            rendersWhileMinimised = app.renders;
            activeWhileMinimised = app.m_bActive;
            seams::InjectMessage(app.m_hWnd, WM_SIZE, SIZE_RESTORED, 0);
        } else if (step == 5)
            PostMessageA(app.m_hWnd, WM_CLOSE, 0, 0);
    }),
              0);
    EXPECT_EQ(rendersWhileMinimised, 0);
    EXPECT_FALSE(activeWhileMinimised);
    // No frames ran while minimised; after the restore, the callback's next two calls each saw one
    // render.
    EXPECT_EQ(app.renders, 2); // the two empty looks after the restore
    // The close posted on the fifth call ends the loop before a sixth call.
    EXPECT_EQ(step, 5);
}

// Nine seconds minimised (a pause taken and left meanwhile), then nine with the device lost and
// its frames skipped: neither lands on a frame.
TEST_F(LoopTest, TimeAwayIsNotTheProgramsTime) {
    start();
    float longestStep = 0.0f;
    app.onFrame = [&] { longestStep = std::max(longestStep, app.m_fElapsedTime); };
    ASSERT_EQ(app.Frame(), S_OK);
    const float before = app.m_fAppTime;
    send(WM_SIZE, SIZE_MINIMIZED);
    // The pause taken while minimised splits the nine away seconds. Neither half may reach the
    // next frame.
    app.SetPaused(TRUE);
    seams::AdvanceVirtualClock(4.5);
    app.SetPaused(FALSE);
    seams::AdvanceVirtualClock(4.5);
    send(WM_SIZE, SIZE_RESTORED);
    ASSERT_EQ(app.Frame(), S_OK);
    seams::InjectDeviceLoss(3);
    for (int frame = 0; frame < 4; ++frame) { // three lost, then the reset
        // Three lost frames with 3 s between each, then the reset with no time passing. None of
        // these four calls draws.
        ASSERT_EQ(app.AdvanceFrame(), S_OK);
        seams::AdvanceVirtualClock(frame < 3 ? 3.0 : 0.0);
    }
    ASSERT_EQ(app.Frame(), S_OK);
    // One render each from the three Frame calls. The four AdvanceFrame calls drew nothing.
    EXPECT_EQ(app.renders, 3);
    EXPECT_LT(longestStep, 0.5f);
    // The program's clock moved less than half a second, although 18 virtual seconds passed.
    EXPECT_LT(app.m_fAppTime - before, 0.5f);
}

} // namespace
