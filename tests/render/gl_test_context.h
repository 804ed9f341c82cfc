// A real GL context for pixel tests, one per test: a hidden window on the X display (Xvfb under
// scripts/test), or SDL's offscreen EGL driver when no display is set. No context is a test failure,
// never a skip. HALLPASS_GL=es (the program's --gl=es) makes it a GLES 3.0 context, and the device then
// refuses any context that is not GLES; ctest runs every pixel test so a second time, as "render.gles.*".
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/gl_render_device.h"
#include "platform/render/image_io.h"
#include "platform/window/window.h"

namespace hp::test {

class GlContext {
  public:
    GlContext() {
        WindowSettings s;
        s.hidden = true;
        s.vsync = false;
        s.width = 160;
        s.height = 90;
        s.gles = glesAskedByEnvironment(&error_);
        gles_ = s.gles;
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') s.videoDriver = "offscreen";
        window_ = Window::create(s, &error_);
        if (!window_ && s.videoDriver.empty()) {
            std::string first = error_;
            s.videoDriver = "offscreen";
            window_ = Window::create(s, &error_);
            if (!window_) error_ = first + "; offscreen: " + error_;
        }
    }

    // A device on this context, or nullptr with the reason in `why`.
    std::unique_ptr<RenderDevice> device(std::string* why) {
        if (!window_) {
            *why = "no GL context could be created (" + error_ + "); pixel tests need Xvfb or EGL";
            return nullptr;
        }
        return createGlRenderDevice(window_->glLoader(), why, gles_ ? GlDialect::Gles30 : GlDialect::Core33);
    }

    Window* window() { return window_.get(); }
    bool gles() const { return gles_; }
    const std::string& error() const { return error_; }

  private:
    std::unique_ptr<Window> window_;
    std::string error_;
    bool gles_ = false;
};

// Channel values of a pixel compared with a colour in 0..1, within a few steps of 255.
inline ::testing::AssertionResult pixelNear(const PixelImage& img, int x, int y, Color c, int tolerance = 4) {
    PixelImage::Rgba p = img.at(x, y);
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    int want[3] = {byte(c.r), byte(c.g), byte(c.b)};
    int got[3] = {p.r, p.g, p.b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(want[i] - got[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is (" << got[0] << ", " << got[1] << ", " << got[2]
                   << "), expected (" << want[0] << ", " << want[1] << ", " << want[2] << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace hp::test
