// GLSL sources of the two programs: the lit, fogged, instanced scene shader and the screen-space UI shader.
// Only the version header differs between desktop GL 3.3 core and GLES 3.
#pragma once

namespace hp::gl {

const char* sceneVertexShader();
const char* sceneFragmentShader();
const char* uiVertexShader();
const char* uiFragmentShader();

}  // namespace hp::gl
