/*
 * Wraps SDL2 for the game: Window owns the SDL window, its GL context and the opened controllers
 * through State, and passes system events on as plain InputEvents. create starts the video system,
 * sets the GL attributes, makes the window and then the context, and a failure on the way is
 * undone by State's destructor. pollEvents drains SDL's queue and keeps the set of open
 * controllers up to date as it translates, while the size, full-screen and mouse-mode queries ask
 * SDL each time. Apart from the window stand the check of which GL kind the environment asks for
 * and the opening of web addresses.
 */
#include "platform/window/window.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <map>

namespace hp {

namespace {

struct ControllerCloser {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
};

// Sint16 reaches one further below zero than above, so each side has its own divisor: -32768 gives
// exactly -1, 32767 exactly 1, and -16384 gives -0.5. A single divisor of 32767 would let the low
// end pass -1.
float axisValue(Sint16 v) {
    return v < 0 ? static_cast<float>(v) / 32768.0f : static_cast<float>(v) / 32767.0f;
}

}  // namespace

struct Window::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles = false;
    // Keyed by the instance id that later button, axis and removal events carry.
    std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, ControllerCloser>> controllers;

    // The body undoes create in reverse order and copes with a half-built state, where window or
    // context is still null. Controllers are cleared by hand because members are destroyed only
    // after this body, when the controller subsystem would already be shut down.
    ~State() {
        controllers.clear();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        // The last SDL user also lets SDL free its process-wide state (D-Bus connection, hints).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
};

Window::Window(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is complete; the header only declares State, and unique_ptr needs the
// full type to delete it.
Window::~Window() = default;

std::unique_ptr<Window> Window::create(const WindowSettings& settings, std::string* error) {
    // SDL_GetError is read before the return unwinds create, so the cleanup in State's destructor
    // cannot replace the message.
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // SDL reads the driver hint while starting the video system, so it has to be set first.
    if (!settings.videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, settings.videoDriver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start the video system");
    // Made only after video has started: an earlier failure returns with no State, so its
    // destructor does not quit a subsystem that never came up.
    auto state = std::make_unique<State>();
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // optional: no controllers is fine
    state->gles = settings.gles;
    // SDL applies these attributes when the window and context are created, so they come before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        settings.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    state->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     settings.width, settings.height, flags);
    if (state->window == nullptr) return fail("cannot create the window");
    state->context = SDL_GL_CreateContext(state->window);
    if (state->context == nullptr)
        return fail(settings.gles ? "cannot create a GLES 3 context" : "cannot create a GL 3.3 core context");
    SDL_GL_MakeCurrent(state->window, state->context);
    // The swap interval belongs to the current context, hence after SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    return std::unique_ptr<Window>(new Window(std::move(state)));
}

void Window::pollEvents(std::vector<InputEvent>& out) {
    SDL_Event e;
    // A break inside the switch leads to the push_back below; a continue goes on to the next SDL
    // event and adds nothing to out.
    while (SDL_PollEvent(&e)) {
        InputEvent ev;
        switch (e.type) {
            case SDL_QUIT:
                ev.type = InputEvent::Type::Quit;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                ev.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
                ev.name = SDL_GetKeyName(e.key.keysym.sym);
                ev.repeat = e.key.repeat != 0;
                // Key repeats are left out, or holding F11 would flip the mode over and over.
                if (e.type == SDL_KEYDOWN && !ev.repeat && e.key.keysym.sym == SDLK_F11) toggleFullscreen();
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) continue;  // touches arrive as touch events
                ev.type = InputEvent::Type::MouseMove;
                ev.position = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
                ev.delta = {static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)};
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) continue;
                ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseButtonDown
                                                        : InputEvent::Type::MouseButtonUp;
                ev.button = e.button.button;
                ev.position = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                break;
            case SDL_MOUSEWHEEL:
                ev.type = InputEvent::Type::MouseWheel;
                ev.delta = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                ev.type = e.type == SDL_FINGERDOWN ? InputEvent::Type::TouchDown
                          : e.type == SDL_FINGERUP ? InputEvent::Type::TouchUp
                                                   : InputEvent::Type::TouchMove;
                // SDL gives finger positions and motion as fractions of the window, so they are
                // scaled by its size: x 0.25 in a window 1024 wide becomes 256.
                Vec2 s = size();
                ev.finger = static_cast<std::int64_t>(e.tfinger.fingerId);
                ev.position = {e.tfinger.x * s.x, e.tfinger.y * s.y};
                ev.delta = {e.tfinger.dx * s.x, e.tfinger.dy * s.y};
                break;
            }
            case SDL_CONTROLLERDEVICEADDED: {
                // Here cdevice.which is a device index; in the removed event it is an instance id.
                SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
                if (c == nullptr) continue;
                SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                // SDL counts opens, so if the same controller is announced again, reset closes the
                // earlier open and the map still holds exactly one.
                state_->controllers[id].reset(c);
                ev.type = InputEvent::Type::ControllerAdded;
                ev.controller = id;
                const char* name = SDL_GameControllerName(c);
                ev.name = name ? name : "controller";
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED:
                state_->controllers.erase(e.cdevice.which);
                ev.type = InputEvent::Type::ControllerRemoved;
                ev.controller = e.cdevice.which;
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                ev.type = e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::ControllerButtonDown
                                                             : InputEvent::Type::ControllerButtonUp;
                ev.controller = e.cbutton.which;
                const char* name = SDL_GameControllerGetStringForButton(
                    static_cast<SDL_GameControllerButton>(e.cbutton.button));
                ev.name = name ? name : "";
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                ev.type = InputEvent::Type::ControllerAxis;
                ev.controller = e.caxis.which;
                const char* name =
                    SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
                ev.name = name ? name : "";
                ev.value = axisValue(e.caxis.value);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    ev.type = InputEvent::Type::FocusGained;
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    ev.type = InputEvent::Type::FocusLost;
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    ev.type = InputEvent::Type::Resized;
                    ev.position = {static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)};
                } else
                    continue;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                ev.type = InputEvent::Type::FocusLost;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                ev.type = InputEvent::Type::FocusGained;
                break;
            default:
                continue;
        }
        out.push_back(std::move(ev));
    }
}

void Window::swapBuffers() {
    SDL_GL_SwapWindow(state_->window);
}

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(state_->window, state_->context);
}

Vec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(state_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Differs from size() on high-DPI displays, which the window opts into: 1024 across may be 2048
// framebuffer pixels at a scale of 2.
Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(state_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::setSize(int width, int height) {
    if (width > 0 && height > 0) SDL_SetWindowSize(state_->window, width, height);
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(state_->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) !=
           0;
}

void Window::setFullscreen(bool on) {
    SDL_SetWindowFullscreen(state_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::setRelativeMouseMode(bool on) {
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

bool Window::relativeMouseMode() const {
    return SDL_GetRelativeMouseMode() == SDL_TRUE;
}

void Window::setCursorVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool Window::isGles() const {
    return state_->gles;
}

std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

Window::ProcLoader Window::glLoader() const {
    return &SDL_GL_GetProcAddress;
}

bool glesAskedByEnvironment(std::string* problem) {
    const char* value = std::getenv("HALLPASS_GL");
    // The match is exact: "ES" in capitals falls through to the message and core. problem is
    // written only for such a value, so the caller's string is otherwise left as it was.
    std::string_view v = value ? value : "";
    if (v == "es" || v == "gles") return true;
    if (!v.empty() && v != "core" && problem)
        *problem = "HALLPASS_GL is \"" + std::string(v) + "\"; it takes \"es\" or \"core\" (using core)";
    return false;
}

bool isBrowserAddress(std::string_view url) {
    auto startsWith = [&](std::string_view p) {
        if (url.size() < p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    std::size_t hostStart = startsWith("https://") ? 8 : startsWith("http://") ? 7 : 0;
    if (hostStart == 0 || url.size() == hostStart) return false;
    if (url[hostStart] == '/' || url[hostStart] == ':') return false;
    // The unsigned cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be
    // negative there and count as at most 0x20.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '"' || c == '\\') return false;
    return true;
}

bool openUrl(std::string_view url, std::string* error) {
    if (!isBrowserAddress(url)) {
        if (error)
            *error = "refused to open \"" + std::string(url) + "\": only http and https addresses are opened";
        return false;
    }
    // A string_view need not end in a null, which SDL_OpenURL's C string requires.
    std::string u(url);
    if (SDL_OpenURL(u.c_str()) != 0) {
        if (error) *error = "cannot open " + u + ": " + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace hp
