// Where the test application's window stands after the player's Alt+Enter round trips on a real
// X desktop: exactly where the user put it, as large as it was, maximised if it was, whatever
// window manager runs; and with none, full screen covers the display.
#include "../d3d_app_test_support.h"
#include "tests/desktop_user.h"

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr BYTE kReturnKey = 0x0D;

// One step of a scenario: what the user does, then what must come of it (waited for, 20 s at
// most, while the application runs).
struct Stage {
    std::string what;
    std::function<void()> act;
    std::function<bool()> done;
};

// Runs the stages in the application's frames; a stage whose result does not come fails, telling
// what `state` says.
void RunStages(TestApp &app, std::vector<Stage> stages, const std::function<std::string()> &state) {
    size_t next = 0;
    bool acted = false;
    Uint64 deadline = 0;
    app.onFrame = [&] {
        if (next == stages.size())
            return;
        if (!acted) {
            acted = true;
            deadline = SDL_GetTicks64() + 20000;
            if (stages[next].act)
                stages[next].act();
            return;
        }
        if (stages[next].done()) {
            ++next;
            acted = false;
            if (next == stages.size())
                PostMessageA(app.m_hWnd, WM_CLOSE, 0, 0);
        } else if (SDL_GetTicks64() > deadline) {
            ADD_FAILURE() << "did not come: " << stages[next].what << "; " << state();
            next = stages.size();
            PostMessageA(app.m_hWnd, WM_CLOSE, 0, 0);
        }
    };
    EXPECT_EQ(app.RunMessageLoop(), 0);
}

struct Place {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Place &) const = default;
};

std::string Show(const Place &p) {
    std::ostringstream out;
    out << p.x << "," << p.y << " " << p.w << "x" << p.h;
    return out.str();
}

// The client area as the X server has it.
Place ClientPlace(SDL_Window *sdl) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    Display *d = info.info.x11.display;
    Window child = 0, root = 0;
    int x = 0, y = 0, gx = 0, gy = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    XTranslateCoordinates(d, info.info.x11.window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    XGetGeometry(d, info.info.x11.window, &root, &gx, &gy, &w, &h, &border, &depth);
    return Place{x, y, int(w), int(h)};
}

// The client area as the program sees it.
Place SdlPlace(SDL_Window *sdl) {
    Place p;
    SDL_GetWindowPosition(sdl, &p.x, &p.y);
    SDL_GetWindowSize(sdl, &p.w, &p.h);
    return p;
}

// The user moves the client area to (x, y), and sizes it to `width` unless that is 0, as a pager
// or a window list does.
void UserMovesClientTo(SDL_Window *sdl, int x, int y, int width = 0) {
    const auto [d, window] = test_support::XWindowOf(sdl);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "_NET_MOVERESIZE_WINDOW", False);
    e.xclient.format = 32;
    // The size goes with it, unchanged: some window managers take a missing one for zero.
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    if (width > 0)
        w = width;
    e.xclient.data.l[0] = StaticGravity | (0xF << 8) | (2 << 12);
    e.xclient.data.l[1] = x;
    e.xclient.data.l[2] = y;
    e.xclient.data.l[3] = w;
    e.xclient.data.l[4] = h;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &e);
    XFlush(d);
}

class PlacementScenario : public ::testing::Test {
protected:
    void SetUp() override {
        seams::ResetAll();
        ASSERT_EQ(app.Startup(GetModuleHandleA(nullptr)), S_OK);
        sdl = win32::SdlWindowOf(app.m_hWnd);
        managed = test_support::XWindowOf(sdl).first != nullptr;
    }
    void TearDown() override {
        if (IsWindow(app.m_hWnd))
            SendMessageA(app.m_hWnd, WM_CLOSE, 0, 0);
        seams::ResetAll();
    }

    Stage AltEnter(bool toWindowed, std::function<bool()> placed) {
        return Stage{
            toWindowed ? "a window again" : "full screen",
            [this] {
                seams::InjectKey(app.m_hWnd, kReturnKey, true, true);
                seams::InjectKey(app.m_hWnd, kReturnKey, false, true);
            },
            [this, toWindowed, placed] { return bool(app.m_bWindowed) == toWindowed && placed(); }};
    }
    // Thirty frames later the window is still where it was found (`find`), or at `*at`.
    Stage Stays(Place *at, const std::string &what, bool find = true) {
        return Stage{what,
                     [this, at, find] {
                         if (find)
                             *at = ClientPlace(sdl);
                         framesThen = app.renders;
                     },
                     [this, at, what] {
                         if (app.renders < framesThen + 30)
                             return false;
                         EXPECT_EQ(Show(ClientPlace(sdl)), Show(*at)) << what;
                         EXPECT_EQ(Show(SdlPlace(sdl)), Show(*at)) << what;
                         return true;
                     }};
    }

    TestApp app;
    SDL_Window *sdl = nullptr;
    bool managed = false;
    int framesThen = 0;
};

TEST_F(PlacementScenario, AltEnterRoundTripsKeepWhereTheUserPutTheWindow) {
    if (!managed)
        GTEST_SKIP() << "no X desktop with a window manager";
    SDL_Rect work{};
    SDL_GetDisplayUsableBounds(0, &work);
    // Where the user puts the client area: somewhere in the middle, then with the frame flush
    // against the work area's top-left and bottom-right corners, then as wide as the work area.
    std::vector<std::function<Place()>> targets{
        [] {
            return Place{305, 324, 0, 0};
        },
        [&] {
            int top = 0, left = 0;
            SDL_GetWindowBordersSize(sdl, &top, &left, nullptr, nullptr);
            return Place{work.x + left, work.y + top, 0, 0};
        },
        [&] {
            int bottom = 0, right = 0, w = 0, h = 0;
            SDL_GetWindowBordersSize(sdl, nullptr, nullptr, &bottom, &right);
            SDL_GetWindowSize(sdl, &w, &h);
            return Place{work.x + work.w - right - w, work.y + work.h - bottom - h, 0, 0};
        },
        [&] {
            int top = 0, left = 0, right = 0;
            SDL_GetWindowBordersSize(sdl, &top, &left, nullptr, &right);
            return Place{work.x + left, work.y + top, work.w - left - right, 0};
        }};
    std::vector<Stage> stages;
    std::vector<Place> wanted(targets.size()), found(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        stages.push_back(Stage{"the user's move " + std::to_string(i),
                               [&, i] {
                                   wanted[i] = targets[i]();
                                   UserMovesClientTo(sdl, wanted[i].x, wanted[i].y, wanted[i].w);
                               },
                               [&, i] {
                                   const Place p = ClientPlace(sdl);
                                   return p.x == wanted[i].x && p.y == wanted[i].y &&
                                          (!wanted[i].w || p.w == wanted[i].w) &&
                                          SdlPlace(sdl) == p;
                               }});
        stages.push_back(Stays(&found[i], "after the user's move"));
        for (int trip = 0; trip < 3; ++trip) {
            stages.push_back(AltEnter(false, [] { return true; }));
            stages.push_back(AltEnter(true, [&, i] { return ClientPlace(sdl) == found[i]; }));
            stages.push_back(Stays(&found[i], "round trip " + std::to_string(trip), false));
        }
    }
    RunStages(app, std::move(stages),
              [this] { return "client area at " + Show(ClientPlace(sdl)); });
}

TEST_F(PlacementScenario, AMaximisedWindowStaysMaximisedAndGivesBackItsPlace) {
    if (!managed)
        GTEST_SKIP() << "no X desktop with a window manager";
    Place before, maximised;
    std::vector<Stage> stages{
        Stage{"the user's move", [&] { UserMovesClientTo(sdl, 305, 324); },
              [&] { return ClientPlace(sdl).x == 305 && ClientPlace(sdl).y == 324; }},
        Stays(&before, "after the user's move"),
        Stage{"maximised", [&] { SDL_MaximizeWindow(sdl); },
              [&] {
                  return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MAXIMIZED) &&
                         ClientPlace(sdl).w > before.w;
              }},
        Stays(&maximised, "maximised"),
        AltEnter(false, [] { return true; }),
        AltEnter(true,
                 [&] {
                     return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MAXIMIZED) &&
                            ClientPlace(sdl) == maximised;
                 }),
        Stage{"unmaximised to the user's place", [&] { SDL_RestoreWindow(sdl); },
              [&] {
                  return !(SDL_GetWindowFlags(sdl) & SDL_WINDOW_MAXIMIZED) &&
                         ClientPlace(sdl) == before;
              }},
    };
    RunStages(app, std::move(stages),
              [this] { return "client area at " + Show(ClientPlace(sdl)); });
}

TEST_F(PlacementScenario, WithNoWindowManagerFullScreenCoversTheDisplay) {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (managed || !driver || std::string(driver) != "x11")
        GTEST_SKIP() << "not a bare X server";
    SDL_Rect display{};
    SDL_GetDisplayBounds(0, &display);
    const Place screen{display.x, display.y, display.w, display.h};
    Place windowed;
    std::vector<Stage> stages{
        Stays(&windowed, "shown"),
        AltEnter(false, [&] { return ClientPlace(sdl) == screen; }),
        AltEnter(true, [&] { return ClientPlace(sdl) == windowed; }),
    };
    RunStages(app, std::move(stages),
              [this] { return "client area at " + Show(ClientPlace(sdl)); });
}

} // namespace
