// The game window (SDL2 inside): an OpenGL 3.3 core or GLES 3 context, full-screen toggling (F11),
// and the event pump that turns system events into plain InputEvents.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/input_event.h"

namespace hp {

struct WindowSettings {
    std::string title = "Hall Pass";
    int width = 1024;
    int height = 576;
    bool resizable = true;
    bool fullscreen = false;
    bool hidden = false;  // tests: a context without a visible window
    bool gles = false;    // ask for a GLES 3.0 context instead of GL 3.3 core
    bool vsync = true;
    std::string videoDriver;  // empty: SDL's choice; "offscreen" renders through EGL without a display
};

class Window {
  public:
    // nullptr with the reason in `error` when no window or context can be made.
    static std::unique_ptr<Window> create(const WindowSettings& settings, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Appends every pending event to `out`. F11 toggles full screen here (its key events still pass on).
    void pollEvents(std::vector<InputEvent>& out);
    void swapBuffers();
    // Makes this window's GL context the current one (after another window's context was used).
    void makeCurrent();

    Vec2 size() const;          // window size in screen coordinates
    Vec2 drawableSize() const;  // framebuffer size in pixels
    void setSize(int width, int height);
    bool fullscreen() const;
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen()); }
    void setRelativeMouseMode(bool on);  // pointer lock: hidden, only deltas
    bool relativeMouseMode() const;
    void setCursorVisible(bool visible);
    bool isGles() const;
    std::string videoDriver() const;

    // Entry-point loader for the GL device (SDL_GL_GetProcAddress).
    using ProcLoader = void* (*)(const char* name);
    ProcLoader glLoader() const;

  private:
    struct State;
    explicit Window(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The context kind asked for by the HALLPASS_GL environment variable: "es" (or "gles") asks for GLES 3.0,
// the API phones have; unset, empty or "core" asks for GL 3.3 core. Any other value asks for GL 3.3 core
// and says why in `problem`. The windowed game and the pixel tests read it the same way.
bool glesAskedByEnvironment(std::string* problem = nullptr);

// Opens an http or https address in the system browser; anything else is refused with a reason.
bool openUrl(std::string_view url, std::string* error = nullptr);
// True for addresses openUrl accepts ("http://" or "https://" followed by a host, no spaces or controls).
bool isBrowserAddress(std::string_view url);

}  // namespace hp
