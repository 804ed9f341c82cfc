// The first lines of every shader program. Shaders are written once, without a #version line, in the
// part of GLSL that 3.30 core (desktop) and GLSL ES 3.00 (phones) share; the device puts the preamble of
// the context it runs on in front of each stage. On GLES the preamble also sets default precisions, the
// sampler types included, so a shader never has to spell one out (GLSL ES gives sampler2DShadow and
// sampler3D no default precision at all). `HP_GLES` is 1 on GLES and 0 on desktop GL, for the rare
// line that must differ.
#pragma once

#include <string_view>

#include "platform/render/gl_render_device.h"

namespace hp::gl {

const char* shaderPreamble(GlDialect dialect);

// The dialect of a context from its GL_VERSION string: "OpenGL ES ..." is GLES, anything else desktop GL.
GlDialect dialectOfVersion(std::string_view glVersion);

}  // namespace hp::gl
