// The window's event pump: synthetic SDL events come out as plain input events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "gl_test_context.h"

namespace hp {
namespace {

class WindowEvents : public ::testing::Test {
  protected:
    test::GlContext gl;  // first: it outlives the device and engine below
    Window* window = nullptr;
    // Emptied in SetUp, so the indices in the tests count from the first event a test pushes.
    std::vector<InputEvent> events;

    void SetUp() override {
        window = gl.window();
        ASSERT_NE(window, nullptr) << gl.error();
        window->pollEvents(events);  // drop whatever the system queued at start
        events.clear();
    }
    // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
    // number on error, so anything but 1 fails. The assertion leaves only this helper; the calling
    // test goes on.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        // Value-initialised so that fields left unset are zero. The scancode is one of them, so
        // the names expected below have to come from the key code in sym.
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        push(e);
    }
};

// Nine events go in and eight come out, in the order they were pushed; the missing one is the
// mouse click that SDL made from a touch.
TEST_F(WindowEvents, KeysMouseAndQuitBecomePlainEvents) {
    key(SDL_KEYDOWN, SDLK_w);
    // Held-down repeats are passed on with a flag instead of being dropped, so the receiver
    // decides what to do with them.
    key(SDL_KEYDOWN, SDLK_w, true);
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_SPACE);
    key(SDL_KEYDOWN, SDLK_LSHIFT);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 30;
    move.motion.y = 40;
    move.motion.xrel = 3;
    move.motion.yrel = -2;
    push(move);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_RIGHT;
    click.button.x = 5;
    click.button.y = 6;
    push(click);
    // Copied from the real click so that only the source id differs, which shows that the id alone
    // decides the drop.
    SDL_Event touchMouse = click;
    touchMouse.button.which = SDL_TOUCH_MOUSEID;  // a touch echoed as a mouse click: dropped
    push(touchMouse);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    window->pollEvents(events);
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].type, InputEvent::Type::KeyDown);
    // Names follow SDL_GetKeyName, which gives letters in upper case although SDLK_w is the
    // lower-case character.
    EXPECT_EQ(events[0].name, "W");
    EXPECT_FALSE(events[0].repeat);
    EXPECT_TRUE(events[1].repeat);
    EXPECT_EQ(events[2].type, InputEvent::Type::KeyUp);
    EXPECT_EQ(events[2].name, "Escape");
    EXPECT_EQ(events[3].name, "Space");
    EXPECT_EQ(events[4].name, "Left Shift");
    EXPECT_EQ(events[5].type, InputEvent::Type::MouseMove);
    EXPECT_EQ(events[5].position, (Vec2{30, 40}));
    EXPECT_EQ(events[5].delta, (Vec2{3, -2}));
    EXPECT_EQ(events[6].type, InputEvent::Type::MouseButtonDown);
    // SDL's own button number is passed through: left is 1, middle 2 and right 3.
    EXPECT_EQ(events[6].button, 3);
    EXPECT_EQ(events[7].type, InputEvent::Type::Quit);
}

TEST_F(WindowEvents, TouchesComeInWindowPixelsAndFocusChangesAreTold) {
    // SDL reports finger positions and movement as fractions of the window, so the pump has to
    // multiply them by its size. For a window of 160 by 90, the touch at 0.5, 0.25 lands at 80,
    // 22.5 and a dx of 0.1 becomes 16 pixels.
    Vec2 size = window->size();
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 7;
    down.tfinger.x = 0.5f;
    down.tfinger.y = 0.25f;
    push(down);
    // Copies keep the same finger id and position, so the three events read as one touch going
    // down, moving and lifting.
    SDL_Event moved = down;
    moved.type = SDL_FINGERMOTION;
    moved.tfinger.dx = 0.1f;
    push(moved);
    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    push(up);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(focus);
    // The same struct can be changed and pushed again because SDL_PushEvent copies the event into
    // the queue.
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(focus);
    window->pollEvents(events);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].type, InputEvent::Type::TouchDown);
    EXPECT_EQ(events[0].finger, 7);
    EXPECT_FLOAT_EQ(events[0].position.x, size.x * 0.5f);
    EXPECT_FLOAT_EQ(events[0].position.y, size.y * 0.25f);
    EXPECT_EQ(events[1].type, InputEvent::Type::TouchMove);
    EXPECT_FLOAT_EQ(events[1].delta.x, size.x * 0.1f);
    EXPECT_EQ(events[2].type, InputEvent::Type::TouchUp);
    EXPECT_EQ(events[3].type, InputEvent::Type::FocusLost);
    EXPECT_EQ(events[4].type, InputEvent::Type::FocusGained);
}

TEST_F(WindowEvents, ControllerButtonsAndAxesUseSdlNames) {
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    // No controller with this id has to be attached, since the test expects the id to come through
    // unchanged.
    button.cbutton.which = 3;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    push(button);
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.which = 3;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // The lowest value of a signed 16-bit axis, whose range is lopsided: -32768 to 32767. It has
    // to map to exactly -1, not slightly beyond it.
    axis.caxis.value = -32768;
    push(axis);
    window->pollEvents(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEvent::Type::ControllerButtonDown);
    // These are the strings SDL uses in its controller mappings, so bindings written with such
    // names match the events.
    EXPECT_EQ(events[0].name, "a");
    EXPECT_EQ(events[0].controller, 3);
    EXPECT_EQ(events[1].type, InputEvent::Type::ControllerAxis);
    EXPECT_EQ(events[1].name, "lefty");
    EXPECT_FLOAT_EQ(events[1].value, -1.0f);
}

TEST_F(WindowEvents, TheContextIsOfTheKindAskedForAndSizedAsAsked) {
    EXPECT_EQ(window->isGles(), gl.gles());
    EXPECT_NE(window->glLoader()("glDrawElementsInstanced"), nullptr);
    EXPECT_EQ(window->size(), (Vec2{160, 90}));
    EXPECT_FALSE(window->videoDriver().empty());
}

}  // namespace
}  // namespace hp

namespace hp {
namespace {

// The toggle happens inside pollEvents, while the key is still reported to the caller. The
// starting mode is read, not assumed, and put back at the end, which checks setFullscreen in the
// same go.
TEST_F(WindowEvents, F11TogglesFullScreenAndStillPassesTheKeyOn) {
    bool before = window->fullscreen();
    key(SDL_KEYDOWN, SDLK_F11);
    window->pollEvents(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "F11");
    EXPECT_NE(window->fullscreen(), before);
    window->setFullscreen(before);
    EXPECT_EQ(window->fullscreen(), before);
}

}  // namespace
}  // namespace hp
