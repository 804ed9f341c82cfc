// The OpenGL 3.3 core (or GLES 3) device. It needs a current context; entry points come through
// `loader` (the window's SDL_GL_GetProcAddress), so no GL header leaks out of this module.
#pragma once

#include <memory>
#include <string>

#include "platform/render/render_device.h"

namespace hp {

enum class GlDialect { Core33, Gles30 };

using GlProcLoader = void* (*)(const char* name);

// nullptr with the reason in `error` when the context lacks something the device needs.
std::unique_ptr<RenderDevice> createGlRenderDevice(GlProcLoader loader, std::string* error = nullptr,
                                                   GlDialect dialect = GlDialect::Core33);

}  // namespace hp
