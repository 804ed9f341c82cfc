// GLSL sources of the programs: the lit, fogged, shadowed, instanced scene shader, the depth-only shadow
// map shader, the camera's depth pre-pass and the screen-space UI shader. Written once for desktop GL 3.3
// core and GLES 3.0: the device adds the version line and precisions (shader_preamble.h), so these sources
// start with their declarations.
#pragma once

#include <string>

namespace hp::gl {

// The scene shaders' sizes, put after the preamble: lights of the whole view, point lights offered,
// and point lights per instance (fewer at low quality).
std::string sceneShaderDefines(int pointSlots);

const char* sceneVertexShader();
const char* sceneFragmentShader();
const char* depthVertexShader();
const char* prepassVertexShader();  // with depthFragmentShader()
const char* depthFragmentShader();
const char* uiVertexShader();
const char* uiFragmentShader();

}  // namespace hp::gl
