// The shader preamble on a real context: a shader written once, with no version line and no precision
// statements, compiles on whichever context the test runs on (GL 3.3 core, or GLES 3.0 in the
// "render.gles." pass), the sampler types of textures and shadow maps included.
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <string>

#include "gl_test_context.h"
#include "platform/render/gl/shader_preamble.h"

namespace hp {
namespace {

// SetUp loads the GL entry points for compiling through the window's loader and works out the
// dialect from the context's version string. compileProblem then puts that dialect's preamble in
// front of a shader body and returns an empty string or the compiler's log. The test passes it one
// vertex and one fragment body and expects an empty string for both; nothing is linked or drawn.
class ShaderPreambleOnContext : public ::testing::Test {
  protected:
    test::GlContext gl;

    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so compileProblem never runs
        // with null function pointers.
        ASSERT_NE(gl.window(), nullptr) << gl.error();
        auto load = gl.window()->glLoader();
        getString = reinterpret_cast<PFNGLGETSTRINGPROC>(load("glGetString"));
        createShader = reinterpret_cast<PFNGLCREATESHADERPROC>(load("glCreateShader"));
        shaderSource = reinterpret_cast<PFNGLSHADERSOURCEPROC>(load("glShaderSource"));
        compileShader = reinterpret_cast<PFNGLCOMPILESHADERPROC>(load("glCompileShader"));
        getShaderiv = reinterpret_cast<PFNGLGETSHADERIVPROC>(load("glGetShaderiv"));
        getShaderInfoLog = reinterpret_cast<PFNGLGETSHADERINFOLOGPROC>(load("glGetShaderInfoLog"));
        deleteShader = reinterpret_cast<PFNGLDELETESHADERPROC>(load("glDeleteShader"));
        ASSERT_TRUE(getString && createShader && shaderSource && compileShader && getShaderiv &&
                    getShaderInfoLog && deleteShader);
        const char* version = reinterpret_cast<const char*>(getString(GL_VERSION));
        ASSERT_NE(version, nullptr);
        dialect = gl::dialectOfVersion(version);
        // The dialect read from the context must agree with the kind that was asked for; otherwise
        // the run would pass while exercising the wrong preamble.
        ASSERT_EQ(dialect == GlDialect::Gles30, gl.gles()) << "the context is " << version;
    }

    // The compiler's log when the stage does not compile, empty when it does.
    std::string compileProblem(GLenum stage, const char* body) {
        GLuint s = createShader(stage);
        // The preamble comes first because GLSL accepts a #version line only ahead of all other
        // code.
        const char* parts[2] = {gl::shaderPreamble(dialect), body};
        shaderSource(s, 2, parts, nullptr);
        compileShader(s);
        GLint ok = 0;
        getShaderiv(s, GL_COMPILE_STATUS, &ok);
        // Zero-filled, so it is a valid string even if the driver writes nothing; a longer log is
        // cut to 2047 characters.
        char log[2048] = {};
        if (!ok) getShaderInfoLog(s, sizeof log, nullptr, log);
        deleteShader(s);
        // The prefix keeps a failure with an empty log from looking like success.
        return ok ? std::string() : std::string("did not compile: ") + log;
    }

    GlDialect dialect = GlDialect::Core33;
    PFNGLGETSTRINGPROC getString = nullptr;
    PFNGLCREATESHADERPROC createShader = nullptr;
    PFNGLSHADERSOURCEPROC shaderSource = nullptr;
    PFNGLCOMPILESHADERPROC compileShader = nullptr;
    PFNGLGETSHADERIVPROC getShaderiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC getShaderInfoLog = nullptr;
    PFNGLDELETESHADERPROC deleteShader = nullptr;
};

TEST_F(ShaderPreambleOnContext, OneSourceWithTexturesAndShadowMapsCompilesOnThisContext) {
    EXPECT_EQ(compileProblem(GL_VERTEX_SHADER, R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProjection;
uniform sampler2D uHeight;
out vec4 vShadowCoord;
void main() {
    float lift = textureLod(uHeight, aPosition.xz, 0.0).r;
    vShadowCoord = uLightViewProjection * vec4(aPosition + vec3(0.0, lift, 0.0), 1.0);
    gl_Position = vShadowCoord;
}
)"),
              "");
    // GLSL ES 3.00 gives fragment floats and the shadow, array and 3D samplers no default
    // precision, so on GLES this body compiles only if the preamble declares them.
    EXPECT_EQ(compileProblem(GL_FRAGMENT_SHADER, R"(
in vec4 vShadowCoord;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform sampler2DArray uLayers;
uniform sampler3D uVolume;
uniform samplerCube uSky;
out vec4 fragColor;
void main() {
    vec3 p = vShadowCoord.xyz / vShadowCoord.w * 0.5 + 0.5;
    float lit = texture(uShadowMap, p);
#if HP_GLES
    lit = min(lit, 1.0);
#endif
    fragColor = texture(uTexture, p.xy) * lit + texture(uLayers, p) * 0.0 + texture(uVolume, p) * 0.0 +
                texture(uSky, p) * 0.0;
}
)"),
              "");
}

}  // namespace
}  // namespace hp
