// A real GL context for pixel tests: a hidden window on the X display (Xvfb under scripts/test), or
// SDL's offscreen EGL driver when no display is set. No context is a test failure, never a skip.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/frame_renderer.h"
#include "platform/render/gl_render_device.h"
#include "platform/window/window.h"

namespace hp::test {

struct GlContext {
    std::unique_ptr<Window> window;
    std::string error;

    static std::unique_ptr<GlContext> open() {
        auto ctx = std::make_unique<GlContext>();
        WindowSettings s;
        s.hidden = true;
        s.vsync = false;
        s.width = 256;
        s.height = 144;
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') s.videoDriver = "offscreen";
        ctx->window = Window::create(s, &ctx->error);
        if (!ctx->window && s.videoDriver.empty()) {
            std::string first = ctx->error;
            s.videoDriver = "offscreen";
            ctx->window = Window::create(s, &ctx->error);
            if (!ctx->window) ctx->error = first + "; offscreen: " + ctx->error;
        }
        return ctx;
    }

    std::unique_ptr<FrameRenderer> makeRenderer(std::string* why) {
        if (!window) {
            *why = "no GL context: " + error;
            return nullptr;
        }
        auto device = createGlRenderDevice(window->glLoader(), why);
        if (!device) return nullptr;
        return std::make_unique<FrameRenderer>(std::move(device));
    }
};

}  // namespace hp::test
