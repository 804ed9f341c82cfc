// The OpenGL device. In this file, in order: program, mesh, texture and target bookkeeping; init()
// (shaders: the lit scene shader at two light counts, the shadow map's, the depth pre-pass's and the
// UI's; the primitive meshes and their instance attributes); textures and material textures; the
// shadow map; render targets; drawView() (shadow map, clear, the view's lights as uniforms, depth
// pre-pass, then the lit pass group by group); drawUi(); endFrame() (the screen's copy to the window);
// readPixels().
#include "platform/render/gl_render_device.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_shaders.h"
#include "platform/render/gl/shader_preamble.h"
#include "platform/render/lamp_reach.h"
#include "platform/render/light_picker.h"
#include "platform/render/mesh_builder.h"

namespace hp {

namespace {

// A linked program with its uniform locations remembered by name. `id` is 0 until compile() has
// created the program.
struct Program {
    GLuint id = 0;
    // The transparent comparison lets find() take a plain C string, so a lookup that hits builds
    // no std::string.
    std::map<std::string, GLint, std::less<>> uniforms;
    GLint uniform(const gl::Api& gl, const char* name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        GLint loc = gl.GetUniformLocation(id, name);
        // A name the program does not have gives -1, and that is remembered too. GL ignores writes
        // to location -1, so a uniform the driver dropped as unused does no harm.
        uniforms.emplace(name, loc);
        return loc;
    }
};

// One primitive shape on the GPU. The vertex array remembers the index buffer and attribute
// layout; the indices are 16 bits wide, which is why the draws pass GL_UNSIGNED_SHORT.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
};

// What is kept for each GL texture. The name itself is the value of the TextureId, so it is not
// repeated here; `srgb` sets the lit shader's uTextureSrgb flag when the texture is drawn.
struct Texture {
    int width = 0, height = 0;
    bool srgb = false;
};

// The depth map of the shadow-casting light (remade when its size changes).
struct ShadowMap {
    // Here `depth` is a texture, because the lit pass samples it; in Target it is a renderbuffer.
    GLuint fbo = 0, depth = 0;
    int size = 0;
};

// An off-screen surface. Its colour texture is also entered in textures_, so it can be drawn with
// like any other texture. An `fbo` of 0 means the target does not exist, and the drawing and
// reading methods then do nothing.
struct Target {
    GLuint fbo = 0, depth = 0;
    TextureId color;
    int width = 0, height = 0;
};

// Draws prepared views and UI meshes with OpenGL. The context must be current for the calls that
// reach GL, including the destructor, and init() must have succeeded before anything else is used.
// Within a frame, beginFrame() picks the target, drawView() and drawUi() draw into it in call
// order, and endFrame() copies the result to the window if the frame was for the screen. The draws
// of all passes share one instance buffer, so each pass uploads its instances before binding them.
class GlRenderDevice final : public RenderDevice {
  public:
    GlRenderDevice(const gl::Api& api, std::optional<GlDialect> dialect) : gl_(api), asked_(dialect) {}
    ~GlRenderDevice() override;

    bool init(std::string* error);

    std::string name() const override { return renderer_; }
    bool producesPixels() const override { return true; }

    TextureId createTexture(int width, int height, std::span<const std::uint8_t> rgba, bool smooth) override;
    TextureId createMaterialTexture(int width, int height, std::span<const std::uint8_t> rgba) override;
    void destroyTexture(TextureId texture) override;
    std::optional<Vec2> textureSize(TextureId texture) const override;

    RenderTargetId createRenderTarget(int width, int height) override;
    void destroyRenderTarget(RenderTargetId target) override;
    TextureId renderTargetTexture(RenderTargetId target) const override;

    void beginFrame(const FrameTarget& target) override;
    void drawView(const PreparedView& view) override;
    void drawUi(const UiMesh& mesh) override;
    void endFrame() override;

    std::optional<PixelImage> readPixels(RenderTargetId target) override;
    int drawCalls() const override { return drawCalls_; }

  private:
    bool compile(Program& program, const char* vs, const char* fs, std::string* error,
                 const std::string& defines = {});
    bool makeTarget(Target& t, int width, int height);
    void freeTarget(Target& t);
    const Target* targetFor(RenderTargetId id) const;
    void bindInstances(std::size_t firstInstance);
    void uploadInstances(std::span<const InstanceData> instances);
    TextureId upload(int width, int height, std::span<const std::uint8_t> rgba, GLint internalFormat);
    bool ensureShadowMap(int size);
    void drawShadowMap(const PreparedShadow& shadow);
    // Opaque items' depth only, before the lit pass: each pixel is then shaded once, by what is in front.
    void drawDepthPrepass(const PreparedView& prepared);

    gl::Api gl_;
    // Empty accepts whichever dialect the context turns out to have.
    std::optional<GlDialect> asked_;
    GlDialect dialect_ = GlDialect::Core33;
    std::string renderer_ = "opengl";
    // The lit scene shader with kLightsPerInstance point lights per instance, and the low quality one
    // with fewer.
    Program scene_, sceneLow_, ui_, depth_, prepass_;
    ShadowMap shadow_;
    GLuint noShadow_ = 0;  // 1 x 1 depth texture bound while a pass has no shadow map
    std::array<GpuMesh, kMeshKindCount> meshes_{};
    GLuint instanceBuffer_ = 0;
    // Counted in bytes, not instances; the buffer grows but does not shrink.
    std::size_t instanceCapacity_ = 0;
    GLuint uiVao_ = 0, uiBuffer_ = 0;
    std::size_t uiCapacity_ = 0;
    // A single white texel, bound when a group or batch names no texture or one that is no longer
    // known, so that textured and plain items can use the same shader.
    TextureId white_;
    std::map<TextureId, Texture> textures_;
    std::map<RenderTargetId, Target> targets_;
    // Starts at 1 because id 0 stands for the screen.
    std::uint32_t nextTarget_ = 1;
    // Frames for the screen are drawn here and copied to the window in endFrame(), so readPixels()
    // can read the picture without touching the window's own buffers.
    Target screen_;
    FrameTarget frame_;
    int drawCalls_ = 0;
};

// Each stage goes to GL as three strings that it joins: the dialect's preamble, the defines, then
// the body. This is how init() builds scene_ and sceneLow_ from the same source with different
// light counts. On failure the driver's log, cut to 2047 characters, ends up in `error`.
bool GlRenderDevice::compile(Program& program, const char* vs, const char* fs, std::string* error,
                             const std::string& defines) {
    const char* header = gl::shaderPreamble(dialect_);
    auto stage = [&](GLenum type, const char* body) -> GLuint {
        GLuint s = gl_.CreateShader(type);
        const char* parts[3] = {header, defines.c_str(), body};
        gl_.ShaderSource(s, 3, parts, nullptr);
        gl_.CompileShader(s);
        GLint ok = 0;
        gl_.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl_.GetShaderInfoLog(s, sizeof log, nullptr, log);
            if (error) *error = std::string("shader compile failed: ") + log;
            gl_.DeleteShader(s);
            return 0;
        }
        return s;
    };
    GLuint v = stage(GL_VERTEX_SHADER, vs);
    if (!v) return false;
    GLuint f = stage(GL_FRAGMENT_SHADER, fs);
    if (!f) {
        gl_.DeleteShader(v);
        return false;
    }
    program.id = gl_.CreateProgram();
    gl_.AttachShader(program.id, v);
    gl_.AttachShader(program.id, f);
    gl_.LinkProgram(program.id);
    // This only marks the shaders: GL keeps them as long as they are attached, so they go away
    // together with the program.
    gl_.DeleteShader(v);
    gl_.DeleteShader(f);
    GLint ok = 0;
    gl_.GetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl_.GetProgramInfoLog(program.id, sizeof log, nullptr, log);
        if (error) *error = std::string("shader link failed: ") + log;
        // The id stays set after a failed link, and the destructor deletes the program by it.
        return false;
    }
    return true;
}

bool GlRenderDevice::init(std::string* error) {
    const char* version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
    if (version == nullptr) {
        if (error) *error = "no current OpenGL context";
        return false;
    }
    renderer_ = std::string("opengl ") + version + (renderer ? std::string(" / ") + renderer : std::string());
    // Must be known before the first compile(), which chooses the preamble by it.
    dialect_ = gl::dialectOfVersion(version);
    if (asked_ && *asked_ != dialect_) {
        if (error)
            *error = std::string("the context is ") + version + ", not the " +
                     (*asked_ == GlDialect::Gles30 ? "GLES 3.0" : "GL 3.3 core") + " context asked for";
        return false;
    }
    if (!compile(scene_, gl::sceneVertexShader(), gl::sceneFragmentShader(), error,
                 gl::sceneShaderDefines(kLightsPerInstance)))
        return false;
    if (!compile(sceneLow_, gl::sceneVertexShader(), gl::sceneFragmentShader(), error,
                 gl::sceneShaderDefines(kLowQualityLightsPerInstance)))
        return false;
    if (!compile(ui_, gl::uiVertexShader(), gl::uiFragmentShader(), error)) return false;
    if (!compile(depth_, gl::depthVertexShader(), gl::depthFragmentShader(), error)) return false;
    if (!compile(prepass_, gl::prepassVertexShader(), gl::depthFragmentShader(), error)) return false;

    // One buffer serves the instances of all meshes, so it is created before the loop that builds
    // their vertex arrays.
    gl_.GenBuffers(1, &instanceBuffer_);
    for (int k = 0; k < kMeshKindCount; ++k) {
        MeshData data = buildMesh(static_cast<MeshKind>(k));
        GpuMesh& m = meshes_[k];
        gl_.GenVertexArrays(1, &m.vao);
        gl_.BindVertexArray(m.vao);
        gl_.GenBuffers(1, &m.vbo);
        gl_.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                       data.vertices.data(), GL_STATIC_DRAW);
        gl_.GenBuffers(1, &m.ebo);
        // The index buffer binding is part of the vertex array, so it must be made while `m.vao`
        // is bound; draws then only need to bind the vertex array.
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                       data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        const GLsizei stride = sizeof(MeshVertex);
        gl_.EnableVertexAttribArray(0);
        gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        gl_.EnableVertexAttribArray(1);
        gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        gl_.EnableVertexAttribArray(2);
        gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Attributes 3 to 11 advance once per instance instead of once per vertex: 3 to 6 are the
        // model matrix, 7 colour, 8 emission, 9 surface, 10 lights and 11 light weights. Their
        // pointers are left out here because bindInstances() sets them before each draw.
        for (GLuint a = 3; a <= 11; ++a) {
            gl_.EnableVertexAttribArray(a);
            gl_.VertexAttribDivisor(a, 1);
        }
    }
    gl_.GenVertexArrays(1, &uiVao_);
    gl_.BindVertexArray(uiVao_);
    gl_.GenBuffers(1, &uiBuffer_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    // These pointers stay tied to uiBuffer_ by name. drawUi() gives the buffer new storage but
    // keeps the name, so it need not set them again.
    const GLsizei uiStride = sizeof(UiVertex);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride,
                            reinterpret_cast<void*>(offsetof(UiVertex, x)));
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride,
                            reinterpret_cast<void*>(offsetof(UiVertex, u)));
    gl_.EnableVertexAttribArray(2);
    // Normalised bytes: 255 reaches the shader as 1.0.
    gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, uiStride,
                            reinterpret_cast<void*>(offsetof(UiVertex, r)));
    gl_.BindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = createTexture(1, 1, white, false);
    gl_.GenTextures(1, &noShadow_);
    gl_.BindTexture(GL_TEXTURE_2D, noShadow_);
    // With all bits set the texel reads as depth 1.0, the far end of the range.
    const GLuint far = 0xffffffffu;
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                   &far);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A shadow sampler needs a texture with comparison switched on; reading one without it gives
    // undefined results.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // GL holds on to an error until it is asked for, so this one check covers the whole setup
    // above.
    GLenum err = gl_.GetError();
    if (err != GL_NO_ERROR) {
        if (error) *error = "OpenGL error " + std::to_string(err) + " while setting up the device";
        return false;
    }
    return true;
}

// Also clears up after an init() that stopped half way: names never created are still 0, and those
// are either tested for or ignored by GL's delete calls.
GlRenderDevice::~GlRenderDevice() {
    if (shadow_.fbo) gl_.DeleteFramebuffers(1, &shadow_.fbo);
    if (shadow_.depth) gl_.DeleteTextures(1, &shadow_.depth);
    if (depth_.id) gl_.DeleteProgram(depth_.id);
    if (prepass_.id) gl_.DeleteProgram(prepass_.id);
    if (noShadow_) gl_.DeleteTextures(1, &noShadow_);
    // Targets go before the texture loop because freeTarget() takes their colour textures out of
    // textures_; the other way round those names would be deleted twice.
    for (auto& [id, t] : targets_) freeTarget(t);
    freeTarget(screen_);
    for (auto& [id, t] : textures_) {
        GLuint name = id.value;
        gl_.DeleteTextures(1, &name);
    }
    for (GpuMesh& m : meshes_) {
        gl_.DeleteBuffers(1, &m.vbo);
        gl_.DeleteBuffers(1, &m.ebo);
        gl_.DeleteVertexArrays(1, &m.vao);
    }
    gl_.DeleteBuffers(1, &instanceBuffer_);
    gl_.DeleteBuffers(1, &uiBuffer_);
    gl_.DeleteVertexArrays(1, &uiVao_);
    if (scene_.id) gl_.DeleteProgram(scene_.id);
    if (sceneLow_.id) gl_.DeleteProgram(sceneLow_.id);
    if (ui_.id) gl_.DeleteProgram(ui_.id);
}

// Creates a texture with its first level filled and records it in textures_. It returns with the
// texture still bound, and both callers rely on that when they set filters or build mipmaps. A
// size of zero or less gives id 0. When `rgba` is shorter than the image, as with the empty span
// makeTarget() passes, the storage is allocated but its contents are undefined.
TextureId GlRenderDevice::upload(int width, int height, std::span<const std::uint8_t> rgba,
                                 GLint internalFormat) {
    if (width <= 0 || height <= 0) return {};
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped;
    if (rgba.size() >= row * height) {
        // Rows arrive from the top; GL keeps them from the bottom.
        flipped.resize(row * height);
        for (int y = 0; y < height; ++y) std::memcpy(&flipped[row * (height - 1 - y)], &rgba[row * y], row);
    }
    GLuint name = 0;
    gl_.GenTextures(1, &name);
    gl_.BindTexture(GL_TEXTURE_2D, name);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   flipped.empty() ? nullptr : flipped.data());
    textures_[TextureId{name}] = {width, height, internalFormat == GL_SRGB8_ALPHA8};
    return TextureId{name};
}

TextureId GlRenderDevice::createTexture(int width, int height, std::span<const std::uint8_t> rgba,
                                        bool smooth) {
    TextureId name = upload(width, height, rgba, GL_RGBA8);
    if (!name) return {};
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // GL's default minifying filter expects mipmaps. Only level 0 exists here, so without this the
    // texture would be incomplete and could not be sampled.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

TextureId GlRenderDevice::createMaterialTexture(int width, int height, std::span<const std::uint8_t> rgba) {
    // sRGB storage makes the mipmaps and the filtering average light, not encoded values.
    TextureId name = upload(width, height, rgba, GL_SRGB8_ALPHA8);
    if (!name) return {};
    gl_.GenerateMipmap(GL_TEXTURE_2D);
    // One mip level per sample: half the texel reads of trilinear, which software drivers feel.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return name;
}

// Makes sure a depth map of this size exists, keeping the present one when the size matches. After
// a failure shadow_ is back to zeros, so the next call tries again, and drawView() goes on without
// a shadow for that view.
bool GlRenderDevice::ensureShadowMap(int size) {
    if (shadow_.fbo != 0 && shadow_.size == size) return true;
    if (shadow_.fbo) gl_.DeleteFramebuffers(1, &shadow_.fbo);
    if (shadow_.depth) gl_.DeleteTextures(1, &shadow_.depth);
    shadow_ = ShadowMap{};
    gl_.GenTextures(1, &shadow_.depth);
    gl_.BindTexture(GL_TEXTURE_2D, shadow_.depth);
    // 24-bit depth as unsigned ints: the format both GL 3.3 and GLES 3.0 take for a depth texture.
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                   nullptr);
    // With comparison on, linear filtering lets GL blend the results of neighbouring depth tests,
    // which softens the shadow's edge.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl_.GenFramebuffers(1, &shadow_.fbo);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_.depth, 0);
    // The framebuffer has no colour attachment, so colour drawing and reading are turned off; GL
    // 3.3 may otherwise report it as incomplete.
    const GLenum none = GL_NONE;
    gl_.DrawBuffers(1, &none);
    gl_.ReadBuffer(GL_NONE);
    bool ok = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        gl_.DeleteFramebuffers(1, &shadow_.fbo);
        gl_.DeleteTextures(1, &shadow_.depth);
        shadow_ = ShadowMap{};
        return false;
    }
    shadow_.size = size;
    return true;
}

// Renders the casters' depth as seen from the light. It leaves its own framebuffer and viewport
// set, so drawView() calls it before binding the view's. ensureShadowMap() must have succeeded
// first.
void GlRenderDevice::drawShadowMap(const PreparedShadow& shadow) {
    gl_.BindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
    gl_.Viewport(0, 0, shadow_.size, shadow_.size);
    gl_.DepthMask(GL_TRUE);
    // The clear comes before the test for groups: with no casters the map must still lose the
    // depths of the previous view, or old shadows would stay. It also obeys the depth mask, hence
    // the line above.
    gl_.Clear(GL_DEPTH_BUFFER_BIT);
    if (shadow.groups.empty()) return;
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.Disable(GL_BLEND);
    // Back faces into the map: lit faces then never compare against themselves (no acne).
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(GL_FRONT);
    gl_.FrontFace(GL_CW);
    gl_.Enable(GL_POLYGON_OFFSET_FILL);
    // Moves the stored depths a little further from the light, partly by the face's slope and
    // partly by a constant.
    gl_.PolygonOffset(1.0f, 2.0f);
    gl_.UseProgram(depth_.id);
    gl_.UniformMatrix4fv(depth_.uniform(gl_, "uLightClip"), 1, GL_FALSE, shadow.lightClip.m);
    // Fills the shared instance buffer with casters; drawView() uploads its own instances over
    // them afterwards.
    uploadInstances(shadow.instances);
    for (const InstanceGroup& g : shadow.groups) {
        const GpuMesh& mesh = meshes_[static_cast<int>(g.mesh)];
        gl_.BindVertexArray(mesh.vao);
        bindInstances(static_cast<std::size_t>(g.first));
        gl_.DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, g.count);
        ++drawCalls_;
    }
    gl_.BindVertexArray(0);
    gl_.Disable(GL_POLYGON_OFFSET_FILL);
    gl_.CullFace(GL_BACK);
}

// Unknown ids are ignored, and so is white_, which the draws fall back on.
void GlRenderDevice::destroyTexture(TextureId texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end() || texture == white_) return;
    GLuint name = texture.value;
    gl_.DeleteTextures(1, &name);
    textures_.erase(it);
}

std::optional<Vec2> GlRenderDevice::textureSize(TextureId texture) const {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return std::nullopt;
    return Vec2{static_cast<float>(it->second.width), static_cast<float>(it->second.height)};
}

// Builds the colour texture, a combined depth and stencil renderbuffer and the framebuffer that
// joins them. If GL finds the result incomplete, everything is released and `t` is back to zeros.
// Framebuffer 0 is bound on return, so callers have to bind the one they want.
bool GlRenderDevice::makeTarget(Target& t, int width, int height) {
    t.width = width;
    t.height = height;
    t.color = createTexture(width, height, {}, true);
    gl_.GenRenderbuffers(1, &t.depth);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl_.GenFramebuffers(1, &t.fbo);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color.value, 0);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    bool ok = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) freeTarget(t);
    return ok;
}

// Releases whatever parts exist and takes the colour texture out of textures_. Resetting `t` at
// the end makes a second call do nothing.
void GlRenderDevice::freeTarget(Target& t) {
    if (t.fbo) gl_.DeleteFramebuffers(1, &t.fbo);
    if (t.depth) gl_.DeleteRenderbuffers(1, &t.depth);
    if (t.color) {
        GLuint name = t.color.value;
        gl_.DeleteTextures(1, &name);
        textures_.erase(t.color);
    }
    t = Target{};
}

// Sizes outside 1 to 16384, or a target GL cannot complete, give id 0.
RenderTargetId GlRenderDevice::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return {};
    Target t;
    if (!makeTarget(t, width, height)) return {};
    RenderTargetId id{nextTarget_++};
    targets_[id] = t;
    return id;
}

void GlRenderDevice::destroyRenderTarget(RenderTargetId target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    freeTarget(it->second);
    targets_.erase(it);
}

TextureId GlRenderDevice::renderTargetTexture(RenderTargetId target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? TextureId{} : it->second.color;
}

// Id 0 is the screen's target and an unknown id gives nullptr. Callers also test `fbo`, since
// screen_ exists as an object even before its GL parts have been made.
const Target* GlRenderDevice::targetFor(RenderTargetId id) const {
    if (!id) return &screen_;
    auto it = targets_.find(id);
    return it == targets_.end() ? nullptr : &it->second;
}

// Only records the target; nothing is cleared, so the old picture stays until a view clears it.
// The screen's target is remade when the size changes, while a frame into a render target leaves
// it alone. If making it fails, its size is back to 0 x 0 and the next screen frame tries again.
void GlRenderDevice::beginFrame(const FrameTarget& target) {
    frame_ = target;
    drawCalls_ = 0;
    if (!target.target && (screen_.width != target.width || screen_.height != target.height)) {
        freeTarget(screen_);
        makeTarget(screen_, target.width, target.height);
    }
}

// Points attributes 3 to 11 of the bound vertex array at the group's first instance. GL 3.3 and
// GLES 3.0 have no draw call that takes a starting instance, so the start goes into the pointers:
// a group with `first` 10 reads from 10 * sizeof(InstanceData) bytes on. The mesh's vertex array
// must be bound before the call, because that is where the pointers are stored.
void GlRenderDevice::bindInstances(std::size_t firstInstance) {
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei stride = sizeof(InstanceData);
    const std::size_t base = firstInstance * sizeof(InstanceData);
    // A 4 x 4 matrix takes four attribute slots of four floats, here at byte offsets 0, 16, 32 and
    // 48 within `model`.
    for (GLuint c = 0; c < 4; ++c)
        gl_.VertexAttribPointer(
            3 + c, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * 4 * sizeof(float)));
    gl_.VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    gl_.VertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(InstanceData, emission)));
    gl_.VertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(InstanceData, surface)));
    gl_.VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(InstanceData, lights)));
    gl_.VertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(InstanceData, lightWeights)));
}

// Replaces the whole contents of the shared instance buffer. Storage at least doubles when it has
// to grow: with 1000 bytes, a need of 1200 makes it 2000 and a need of 5000 makes it 5000.
void GlRenderDevice::uploadInstances(std::span<const InstanceData> instances) {
    const std::size_t bytes = instances.size() * sizeof(InstanceData);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // Orphan last pass's storage so the driver need not wait for it.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

// Draws one camera pass in a fixed order. The shadow map comes first because it changes
// framebuffer and viewport; then the view's rectangle is cleared, the camera, lights and fog are
// sent as uniforms, the instances are uploaded, and the depth pre-pass and the lit pass draw from
// that one upload. A view without groups still clears. A missing view or target skips the pass
// altogether.
void GlRenderDevice::drawView(const PreparedView& prepared) {
    if (prepared.view == nullptr) return;
    const RenderView& view = *prepared.view;
    // The view's own target takes precedence over the frame's.
    const Target* target = targetFor(view.target ? view.target : frame_.target);
    if (target == nullptr || target->fbo == 0) return;
    const PreparedShadow* shadow = prepared.shadow;
    // When the map cannot be made the pass is still drawn, only without shadows.
    if (shadow != nullptr && (prepared.groups.empty() || !ensureShadowMap(shadow->mapSize))) shadow = nullptr;
    if (shadow != nullptr) drawShadowMap(*shadow);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, target->fbo);
    // The viewport is given in fractions of the target, measured from the bottom left as GL does:
    // x 0.5 and width 0.5 on a target 1024 wide give 512 and 512.
    const GLint vx = static_cast<GLint>(std::lround(view.viewport.x * target->width));
    const GLint vy = static_cast<GLint>(std::lround(view.viewport.y * target->height));
    const GLsizei vw = static_cast<GLsizei>(std::lround(view.viewport.width * target->width));
    const GLsizei vh = static_cast<GLsizei>(std::lround(view.viewport.height * target->height));
    gl_.Viewport(vx, vy, vw, vh);
    // glClear ignores the viewport but obeys the scissor, so without it a view covering part of
    // the target would wipe the others.
    gl_.Enable(GL_SCISSOR_TEST);
    gl_.Scissor(vx, vy, vw, vh);
    GLbitfield clear = 0;
    // Clearing also obeys the write masks, so each mask is opened before its buffer is added to
    // the clear.
    if (view.clearColor) {
        gl_.ClearColor(view.clear.r, view.clear.g, view.clear.b, view.clear.a);
        gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (view.clearDepth) {
        gl_.DepthMask(GL_TRUE);
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) gl_.Clear(clear);
    gl_.Disable(GL_SCISSOR_TEST);
    if (prepared.groups.empty()) return;

    gl_.Enable(GL_DEPTH_TEST);
    // The lit pass draws opaque surfaces at the very depths the pre-pass stored, so equal depths
    // must pass; with GL_LESS all of them would be rejected.
    gl_.DepthFunc(GL_LEQUAL);
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(GL_BACK);
    // The view matrix mirrors Z, so outward-facing triangles arrive clockwise on screen.
    gl_.FrontFace(GL_CW);
    Program& scene = prepared.pointSlots < kLightsPerInstance ? sceneLow_ : scene_;
    gl_.UseProgram(scene.id);
    gl_.UniformMatrix4fv(scene.uniform(gl_, "uView"), 1, GL_FALSE, view.view.m);
    gl_.UniformMatrix4fv(scene.uniform(gl_, "uProjection"), 1, GL_FALSE, view.projection.m);
    const Color& amb = view.scene.ambient;
    const float ambient[3] = {amb.r, amb.g, amb.b};
    gl_.Uniform3fv(scene.uniform(gl_, "uAmbient"), 1, ambient);
    const float eyeAt[3] = {prepared.eye.x, prepared.eye.y, prepared.eye.z};
    gl_.Uniform3fv(scene.uniform(gl_, "uEye"), 1, eyeAt);
    const int lights = std::clamp(static_cast<int>(prepared.sceneLights.size()), 0, kMaxSceneLights);
    // The arrays start at zero and are sent whole. Unused slots are therefore black, and lights
    // left over from the previous view are overwritten.
    float pos[kMaxSceneLights * 4] = {}, dir[kMaxSceneLights * 4] = {}, col[kMaxSceneLights * 4] = {};
    for (int i = 0; i < lights; ++i) {
        const LightData& l = prepared.sceneLights[i];
        const Vec3 d = l.direction.normalized();
        const bool spot = l.type == LightType::Spot;
        // The fourth component tells the two uses apart: 1 marks a spot's position, 0 marks a
        // direction pointing back towards a directional light.
        const Vec3 at = spot ? l.position : -d;
        pos[i * 4 + 0] = at.x;
        pos[i * 4 + 1] = at.y;
        pos[i * 4 + 2] = at.z;
        pos[i * 4 + 3] = spot ? 1.0f : 0.0f;
        dir[i * 4 + 0] = d.x;
        dir[i * 4 + 1] = d.y;
        dir[i * 4 + 2] = d.z;
        // The cone's edge is sent as the cosine of half the angle: 60 degrees becomes cos 30,
        // about 0.866. A directional light gets -2, which lies below any cosine.
        dir[i * 4 + 3] = spot ? std::cos(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * kDegToRad) : -2.0f;
        col[i * 4 + 0] = l.color.r * l.intensity;
        col[i * 4 + 1] = l.color.g * l.intensity;
        col[i * 4 + 2] = l.color.b * l.intensity;
        // Sent as an inverse, so a range of 10 becomes 0.1; the lower limit avoids dividing by
        // zero. A directional light gets 0, as it has no range.
        col[i * 4 + 3] = spot ? 1.0f / std::max(l.range, 1e-4f) : 0.0f;
    }
    gl_.Uniform4fv(scene.uniform(gl_, "uLightPosition"), kMaxSceneLights, pos);
    gl_.Uniform4fv(scene.uniform(gl_, "uLightDirection"), kMaxSceneLights, dir);
    gl_.Uniform4fv(scene.uniform(gl_, "uLightColor"), kMaxSceneLights, col);
    // Point lights past kMaxPointLights are left out.
    const int points = std::min(static_cast<int>(prepared.pointLights.size()), kMaxPointLights);
    std::array<float, kMaxPointLights * 4> pointPos{}, pointCol{};
    std::array<float, kMaxPointLights * 4> roomMin{};
    std::array<float, kMaxPointLights * 3> roomMax{};
    for (int i = 0; i < points; ++i) {
        const LightData& l = prepared.pointLights[i];
        pointPos[i * 4 + 0] = l.position.x;
        pointPos[i * 4 + 1] = l.position.y;
        pointPos[i * 4 + 2] = l.position.z;
        pointPos[i * 4 + 3] = 1.0f / std::max(l.range, 1e-4f);
        pointCol[i * 4 + 0] = l.color.r * l.intensity;
        pointCol[i * 4 + 1] = l.color.g * l.intensity;
        pointCol[i * 4 + 2] = l.color.b * l.intensity;
        // In units of the lamp's soft edge, as the shader measures.
        const float perMetre = 1.0f / std::max(l.reach.edge, kThinnestLampEdge);
        // With an edge of 0.5 and the lower limit below that, the factor is 2 and a bound at -3 is
        // sent as -6. The factor travels in the fourth component of roomMin, so that positions can
        // be put on the same scale.
        const Vec3 lo = l.reach.min * perMetre, hi = l.reach.max * perMetre;
        roomMin[i * 4 + 0] = lo.x;
        roomMin[i * 4 + 1] = lo.y;
        roomMin[i * 4 + 2] = lo.z;
        roomMin[i * 4 + 3] = perMetre;
        roomMax[i * 3 + 0] = hi.x;
        roomMax[i * 3 + 1] = hi.y;
        roomMax[i * 3 + 2] = hi.z;
    }
    gl_.Uniform4fv(scene.uniform(gl_, "uPointPosition"), kMaxPointLights, pointPos.data());
    gl_.Uniform4fv(scene.uniform(gl_, "uPointColor"), kMaxPointLights, pointCol.data());
    gl_.Uniform4fv(scene.uniform(gl_, "uPointRoomMin"), kMaxPointLights, roomMin.data());
    gl_.Uniform3fv(scene.uniform(gl_, "uPointRoomMax"), kMaxPointLights, roomMax.data());
    const FogSettings& fog = view.scene.fog;
    // -1 stands for no fog, whatever mode is set.
    gl_.Uniform1i(scene.uniform(gl_, "uFogMode"), fog.enabled ? static_cast<int>(fog.mode) : -1);
    const float fogColor[3] = {fog.color.r, fog.color.g, fog.color.b};
    const float fogParams[3] = {fog.start, fog.end, fog.density};
    gl_.Uniform3fv(scene.uniform(gl_, "uFogColor"), 1, fogColor);
    gl_.Uniform3fv(scene.uniform(gl_, "uFogParams"), 1, fogParams);
    gl_.Uniform1i(scene.uniform(gl_, "uTexture"), 0);
    gl_.ActiveTexture(GL_TEXTURE0);

    gl_.Uniform1i(scene.uniform(gl_, "uContact"), prepared.contactShading ? 1 : 0);
    // The shadow sampler gets a unit of its own: GL refuses to draw when samplers of different
    // types point at the same unit.
    gl_.Uniform1i(scene.uniform(gl_, "uShadowMap"), 1);
    gl_.ActiveTexture(GL_TEXTURE1);
    if (shadow != nullptr) {
        gl_.BindTexture(GL_TEXTURE_2D, shadow_.depth);
        gl_.UniformMatrix4fv(scene.uniform(gl_, "uShadowClip"), 1, GL_FALSE, shadow->lightClip.m);
        gl_.Uniform1i(scene.uniform(gl_, "uShadowLight"), shadow->light);
        const Vec3 d = prepared.sceneLights[shadow->light].direction.normalized();
        const float dir[3] = {d.x, d.y, d.z};
        gl_.Uniform3fv(scene.uniform(gl_, "uShadowDir"), 1, dir);
        // About 4 cm at the distances a map covers (80 m deep ortho; a spot's depth from 0.1 m on).
        if (shadow->perspective)
            gl_.Uniform2f(scene.uniform(gl_, "uShadowBias"), 0.00005f, 0.0003f);
        else
            gl_.Uniform2f(scene.uniform(gl_, "uShadowBias"), 0.0005f, 0.002f);
    } else {
        // The shadow sampler is not read then, but it still gets a depth texture of its own kind.
        gl_.BindTexture(GL_TEXTURE_2D, noShadow_);
        gl_.UniformMatrix4fv(scene.uniform(gl_, "uShadowClip"), 1, GL_FALSE, Mat4::identity().m);
        gl_.Uniform1i(scene.uniform(gl_, "uShadowLight"), -1);
    }
    // Back to unit 0, since the texture binds in the group loop act on the active unit.
    gl_.ActiveTexture(GL_TEXTURE0);
    // Overwrites the casters that drawShadowMap() left in the buffer. The pre-pass and the lit
    // pass both read this upload, so nothing may replace it in between.
    uploadInstances(prepared.instances);
    // Software drivers shade every fragment that passes the depth test at the time: with the depth laid
    // down first, only the nearest surface of each pixel runs the lit shader (it halves a Level1 frame
    // on llvmpipe, where the light loop is most of the cost).
    drawDepthPrepass(prepared);
    // The pre-pass switched programs, and the uniform writes below go to the program in use.
    gl_.UseProgram(scene.id);

    // These two flags mirror the GL state set just below. The loop changes state only when a group
    // differs from them, so flags and state must start out in agreement.
    bool blending = false;
    bool srgbBound = false;
    gl_.Uniform1i(scene.uniform(gl_, "uTextureSrgb"), 0);
    gl_.Disable(GL_BLEND);
    gl_.DepthMask(GL_TRUE);
    for (const InstanceGroup& g : prepared.groups) {
        if (g.transparent != blending) {
            blending = g.transparent;
            if (blending) {
                gl_.Enable(GL_BLEND);
                // Alpha has factors of its own so that the target gathers coverage: alpha 0.5 over
                // an empty target leaves 0.5, where the colour factors would leave 0.25.
                gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                // Transparent groups are tested against depth but do not write it, so one does not
                // cut out another that is drawn later behind it.
                gl_.DepthMask(GL_FALSE);
            } else {
                gl_.Disable(GL_BLEND);
                gl_.DepthMask(GL_TRUE);
            }
        }
        const GpuMesh& mesh = meshes_[static_cast<int>(g.mesh)];
        gl_.BindVertexArray(mesh.vao);
        bindInstances(static_cast<std::size_t>(g.first));
        // The id is looked up rather than bound as it is, so a texture destroyed since the view
        // was built falls back to white_.
        auto found = g.texture ? textures_.find(g.texture) : textures_.end();
        GLuint tex = (found != textures_.end() ? g.texture : white_).value;
        const bool srgb = found != textures_.end() && found->second.srgb;
        if (srgb != srgbBound) {
            srgbBound = srgb;
            gl_.Uniform1i(scene.uniform(gl_, "uTextureSrgb"), srgb ? 1 : 0);
        }
        gl_.BindTexture(GL_TEXTURE_2D, tex);
        gl_.DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, g.count);
        ++drawCalls_;
    }
    gl_.BindVertexArray(0);
    // A pass that ends on a transparent group would otherwise leave depth writing off.
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
}

// Relies on drawView() having bound the target, set the depth test and culling and uploaded the
// instances. Both passes must arrive at the same depth for a surface, or the lit pass fails its
// test there and leaves holes. It returns with its own program in use.
void GlRenderDevice::drawDepthPrepass(const PreparedView& prepared) {
    gl_.UseProgram(prepass_.id);
    gl_.UniformMatrix4fv(prepass_.uniform(gl_, "uView"), 1, GL_FALSE, prepared.view->view.m);
    gl_.UniformMatrix4fv(prepass_.uniform(gl_, "uProjection"), 1, GL_FALSE, prepared.view->projection.m);
    gl_.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
    for (const InstanceGroup& g : prepared.groups) {
        // The depth of a transparent item would hide the opaque surfaces meant to show through it.
        if (g.transparent) continue;
        const GpuMesh& mesh = meshes_[static_cast<int>(g.mesh)];
        gl_.BindVertexArray(mesh.vao);
        bindInstances(static_cast<std::size_t>(g.first));
        gl_.DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, g.count);
        // Counted as well, so an opaque group adds two draw calls to the statistics of a view.
        ++drawCalls_;
    }
    // Without this the lit pass would write no colour.
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Paints the UI over whatever the frame's target holds, so it has to come after the views. Depth
// testing and culling are off and the batches are drawn in order, which means later ones cover
// earlier ones. drawView() turns on the depth and culling state it needs, so none of it is
// restored here.
void GlRenderDevice::drawUi(const UiMesh& mesh) {
    if (mesh.vertices.empty()) return;
    const Target* target = targetFor(frame_.target);
    if (target == nullptr || target->fbo == 0) return;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, target->fbo);
    gl_.Viewport(0, 0, target->width, target->height);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.UseProgram(ui_.id);
    // The target's size goes along because the vertices are not yet in clip space.
    gl_.Uniform2f(ui_.uniform(gl_, "uScreenSize"), static_cast<float>(target->width),
                  static_cast<float>(target->height));
    gl_.Uniform1i(ui_.uniform(gl_, "uTexture"), 0);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindVertexArray(uiVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    const std::size_t bytes = mesh.vertices.size() * sizeof(UiVertex);
    if (bytes > uiCapacity_) uiCapacity_ = std::max(bytes, uiCapacity_ * 2);
    // Fresh storage for each mesh, as in uploadInstances(), so the driver need not wait for draws
    // still using the old one.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity_), nullptr, GL_STREAM_DRAW);
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), mesh.vertices.data());
    for (const UiBatch& b : mesh.batches) {
        GLuint tex = (b.texture && textures_.count(b.texture) ? b.texture : white_).value;
        gl_.BindTexture(GL_TEXTURE_2D, tex);
        gl_.DrawArrays(GL_TRIANGLES, b.firstVertex, b.vertexCount);
        ++drawCalls_;
    }
    gl_.BindVertexArray(0);
    gl_.Disable(GL_BLEND);
}

// A frame for the screen is copied to the window's framebuffer, at equal size unless making the
// screen's target failed, in which case there is nothing to copy. A frame into a render target
// needs no copy. The blit obeys the scissor test, which drawView() has turned off again by then.
void GlRenderDevice::endFrame() {
    if (!frame_.target && screen_.fbo != 0) {
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, screen_.fbo);
        gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl_.BlitFramebuffer(0, 0, screen_.width, screen_.height, 0, 0, frame_.width, frame_.height,
                            GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Id 0 reads the device's own screen target, not the window, so it gives what was last drawn
// there. An unknown id or a target not made yet gives no image.
std::optional<PixelImage> GlRenderDevice::readPixels(RenderTargetId id) {
    const Target* t = targetFor(id);
    if (t == nullptr || t->fbo == 0) return std::nullopt;
    PixelImage img;
    img.width = t->width;
    img.height = t->height;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(t->width) * t->height * 4);
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.ReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const std::size_t row = static_cast<std::size_t>(t->width) * 4;
    img.pixels.resize(raw.size());
    // GL returns the bottom row first and images start at the top: with a height of 576, row 0 is
    // taken from row 575 of `raw`.
    for (int y = 0; y < t->height; ++y)
        std::memcpy(&img.pixels[row * y], &raw[row * (t->height - 1 - y)], row);
    return img;
}

}  // namespace

// Loads the entry points, then builds the device and runs init(), which needs the context to be
// current. Each failure returns nullptr with the reason in `error`, if one was passed. When init()
// fails, the device is destroyed on return and releases what it had already created.
std::unique_ptr<RenderDevice> createGlRenderDevice(GlProcLoader loader, std::string* error,
                                                   std::optional<GlDialect> dialect) {
    if (loader == nullptr) {
        if (error) *error = "no GL loader";
        return nullptr;
    }
    gl::Api api;
    std::string missing;
    if (!api.load(loader, &missing)) {
        if (error) *error = "OpenGL entry point missing: " + missing;
        return nullptr;
    }
    // The device keeps its own copy of the table, so the local one may go.
    auto device = std::make_unique<GlRenderDevice>(api, dialect);
    if (!device->init(error)) return nullptr;
    return device;
}

}  // namespace hp
