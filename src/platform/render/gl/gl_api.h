// Our own table of OpenGL 3.3 core / GLES 3 entry points, filled through the window's loader.
// Private to the GL device: nothing outside src/platform/render/gl includes this.
#pragma once

#include <GL/glcorearb.h>

#include <string>

namespace hp::gl {

// name, return-less PFN type suffix
#define HP_GL_FUNCTIONS(X)                              \
    X(GETSTRING, GetString)                             \
    X(GETINTEGERV, GetIntegerv)                         \
    X(GETERROR, GetError)                               \
    X(VIEWPORT, Viewport)                               \
    X(SCISSOR, Scissor)                                 \
    X(ENABLE, Enable)                                   \
    X(DISABLE, Disable)                                 \
    X(CLEARCOLOR, ClearColor)                           \
    X(CLEAR, Clear)                                     \
    X(BLENDFUNCSEPARATE, BlendFuncSeparate)             \
    X(DEPTHMASK, DepthMask)                             \
    X(DEPTHFUNC, DepthFunc)                             \
    X(CULLFACE, CullFace)                               \
    X(FRONTFACE, FrontFace)                             \
    X(COLORMASK, ColorMask)                             \
    X(FINISH, Finish)                                   \
    X(GENVERTEXARRAYS, GenVertexArrays)                 \
    X(BINDVERTEXARRAY, BindVertexArray)                 \
    X(DELETEVERTEXARRAYS, DeleteVertexArrays)           \
    X(GENBUFFERS, GenBuffers)                           \
    X(BINDBUFFER, BindBuffer)                           \
    X(BUFFERDATA, BufferData)                           \
    X(BUFFERSUBDATA, BufferSubData)                     \
    X(DELETEBUFFERS, DeleteBuffers)                     \
    X(VERTEXATTRIBPOINTER, VertexAttribPointer)         \
    X(ENABLEVERTEXATTRIBARRAY, EnableVertexAttribArray) \
    X(VERTEXATTRIBDIVISOR, VertexAttribDivisor)         \
    X(CREATESHADER, CreateShader)                       \
    X(SHADERSOURCE, ShaderSource)                       \
    X(COMPILESHADER, CompileShader)                     \
    X(GETSHADERIV, GetShaderiv)                         \
    X(GETSHADERINFOLOG, GetShaderInfoLog)               \
    X(DELETESHADER, DeleteShader)                       \
    X(CREATEPROGRAM, CreateProgram)                     \
    X(ATTACHSHADER, AttachShader)                       \
    X(LINKPROGRAM, LinkProgram)                         \
    X(GETPROGRAMIV, GetProgramiv)                       \
    X(GETPROGRAMINFOLOG, GetProgramInfoLog)             \
    X(DELETEPROGRAM, DeleteProgram)                     \
    X(USEPROGRAM, UseProgram)                           \
    X(GETUNIFORMLOCATION, GetUniformLocation)           \
    X(UNIFORM1I, Uniform1i)                             \
    X(UNIFORM1F, Uniform1f)                             \
    X(UNIFORM2F, Uniform2f)                             \
    X(UNIFORM3FV, Uniform3fv)                           \
    X(UNIFORM4FV, Uniform4fv)                           \
    X(UNIFORMMATRIX4FV, UniformMatrix4fv)               \
    X(GENTEXTURES, GenTextures)                         \
    X(BINDTEXTURE, BindTexture)                         \
    X(TEXIMAGE2D, TexImage2D)                           \
    X(TEXPARAMETERI, TexParameteri)                     \
    X(DELETETEXTURES, DeleteTextures)                   \
    X(ACTIVETEXTURE, ActiveTexture)                     \
    X(PIXELSTOREI, PixelStorei)                         \
    X(GENFRAMEBUFFERS, GenFramebuffers)                 \
    X(BINDFRAMEBUFFER, BindFramebuffer)                 \
    X(FRAMEBUFFERTEXTURE2D, FramebufferTexture2D)       \
    X(FRAMEBUFFERRENDERBUFFER, FramebufferRenderbuffer) \
    X(CHECKFRAMEBUFFERSTATUS, CheckFramebufferStatus)   \
    X(DELETEFRAMEBUFFERS, DeleteFramebuffers)           \
    X(GENRENDERBUFFERS, GenRenderbuffers)               \
    X(BINDRENDERBUFFER, BindRenderbuffer)               \
    X(RENDERBUFFERSTORAGE, RenderbufferStorage)         \
    X(DELETERENDERBUFFERS, DeleteRenderbuffers)         \
    X(BLITFRAMEBUFFER, BlitFramebuffer)                 \
    X(READPIXELS, ReadPixels)                           \
    X(READBUFFER, ReadBuffer)                           \
    X(DRAWARRAYS, DrawArrays)                           \
    X(DRAWELEMENTSINSTANCED, DrawElementsInstanced)     \
    X(GENERATEMIPMAP, GenerateMipmap)                   \
    X(DRAWBUFFERS, DrawBuffers)                         \
    X(POLYGONOFFSET, PolygonOffset)

// The entry points as members without their `gl` prefix, so callers write `gl_.BindTexture(...)`.
// Every pointer is null until load() reaches it. When load() fails, the entries before the missing
// one are set and that one and the later ones stay null, so the table may be used only after
// load() returned true. It holds nothing but plain pointers and can be copied freely. The loader
// has to be called with the context current on platforms where entry points belong to a context.
struct Api {
// Expands one list entry into one member: X(GETSTRING, GetString) becomes `PFNGLGETSTRINGPROC
// GetString = nullptr`. The first argument must therefore spell the middle of the type name in
// glcorearb.h exactly, and the second the function's name without `gl`, since load() builds the
// looked-up name from it.
#define HP_GL_MEMBER(UPPER, Name) PFNGL##UPPER##PROC Name = nullptr;
    // The members and the lookups in load() come from this same list, so a function added there is
    // both declared and loaded without further edits. Every entry is required: one that either
    // desktop GL 3.3 or GLES 3.0 lacks can make load() fail on that dialect, even if it is seldom
    // called. The order of the list matters only for which missing name is reported first.
    HP_GL_FUNCTIONS(HP_GL_MEMBER)
#undef HP_GL_MEMBER

    using Loader = void* (*)(const char* name);
    // Fills every entry; false with the first missing name in `missing`.
    bool load(Loader loader, std::string* missing);
};

}  // namespace hp::gl
