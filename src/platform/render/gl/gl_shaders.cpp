/*
 * Builds the GLSL source for drawing the 3D scene, its shadow and pre-pass depth, and flat 2D
 * elements. The scene pair lights instanced meshes with suns, spots and a few point lights picked
 * per instance, then adds shadow and fog. Its text needs the macros from sceneShaderDefines in
 * front. None of the strings carries a #version line, so one has to come before everything else,
 * macros included. The shader functions return string literals, which live as long as the program
 * and must not be freed.
 */
#include "platform/render/gl/gl_shaders.h"

#include "platform/render/light_picker.h"
#include "platform/render/render_types.h"

namespace hp::gl {

// Array sizes reach the shaders as macros, so the C++ constants and the GLSL uniform arrays cannot
// drift apart. pointSlots has to be 1 to 4: it sizes arrays, and the vertex shader uses it to
// index the components of a vec4. With 2, the last line reads "#define HP_POINT_SLOTS 2" and the z
// and w of iLights are ignored.
std::string sceneShaderDefines(int pointSlots) {
    // Both scene stages need the same text, because the flat point light arrays passed between
    // them must match in size for the program to link. The closing newline keeps the shader source
    // off the last #define line.
    return "#define HP_MAX_SCENE_LIGHTS " + std::to_string(kMaxSceneLights) +
           "\n#define HP_MAX_POINT_LIGHTS " + std::to_string(kMaxPointLights) + "\n#define HP_POINT_SLOTS " +
           std::to_string(pointSlots) + "\n";
}

// Places an instance and prepares what the fragment stage needs. Light indices arrive as floats,
// so 0.5 is added before truncating, and the clamp keeps a stray index inside the uniform arrays.
// A weight of 0 turns a slot's colour black, which is how an unused slot drops out. The light's
// index travels in vPointColor.w, and flat keeps it from being interpolated into a meaningless
// value.
const char* sceneVertexShader() {
    // The tiling and foot code assumes a mesh spanning -0.5 to 0.5. A box 4 m wide with a 2 m
    // texture gets coordinates from 0 to (0.5 + 0.5) * 4 / 2 = 2, so the pattern repeats twice.
    // Foot darkening needs a box taller than 0.3 m (squared, 0.09) whose bottom lies near height
    // 0. Otherwise vFoot stays at 100, far beyond the 0.45 where darkening ends.
    return R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iSurface;
layout(location = 10) in vec4 iLights;        // indices into the view's point lights
layout(location = 11) in vec4 iLightWeights;  // 0 .. 1 as a light fades out of this instance's few
uniform vec4 uPointPosition[HP_MAX_POINT_LIGHTS];  // xyz; w: 1 / range
uniform vec4 uPointColor[HP_MAX_POINT_LIGHTS];     // rgb times intensity
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat4 uShadowClip;
uniform int uContact;
invariant gl_Position;  // the same depth as the depth pre-pass computes, so LEQUAL passes exactly
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vEmission;
out vec4 vShadow;
out float vFoot;
flat out vec4 vPointPosition[HP_POINT_SLOTS];
flat out vec4 vPointColor[HP_POINT_SLOTS];  // rgb; w: which of the view's lights (for its room)
void main() {
    // This instance's point lights, looked up once per vertex rather than per fragment.
    for (int k = 0; k < HP_POINT_SLOTS; ++k) {
        int i = clamp(int(iLights[k] + 0.5), 0, HP_MAX_POINT_LIGHTS - 1);
        vPointPosition[k] = uPointPosition[i];
        vPointColor[k] = vec4(uPointColor[i].rgb * iLightWeights[k], float(i));
    }
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec4 viewPos = uView * world;
    mat3 m = mat3(model);
    // Rotation times scale: the inverse transpose is m divided by the squared axis scales.
    vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(scale2, vec3(1e-8)));
    vWorld = world.xyz;
    vUv = aUv;
    if (iSurface.x > 0.0 && iSurface.y > 0.0) {
        // Metres from the face's corner over the texture's real size, so the pattern keeps its scale.
        vec3 metres = (aPosition + 0.5) * sqrt(scale2);
        vec3 an = abs(aNormal);
        vec2 m = an.x > 0.5 ? metres.zy : (an.y > 0.5 ? metres.xz : metres.xy);
        vUv = m / iSurface.xy;
    }
    // Side faces of a box standing on the floor darken towards its foot.
    vFoot = 100.0;
    if (uContact != 0 && iSurface.z > 0.5 && abs(aNormal.y) < 0.5) {
        float bottom = (model * vec4(0.0, -0.5, 0.0, 1.0)).y;
        if (bottom > -0.3 && bottom < 0.1 && scale2.y > 0.09) vFoot = world.y - bottom;
    }
    vShadow = uShadowClip * world;
    vColor = iColor;
    vEmission = iEmission;
    gl_Position = uProjection * viewPos;
}
)";
}

// Emission alpha above 0.5 skips lighting, shadow and fog and outputs the plain colour. Otherwise
// emission is added after lighting but before fog, so fog still hides it. shadowAt maps clip space
// to 0 .. 1 itself, so uShadowClip must not include that step, and points outside the map count as
// lit. The bias grows as a surface turns from the light, where one shadow texel spans more depth.
// A spot's cone cosine must stay below 1, as smoothstep is undefined when its edges meet.
const char* sceneFragmentShader() {
    // A point light of range 10 m at 5 m has inverseDist 0.2, so reach is 1 - 0.1 / 0.2 = 0.5 and
    // the squared fall-off leaves a quarter. Room corners must be uploaded already multiplied by 1
    // / edge: with a 0.5 m edge, a wall at 1 m is stored as 2, and a fragment at 1.25 m gives 2.5
    // - 2 = 0.5, half the light. Linear fog from 10 to 50 m keeps (50 - 30) / 40 = half the colour
    // at 30 m.
    return R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vEmission;
in vec4 vShadow;
in float vFoot;
flat in vec4 vPointPosition[HP_POINT_SLOTS];
flat in vec4 vPointColor[HP_POINT_SLOTS];
// Each point light's room (its light stops at the walls), in units of its soft edge: the light is whole
// from one unit inside the box and gone at its faces.
uniform vec4 uPointRoomMin[HP_MAX_POINT_LIGHTS];  // xyz: the box's low corner; w: 1 / edge in metres
uniform vec3 uPointRoomMax[HP_MAX_POINT_LIGHTS];
uniform vec3 uAmbient;
uniform vec3 uEye;  // the camera in the world: fog goes by the distance from it
// The lights of the whole view: suns and spots.
uniform vec4 uLightPosition[HP_MAX_SCENE_LIGHTS];   // xyz: a spot's place, the way towards a sun; w: 1 spot, 0 sun
uniform vec4 uLightDirection[HP_MAX_SCENE_LIGHTS];  // xyz where it shines; w: cosine of the half cone (-2: none)
uniform vec4 uLightColor[HP_MAX_SCENE_LIGHTS];      // rgb times intensity (0: unused); w: 1 / range (0: none)
uniform int uFogMode;             // -1 off, 0 linear, 1 exponential, 2 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;          // start, end, density
uniform sampler2D uTexture;
uniform int uTextureSrgb;         // 1: the texture decodes to linear light; shading here is in display terms
uniform int uShadowLight;         // index of the light whose shadow map is bound, -1 none
uniform vec2 uShadowBias;         // depth bias facing the light, and added as the surface turns away
uniform vec3 uShadowDir;          // the way the shadow-casting light shines
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

// 0 in shadow .. 1 lit; the comparison is filtered over the four nearest texels, so edges are soft.
float shadowAt(float bias) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
}

void main() {
    vec4 tex = texture(uTexture, vUv);
    if (uTextureSrgb != 0) tex.rgb = sqrt(tex.rgb);  // back to display terms (gamma 2, cheap)
    vec4 base = vColor * tex;
    if (vEmission.a > 0.5) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    // The shadow is looked up once, outside the light loop: software drivers sample in every pass of a
    // loop whatever the branch says.
    float shadow = 1.0;
    if (uShadowLight >= 0) shadow = shadowAt(uShadowBias.x + uShadowBias.y * (1.0 - max(dot(n, -uShadowDir), 0.0)));
    float foot = smoothstep(0.0, 0.45, vFoot);
    vec3 light = uAmbient * mix(0.5, 1.0, foot);
    vec3 direct = vec3(0.0);
    // The view's suns and spots, a fixed count with no branches (an unused slot has no colour): a sun
    // stands at the far end of the way towards it (w = 0: the fragment's position drops out), has no
    // fall-off (1 / range = 0) and no cone (its cosine below -1).
    for (int i = 0; i < HP_MAX_SCENE_LIGHTS; ++i) {
        vec3 d = uLightPosition[i].xyz - vWorld * uLightPosition[i].w;
        float dist = length(d);
        vec3 toLight = d / max(dist, 1e-4);
        float k = clamp(1.0 - dist * uLightColor[i].w, 0.0, 1.0);
        // A soft cone: full light near the middle, fading out over most of the way to the rim (between
        // the rim's cosine and two thirds of the way from it to straight ahead).
        float outer = uLightDirection[i].w;
        float inner = mix(outer, 1.0, 0.65);
        float attenuation = k * k * smoothstep(outer, inner, dot(-toLight, uLightDirection[i].xyz));
        if (i == uShadowLight) attenuation *= shadow;
        direct += uLightColor[i].rgb * (max(dot(n, toLight), 0.0) * attenuation);
    }
    // The instance's point lights: a fixed count, no branches (an unused slot has no colour). Each
    // fades out across the edge of its room: the nearest face of the box decides.
    for (int k = 0; k < HP_POINT_SLOTS; ++k) {
        vec3 d = vPointPosition[k].xyz - vWorld;
        float inverseDist = inversesqrt(max(dot(d, d), 1e-8));
        float reach = clamp(1.0 - vPointPosition[k].w / inverseDist, 0.0, 1.0);
        int i = int(vPointColor[k].w);
        vec3 units = vWorld * uPointRoomMin[i].w;
        vec3 inside = min(units - uPointRoomMin[i].xyz, uPointRoomMax[i] - units);
        float room = clamp(min(inside.x, min(inside.y, inside.z)), 0.0, 1.0);
        direct += vPointColor[k].rgb * (max(dot(n, d * inverseDist), 0.0) * reach * reach * room);
    }
    light += direct * mix(0.7, 1.0, foot);
    vec3 color = base.rgb * light + vEmission.rgb;
    if (uFogMode >= 0) {
        float d = length(vWorld - uEye);
        float f;
        if (uFogMode == 0) f = (uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4);
        else if (uFogMode == 1) f = exp(-uFogParams.z * d);
        else { float e = uFogParams.z * d; f = exp(-e * e); }
        color = mix(uFogColor, color, clamp(f, 0.0, 1.0));
    }
    fragColor = vec4(color, base.a);
}
)";
}

// Draws instances from the light's point of view to fill a depth map. The attribute locations
// match the scene shader's, so the same vertex setup serves both. uLightClip has to agree with the
// uShadowClip used later, or the shadow lookup compares depths from different projections.
const char* depthVertexShader() {
    return R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightClip;
void main() {
    gl_Position = uLightClip * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";
}

// Lays down camera depth before the scene pass. invariant guarantees equal results only for the
// same expressions on the same inputs, so any change to the position maths has to be made in both
// shaders, and uView and uProjection must hold the same values. Folding the matrices into one
// would round differently and make surfaces fail the LEQUAL test in patches.
const char* prepassVertexShader() {
    return R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uView;
uniform mat4 uProjection;
invariant gl_Position;
void main() {
    // Word for word the scene shader's position, so both passes land on the same depth.
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec4 viewPos = uView * world;
    gl_Position = uProjection * viewPos;
}
)";
}

// Depth is written by the fixed pipeline, so main stays empty. With no inputs it links with either
// depth vertex shader. It reads no texture, so see-through texels still write depth like solid
// ones.
const char* depthFragmentShader() {
    return R"(
void main() {
}
)";
}

// Turns positions measured from the top left, y down, into clip space, where y points up. On a
// 1280 by 720 screen, (320, 180) becomes (-0.5, 0.5). uScreenSize must be in the same units as
// aPosition and not zero. Depth is constant, so it cannot sort overlapping elements.
const char* uiVertexShader() {
    return R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreenSize.y * 2.0, 0.0, 1.0);
}
)";
}

// The vertex colour tints the texel, so a white texture gives plain coloured shapes. The texel is
// used as sampled, without the scene shader's square root, and rgb is not multiplied by alpha
// here, which the blend mode has to account for.
const char* uiFragmentShader() {
    return R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";
}

}  // namespace hp::gl
