#include "platform/render/gl/shader_preamble.h"

namespace hp::gl {

const char* shaderPreamble(GlDialect dialect) {
    if (dialect == GlDialect::Core33) return "#version 330 core\n#define HP_GLES 0\n";
    // highp everywhere: GLES 3.0 requires it in both stages, and the game's world coordinates and fog
    // distances need it.
    return "#version 300 es\n"
           "#define HP_GLES 1\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler3D;\n"
           "precision highp samplerCube;\n"
           "precision highp sampler2DArray;\n"
           "precision highp sampler2DShadow;\n"
           "precision highp samplerCubeShadow;\n"
           "precision highp sampler2DArrayShadow;\n";
}

GlDialect dialectOfVersion(std::string_view glVersion) {
    return glVersion.substr(0, 9) == "OpenGL ES" ? GlDialect::Gles30 : GlDialect::Core33;
}

}  // namespace hp::gl
