// GLSL sources of the programs: the lit, fogged, shadowed, instanced scene shader, the depth-only shadow
// map shader and the screen-space UI shader. Written for GLSL 3.30 and GLSL ES 3.00 alike.
// Only the version header differs between desktop GL 3.3 core and GLES 3.
#pragma once

namespace hp::gl {

const char* sceneVertexShader();
const char* sceneFragmentShader();
const char* depthVertexShader();
const char* depthFragmentShader();
const char* uiVertexShader();
const char* uiFragmentShader();

}  // namespace hp::gl
