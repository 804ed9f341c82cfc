// The OpenGL 3.3 core (or GLES 3.0) device. It needs a current context; entry points come through
// `loader` (the window's SDL_GL_GetProcAddress), so no GL header leaks out of this module. The device
// reads the context's kind from GL_VERSION and compiles its shaders for it (gl/shader_preamble.h).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/render/render_device.h"

namespace hp {

enum class GlDialect { Core33, Gles30 };

using GlProcLoader = void* (*)(const char* name);

// nullptr with the reason in `error` when the context lacks something the device needs, or when
// `dialect` is given and the current context is of the other kind.
std::unique_ptr<RenderDevice> createGlRenderDevice(GlProcLoader loader, std::string* error = nullptr,
                                                   std::optional<GlDialect> dialect = std::nullopt);

}  // namespace hp
