// The shader preamble: which dialect a context's version string names.
#include "platform/render/gl/shader_preamble.h"

#include <gtest/gtest.h>

#include <string>

namespace hp {
namespace {

TEST(ShaderPreamble, TheContextKindComesFromItsVersionString) {
    struct Case {
        const char* version;
        GlDialect dialect;
    } cases[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", GlDialect::Core33},
        {"3.3 (Core Profile) Mesa 22.3.6", GlDialect::Core33},
        {"OpenGL ES 3.2 Mesa 22.3.6", GlDialect::Gles30},
        {"OpenGL ES 3.0 V@415.0 (GIT@663be55, I724753c5e3) (Date:02/26/20)", GlDialect::Gles30},
        {"OpenGL", GlDialect::Core33},  // shorter than the ES prefix
        {"", GlDialect::Core33},
    };
    for (const Case& c : cases) EXPECT_EQ(gl::dialectOfVersion(c.version), c.dialect) << c.version;
}

}  // namespace
}  // namespace hp
