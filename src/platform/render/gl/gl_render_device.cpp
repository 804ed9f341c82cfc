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
#include "platform/render/mesh_builder.h"

namespace hp {

namespace {

struct Program {
    GLuint id = 0;
    std::map<std::string, GLint, std::less<>> uniforms;
    GLint uniform(const gl::Api& gl, const char* name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        GLint loc = gl.GetUniformLocation(id, name);
        uniforms.emplace(name, loc);
        return loc;
    }
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
};

struct Texture {
    int width = 0, height = 0;
};

struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

class GlRenderDevice final : public RenderDevice {
  public:
    GlRenderDevice(const gl::Api& api, std::optional<GlDialect> dialect) : gl_(api), asked_(dialect) {}
    ~GlRenderDevice() override;

    bool init(std::string* error);

    std::string name() const override { return renderer_; }
    bool producesPixels() const override { return true; }

    TextureId createTexture(int width, int height, std::span<const std::uint8_t> rgba, bool smooth) override;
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
    bool compile(Program& program, const char* vs, const char* fs, std::string* error);
    bool makeTarget(Target& t, int width, int height);
    void freeTarget(Target& t);
    const Target* targetFor(RenderTargetId id) const;
    void bindInstances(std::size_t firstInstance);

    gl::Api gl_;
    std::optional<GlDialect> asked_;
    GlDialect dialect_ = GlDialect::Core33;
    std::string renderer_ = "opengl";
    Program scene_, ui_;
    std::array<GpuMesh, kMeshKindCount> meshes_{};
    GLuint instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    GLuint uiVao_ = 0, uiBuffer_ = 0;
    std::size_t uiCapacity_ = 0;
    GLuint white_ = 0;
    std::map<TextureId, Texture> textures_;
    std::map<RenderTargetId, Target> targets_;
    RenderTargetId nextTarget_ = 1;
    Target screen_;
    FrameTarget frame_;
    int drawCalls_ = 0;
};

bool GlRenderDevice::compile(Program& program, const char* vs, const char* fs, std::string* error) {
    const char* header = gl::shaderPreamble(dialect_);
    auto stage = [&](GLenum type, const char* body) -> GLuint {
        GLuint s = gl_.CreateShader(type);
        const char* parts[2] = {header, body};
        gl_.ShaderSource(s, 2, parts, nullptr);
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
    gl_.DeleteShader(v);
    gl_.DeleteShader(f);
    GLint ok = 0;
    gl_.GetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl_.GetProgramInfoLog(program.id, sizeof log, nullptr, log);
        if (error) *error = std::string("shader link failed: ") + log;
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
    dialect_ = gl::dialectOfVersion(version);
    if (asked_ && *asked_ != dialect_) {
        if (error)
            *error = std::string("the context is ") + version + ", not the " +
                     (*asked_ == GlDialect::Gles30 ? "GLES 3.0" : "GL 3.3 core") + " context asked for";
        return false;
    }
    if (!compile(scene_, gl::sceneVertexShader(), gl::sceneFragmentShader(), error)) return false;
    if (!compile(ui_, gl::uiVertexShader(), gl::uiFragmentShader(), error)) return false;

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
        for (GLuint a = 3; a <= 8; ++a) {
            gl_.EnableVertexAttribArray(a);
            gl_.VertexAttribDivisor(a, 1);
        }
    }
    gl_.GenVertexArrays(1, &uiVao_);
    gl_.BindVertexArray(uiVao_);
    gl_.GenBuffers(1, &uiBuffer_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    const GLsizei uiStride = sizeof(UiVertex);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride,
                            reinterpret_cast<void*>(offsetof(UiVertex, x)));
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride,
                            reinterpret_cast<void*>(offsetof(UiVertex, u)));
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, uiStride,
                            reinterpret_cast<void*>(offsetof(UiVertex, r)));
    gl_.BindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = createTexture(1, 1, white, false);
    GLenum err = gl_.GetError();
    if (err != GL_NO_ERROR) {
        if (error) *error = "OpenGL error " + std::to_string(err) + " while setting up the device";
        return false;
    }
    return true;
}

GlRenderDevice::~GlRenderDevice() {
    for (auto& [id, t] : targets_) freeTarget(t);
    freeTarget(screen_);
    for (auto& [id, t] : textures_) {
        GLuint name = id;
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
    if (ui_.id) gl_.DeleteProgram(ui_.id);
}

TextureId GlRenderDevice::createTexture(int width, int height, std::span<const std::uint8_t> rgba,
                                        bool smooth) {
    if (width <= 0 || height <= 0) return 0;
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
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   flipped.empty() ? nullptr : flipped.data());
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures_[name] = {width, height};
    return name;
}

void GlRenderDevice::destroyTexture(TextureId texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end() || texture == white_) return;
    GLuint name = texture;
    gl_.DeleteTextures(1, &name);
    textures_.erase(it);
}

std::optional<Vec2> GlRenderDevice::textureSize(TextureId texture) const {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return std::nullopt;
    return Vec2{static_cast<float>(it->second.width), static_cast<float>(it->second.height)};
}

bool GlRenderDevice::makeTarget(Target& t, int width, int height) {
    t.width = width;
    t.height = height;
    t.color = createTexture(width, height, {}, true);
    gl_.GenRenderbuffers(1, &t.depth);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl_.GenFramebuffers(1, &t.fbo);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    bool ok = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) freeTarget(t);
    return ok;
}

void GlRenderDevice::freeTarget(Target& t) {
    if (t.fbo) gl_.DeleteFramebuffers(1, &t.fbo);
    if (t.depth) gl_.DeleteRenderbuffers(1, &t.depth);
    if (t.color) {
        GLuint name = t.color;
        gl_.DeleteTextures(1, &name);
        textures_.erase(t.color);
    }
    t = Target{};
}

RenderTargetId GlRenderDevice::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return 0;
    Target t;
    if (!makeTarget(t, width, height)) return 0;
    RenderTargetId id = nextTarget_++;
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
    return it == targets_.end() ? 0 : it->second.color;
}

const Target* GlRenderDevice::targetFor(RenderTargetId id) const {
    if (id == 0) return &screen_;
    auto it = targets_.find(id);
    return it == targets_.end() ? nullptr : &it->second;
}

void GlRenderDevice::beginFrame(const FrameTarget& target) {
    frame_ = target;
    drawCalls_ = 0;
    if (target.target == 0 && (screen_.width != target.width || screen_.height != target.height)) {
        freeTarget(screen_);
        makeTarget(screen_, target.width, target.height);
    }
}

void GlRenderDevice::bindInstances(std::size_t firstInstance) {
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei stride = sizeof(InstanceData);
    const std::size_t base = firstInstance * sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c)
        gl_.VertexAttribPointer(
            3 + c, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * 4 * sizeof(float)));
    gl_.VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    gl_.VertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(InstanceData, emission)));
}

void GlRenderDevice::drawView(const PreparedView& prepared) {
    if (prepared.view == nullptr) return;
    const RenderView& view = *prepared.view;
    const Target* target = targetFor(view.target != 0 ? view.target : frame_.target);
    if (target == nullptr || target->fbo == 0) return;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, target->fbo);
    const GLint vx = static_cast<GLint>(std::lround(view.viewport.x * target->width));
    const GLint vy = static_cast<GLint>(std::lround(view.viewport.y * target->height));
    const GLsizei vw = static_cast<GLsizei>(std::lround(view.viewport.width * target->width));
    const GLsizei vh = static_cast<GLsizei>(std::lround(view.viewport.height * target->height));
    gl_.Viewport(vx, vy, vw, vh);
    gl_.Enable(GL_SCISSOR_TEST);
    gl_.Scissor(vx, vy, vw, vh);
    GLbitfield clear = 0;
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
    gl_.DepthFunc(GL_LEQUAL);
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(GL_BACK);
    // The view matrix mirrors Z, so outward-facing triangles arrive clockwise on screen.
    gl_.FrontFace(GL_CW);
    gl_.UseProgram(scene_.id);
    gl_.UniformMatrix4fv(scene_.uniform(gl_, "uView"), 1, GL_FALSE, view.view.m);
    gl_.UniformMatrix4fv(scene_.uniform(gl_, "uProjection"), 1, GL_FALSE, view.projection.m);
    const Color& amb = view.scene.ambient;
    const float ambient[3] = {amb.r, amb.g, amb.b};
    gl_.Uniform3fv(scene_.uniform(gl_, "uAmbient"), 1, ambient);
    const int lights = std::clamp(view.lightCount, 0, kMaxLights);
    float pos[kMaxLights * 4] = {}, dir[kMaxLights * 4] = {}, col[kMaxLights * 4] = {};
    for (int i = 0; i < lights; ++i) {
        const LightData& l = view.lights[i];
        Vec3 d = l.direction.normalized();
        pos[i * 4 + 0] = l.position.x;
        pos[i * 4 + 1] = l.position.y;
        pos[i * 4 + 2] = l.position.z;
        pos[i * 4 + 3] = static_cast<float>(static_cast<int>(l.type));
        dir[i * 4 + 0] = d.x;
        dir[i * 4 + 1] = d.y;
        dir[i * 4 + 2] = d.z;
        dir[i * 4 + 3] = std::cos(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * kDegToRad);
        col[i * 4 + 0] = l.color.r * l.intensity;
        col[i * 4 + 1] = l.color.g * l.intensity;
        col[i * 4 + 2] = l.color.b * l.intensity;
        col[i * 4 + 3] = l.range;
    }
    gl_.Uniform1i(scene_.uniform(gl_, "uLightCount"), lights);
    gl_.Uniform4fv(scene_.uniform(gl_, "uLightPosition"), kMaxLights, pos);
    gl_.Uniform4fv(scene_.uniform(gl_, "uLightDirection"), kMaxLights, dir);
    gl_.Uniform4fv(scene_.uniform(gl_, "uLightColor"), kMaxLights, col);
    const FogSettings& fog = view.scene.fog;
    gl_.Uniform1i(scene_.uniform(gl_, "uFogMode"), fog.enabled ? static_cast<int>(fog.mode) : -1);
    const float fogColor[3] = {fog.color.r, fog.color.g, fog.color.b};
    const float fogParams[3] = {fog.start, fog.end, fog.density};
    gl_.Uniform3fv(scene_.uniform(gl_, "uFogColor"), 1, fogColor);
    gl_.Uniform3fv(scene_.uniform(gl_, "uFogParams"), 1, fogParams);
    gl_.Uniform1i(scene_.uniform(gl_, "uTexture"), 0);
    gl_.ActiveTexture(GL_TEXTURE0);

    const std::size_t bytes = prepared.instances.size() * sizeof(InstanceData);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan last frame's storage so the driver need not wait for it.
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), prepared.instances.data());

    bool blending = false;
    gl_.Disable(GL_BLEND);
    gl_.DepthMask(GL_TRUE);
    for (const InstanceGroup& g : prepared.groups) {
        if (g.transparent != blending) {
            blending = g.transparent;
            if (blending) {
                gl_.Enable(GL_BLEND);
                gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                gl_.DepthMask(GL_FALSE);
            } else {
                gl_.Disable(GL_BLEND);
                gl_.DepthMask(GL_TRUE);
            }
        }
        const GpuMesh& mesh = meshes_[static_cast<int>(g.mesh)];
        gl_.BindVertexArray(mesh.vao);
        bindInstances(static_cast<std::size_t>(g.first));
        GLuint tex = g.texture != 0 && textures_.count(g.texture) ? g.texture : white_;
        gl_.BindTexture(GL_TEXTURE_2D, tex);
        gl_.DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, g.count);
        ++drawCalls_;
    }
    gl_.BindVertexArray(0);
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
}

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
    gl_.Uniform2f(ui_.uniform(gl_, "uScreenSize"), static_cast<float>(target->width),
                  static_cast<float>(target->height));
    gl_.Uniform1i(ui_.uniform(gl_, "uTexture"), 0);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindVertexArray(uiVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    const std::size_t bytes = mesh.vertices.size() * sizeof(UiVertex);
    if (bytes > uiCapacity_) uiCapacity_ = std::max(bytes, uiCapacity_ * 2);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity_), nullptr, GL_STREAM_DRAW);
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), mesh.vertices.data());
    for (const UiBatch& b : mesh.batches) {
        GLuint tex = b.texture != 0 && textures_.count(b.texture) ? b.texture : white_;
        gl_.BindTexture(GL_TEXTURE_2D, tex);
        gl_.DrawArrays(GL_TRIANGLES, b.firstVertex, b.vertexCount);
        ++drawCalls_;
    }
    gl_.BindVertexArray(0);
    gl_.Disable(GL_BLEND);
}

void GlRenderDevice::endFrame() {
    if (frame_.target == 0 && screen_.fbo != 0) {
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, screen_.fbo);
        gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl_.BlitFramebuffer(0, 0, screen_.width, screen_.height, 0, 0, frame_.width, frame_.height,
                            GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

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
    for (int y = 0; y < t->height; ++y)
        std::memcpy(&img.pixels[row * y], &raw[row * (t->height - 1 - y)], row);
    return img;
}

}  // namespace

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
    auto device = std::make_unique<GlRenderDevice>(api, dialect);
    if (!device->init(error)) return nullptr;
    return device;
}

}  // namespace hp
