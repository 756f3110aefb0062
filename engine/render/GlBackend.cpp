// engine/render/GlBackend.cpp — the Renderer on OpenGL ES 3.0: shaders, buffers, textures, the glyph atlas.
// GL appears in this file only. Functions come through the window's loader, so nothing links libGLESv2.
#include "engine/core/Log.hpp"
#include "engine/render/AssetName.hpp"
#include "engine/render/Renderer.hpp"

#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Every GL entry point the renderer uses: loaded by name at start-up, all or nothing.
#define VILLAGE_GL_FUNCTIONS(X)                                                                              \
    X(PFNGLGETSTRINGPROC, GetString)                                                                         \
    X(PFNGLGETERRORPROC, GetError)                                                                           \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                           \
    X(PFNGLSCISSORPROC, Scissor)                                                                             \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                       \
    X(PFNGLCLEARDEPTHFPROC, ClearDepthf)                                                                     \
    X(PFNGLCLEARPROC, Clear)                                                                                 \
    X(PFNGLENABLEPROC, Enable)                                                                               \
    X(PFNGLDISABLEPROC, Disable)                                                                             \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                                                         \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                         \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                         \
    X(PFNGLCULLFACEPROC, CullFace)                                                                           \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                         \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                   \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                 \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                     \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                           \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                   \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                 \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                   \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                     \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                   \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                         \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                 \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                       \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                         \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                         \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                         \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                                                         \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                                                         \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                                                           \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                           \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                             \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                       \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                       \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                       \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                       \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                 \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                     \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                                                     \
    X(PFNGLVERTEXATTRIB3FVPROC, VertexAttrib3fv)                                                             \
    X(PFNGLVERTEXATTRIB4FVPROC, VertexAttrib4fv)                                                             \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                                                 \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                                                   \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                                       \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                     \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                     \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                       \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                                                 \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                                               \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                 \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                               \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                                 \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                                                                     \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                                                     \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                                                         \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                                               \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                     \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                       \
    X(PFNGLFINISHPROC, Finish)                                                                               \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                             \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                             \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                       \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                                   \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                               \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                                           \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                                                     \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                           \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                                     \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                             \
    X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                                                                     \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                                                       \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)

// The function table. The list above is expanded twice, once into members and once into the code
// that loads them, so a new entry point needs one new line in the list and nothing here.
struct Gl {
// Null until load has run, so a call through a member before that would crash.
#define VILLAGE_GL_MEMBER(type, name) type name = nullptr;
    VILLAGE_GL_FUNCTIONS(VILLAGE_GL_MEMBER)
#undef VILLAGE_GL_MEMBER

    // False, naming the first missing function, when the driver lacks one.
    bool load(Window::GlLoader loader) {
// `type` stands where a type goes, which parentheses would break.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VILLAGE_GL_LOAD(type, name)                                                                          \
    name = reinterpret_cast<type>(loader("gl" #name));                                                       \
    if (!name) {                                                                                             \
        Log::error("render: the GL driver has no gl" #name);                                                 \
        return false;                                                                                        \
    }
        // Members loaded before a missing one keep their values, but the table as a whole must not
        // be used after a false result.
        VILLAGE_GL_FUNCTIONS(VILLAGE_GL_LOAD)
#undef VILLAGE_GL_LOAD
        // NOLINTEND(bugprone-macro-parentheses)
        return true;
    }
};

// --- shaders (GLSL ES 3.00 only, so the same text serves phones and WebGL 2) ---

// Mesh attributes: 0 position, 1 normal, 2 uv; the placement: 3-6 the model matrix (local to world)
// and 7-9 its normal matrix, by columns. A single draw gives the placement as constant attribute
// values (no array), an instanced draw as arrays advancing once per instance (see InstanceSlot), so
// both go through the same programs and the same arithmetic.
const char* meshVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform; // xy scale, zw offset
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vec2 uv = aUv * uUvTransform.xy + uUvTransform.zw;
    vUv = vec2(uv.x, 1.0 - uv.y); // mesh v runs up; image rows are stored top first
    gl_Position = uViewProjection * world;
}
)";

// Colours are premultiplied by alpha from here to the framebuffer (textures are premultiplied when
// uploaded), so filtering never darkens transparent edges.
// Compiled in variants (MeshVariant) by the lines put before it: a software rasteriser pays for every
// instruction of every fragment, so what a draw does not need is left out, not branched over.
// VILLAGE_CUTOUT keeps the discard of fully transparent texels, for textures that have some and for
// translucent colours; without it the depth test runs before the shader. VILLAGE_FOG adds the fog,
// VILLAGE_SHADOW the sun's shadow map (sunLight, in lookFragmentFunctions).
// VILLAGE_TEXTURE samples the main texture; a material without one is its colour alone (the white
// texture it would sample gives exactly 1, so the picture is the same without the filtered fetch).
const char* meshFragmentShader = R"(
precision highp float;
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;        // straight alpha
uniform bool uUnlit;
uniform vec3 uToLight;      // unit vector toward the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;       // from the sky
uniform vec3 uGroundAmbient; // from the ground
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;     // start, end
out vec4 outColor;
VILLAGE_LOOK_FUNCTIONS
void main() {
#if VILLAGE_TEXTURE
    vec4 albedo = texture(uTexture, vUv) * vec4(uColor.rgb * uColor.a, uColor.a);
#else
    vec4 albedo = vec4(uColor.rgb * uColor.a, uColor.a);
#endif
#if VILLAGE_CUTOUT
    if (albedo.a < 0.004) discard;
#endif
    vec3 rgb = albedo.rgb;
    if (!uUnlit) rgb *= sunLight(normalize(vNormal));
#if VILLAGE_FOG
    float d = distance(vWorldPosition, uCameraPosition);
    float clear = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
    rgb = mix(uFogColor * albedo.a, rgb, clear);
#endif
    outColor = vec4(rgb, albedo.a);
}
)";

// 2D attributes: 0 position (pixels), 1 uv, 2 colour (bytes, straight alpha), 3 position relative
// to the shape's centre, 4 shape (half width, half height, corner radius; radius < 0: no shape).
const char* uiVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
void main() {
    vUv = aUv;
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* uiFragmentShader = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec3 vShape;
uniform sampler2D uTexture;
uniform bool uCoverage; // a glyph page: one channel of coverage, drawn as premultiplied white
out vec4 outColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    vec4 c = (uCoverage ? t.rrrr : t) * vColor;
    if (vShape.z >= 0.0) {
        // Signed distance to the rounded rectangle; one pixel of smooth edge across the border.
        vec2 q = abs(vLocal) - vShape.xy + vec2(vShape.z);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        c *= clamp(0.5 - d, 0.0, 1.0);
    }
    outColor = c;
}
)";

// --- the look's shaders: light and shadow in the mesh shader, the shadow map's depth pass, blob
// shadows, the edge-smoothing pass ---

// Put in the mesh fragment shader where it says VILLAGE_LOOK_FUNCTIONS: the light a lit surface of
// normal `n` receives. The ambient comes from the sky above and the ground below, blended by how far
// the normal faces up. With VILLAGE_SHADOW the sun's share is taken from the shadow map: one
// comparing, linearly filtered tap (the driver's 2 x 2 filter is the only softening a software
// rasteriser can afford per fragment), the world position pushed out along the normal first so
// that a surface does not shadow itself. Outside the map, everything is in the sun.
const char* lookFragmentFunctions = R"(
#if VILLAGE_SHADOW
uniform mat4 uShadowMatrix; // world to the map: xy texture coordinates, z depth, all 0..1 inside it
uniform highp sampler2DShadow uShadowMap;
float sunVisible(vec3 n) {
    vec3 s = (uShadowMatrix * vec4(vWorldPosition + n * 0.06, 1.0)).xyz;
    if (any(lessThan(s, vec3(0.0))) || any(greaterThan(s, vec3(1.0)))) return 1.0;
    return texture(uShadowMap, s);
}
#endif
vec3 sunLight(vec3 n) {
    float lambert = max(dot(n, uToLight), 0.0);
#if VILLAGE_SHADOW
    if (lambert > 0.0) lambert *= sunVisible(n);
#endif
    return mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5) + uLightColor * lambert;
}
)";

// The shadow map's pass: depth only, as the sun sees the casters.
const char* shadowVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProjection;
uniform mat4 uModel;
void main() {
    gl_Position = uLightViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";
const char* shadowFragmentShader = R"(#version 300 es
void main() {
}
)";

// Blob shadows: attributes 0 world position, 1 the place in the disc (xy -1..1 across it) and its
// darkness (z). Premultiplied black whose alpha falls off smoothly to nothing at the rim, faded by the
// fog as the ground under it is. Each corner is drawn a little towards the camera: the ground under
// an object is seldom exactly where its template says (a wheel sunk into the road, a stand a few
// centimetres high), and a disc just below the ground would be hidden by it; what stands nearer than
// that (the object itself, a wall) still hides the disc.
const char* discVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aDisc;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
out vec3 vWorldPosition;
out vec3 vDisc;
void main() {
    vWorldPosition = aPosition;
    vDisc = aDisc;
    vec3 toEye = uCameraPosition - aPosition;
    gl_Position = uViewProjection * vec4(aPosition + toEye * min(0.25 / max(length(toEye), 1e-3), 0.5), 1.0);
}
)";
const char* discFragmentShader = R"(#version 300 es
precision highp float;
in vec3 vWorldPosition;
in vec3 vDisc;
uniform vec3 uCameraPosition;
uniform vec3 uFogRange; // start, end, 1 when the fog is on
out vec4 outColor;
void main() {
    float edge = clamp(1.0 - dot(vDisc.xy, vDisc.xy), 0.0, 1.0);
    float a = smoothstep(0.0, 1.0, edge) * vDisc.z;
    if (uFogRange.z > 0.5) {
        float d = distance(vWorldPosition, uCameraPosition);
        a *= clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
    }
    outColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// The edge-smoothing pass over the 3D picture, drawn as one triangle over the screen: where the luma
// of the four diagonal neighbours spans little, the pixel stays as it is (most of a frame, and what
// a software rasteriser can skip in blocks); elsewhere it is blended along the edge's direction,
// found from the neighbours' luma, with two taps on each side, keeping the wider blend only while it
// stays within the neighbours' luma range.
const char* smoothVertexShader = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* smoothFragmentShader = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel; // one pixel in texture coordinates
out vec4 outColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    // The pixel and its neighbours unfiltered (texelFetch is the cheapest read a software
    // rasteriser has); only the blend along an edge needs filtering.
    ivec2 at = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uScene, 0) - 1;
    vec3 m = texelFetch(uScene, at, 0).rgb;
    float lNW = luma(texelFetch(uScene, clamp(at + ivec2(-1, -1), ivec2(0), last), 0).rgb);
    float lNE = luma(texelFetch(uScene, clamp(at + ivec2(1, -1), ivec2(0), last), 0).rgb);
    float lSW = luma(texelFetch(uScene, clamp(at + ivec2(-1, 1), ivec2(0), last), 0).rgb);
    float lSE = luma(texelFetch(uScene, clamp(at + ivec2(1, 1), ivec2(0), last), 0).rgb);
    float lM = luma(m);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.0312, lMax * 0.125)) {
        outColor = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, vUv - dir * (1.0 / 6.0)).rgb + texture(uScene, vUv + dir * (1.0 / 6.0)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb + texture(uScene, vUv + dir * 0.5).rgb);
    float lB = luma(b);
    outColor = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);
}
)";

struct DiscVertex {
    float x, y, z;
    float u, v, darkness;
};

struct MeshUniforms {
    GLint viewProjection, uvTransform, texture, color, unlit, toLight, lightColor, ambient, cameraPosition,
        fogColor, fogRange;
    GLint groundAmbient, shadowMatrix, shadowMap; // the look's (see lookFragmentFunctions)
};

// One linked mesh program per combination of the fragment shader's switches (see there): bit 0 fog,
// bit 1 cutout, bit 2 texture, bit 3 shadow map; each linked when first used (the first frames warm
// them: see Renderer::preloadMeshShaders, and a tier that maps shadows links its own when it is set), so
// that a start links only what it draws. The frame's uniforms (camera, light, fog) are set on a program
// when it is first used after they change, tracked by the pass serial it last had them for.
struct MeshVariant {
    GLuint program = 0;
    bool failed = false; // did not link (the error line is written)
    MeshUniforms mu{};
    std::uint64_t pass = 0;
};
constexpr int meshVariantFog = 1;
constexpr int meshVariantCutout = 2;
constexpr int meshVariantTexture = 4;
constexpr int meshVariantShadow = 8;
constexpr int meshVariantCount = 16;

// One corner of a queued 2D triangle, copied to the GPU byte for byte. The members must stay in
// step with the attrib calls in start and the inputs of the 2D vertex shader.
struct Vertex2D {
    float x, y;
    float u, v;
    // Four single bytes fill one float's space, so the floats after them stay aligned without
    // padding.
    std::uint8_t r, g, b, a;
    float localX, localY;
    float halfWidth, halfHeight, radius;
};

struct Texture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
    bool opaque = true; // every texel's alpha is 1: a draw of it in an opaque colour needs no cutout
};

// One place in State::meshes. The place is used again after a release, and the generation tells
// the new mesh from the old one: a handle made as (0, 1) stops matching once slot 0 has moved on
// to generation 2.
struct MeshSlot {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::uint32_t generation = 1;
    bool live = false;
};

// The placements of one mesh drawn by one instanced call: its own vertex array over the mesh's buffers
// and a buffer of instanceFloats floats a placement (the model matrix, then its normal matrix).
constexpr int instanceFloats = 16 + 9;
struct InstanceSlot {
    GLuint vao = 0, vbo = 0;
    std::uint32_t mesh = 0; // the mesh slot it draws
    std::uint32_t meshGeneration = 0;
    GLsizei count = 0;
    std::uint32_t generation = 1;
    bool live = false;
};

// The normal matrix of `model` (its inverse transposed, so non-uniform scale keeps normals
// perpendicular), by columns.
void normalMatrixOf(const Mat4& model, float* out) {
    Mat4 inv = model.inverse();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.at(c, r);
}

// A run of queued vertices that share a texture. first and count are in vertices, not bytes or
// triangles, and index State::vertices.
struct Batch2D {
    GLuint texture;
    GLint first;
    GLsizei count;
};

// Glyphs are packed in rows ("shelves") on pages of atlasSize squared, white with coverage as alpha.
constexpr int atlasSize = 1024;
constexpr int atlasPadding = 1; // keeps linear filtering from reaching a neighbour

// Where a glyph lies in the atlas, in texels, and how it sits relative to the pen. The default
// value, page -1, is also what the cache stores for a glyph that cannot be drawn.
struct GlyphSlot {
    int page = -1; // -1: nothing to draw (a space, a face that is missing)
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, top = 0;
};

// The packing position on one page: the next free x on the current shelf, the shelf's top, and the
// height of its tallest glyph so far, which decides where the next shelf starts.
struct AtlasPage {
    GLuint texture = 0;
    int shelfX = atlasPadding, shelfY = atlasPadding, shelfHeight = 0;
};

// Clamping first keeps out-of-range colours from wrapping round in the byte: 1.2 gives 255, not
// 50. Values are rounded, so 0.5 becomes 127.5 and then 128.
std::uint8_t toByte(float c) {
    return std::uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

} // namespace

struct Renderer::State {
    Gl gl;
    // Borrowed, not owned: beginFrame asks it for the drawable size, so the window must outlive
    // the renderer.
    Window* window = nullptr;
    std::string version, rendererName;
    SpriteCatalog sprites;
    Fonts fonts;

    std::array<MeshVariant, meshVariantCount> meshVariants{};
    GLuint uiProgram = 0;
    GLint uiScreen = -1, uiTexture = -1, uiCoverage = -1;
    GLuint repeatSampler = 0, clampSampler = 0;
    GLuint uiVao = 0, uiVbo = 0;

    Texture white, missing;
    std::unordered_map<std::string, Texture> texturesByPath;
    std::unordered_map<std::string, const Texture*> materialTextures; // by name, into the maps above
    std::vector<MeshSlot> meshes;
    std::vector<std::uint32_t> freeMeshes;
    std::vector<InstanceSlot> instanceSets;
    std::vector<std::uint32_t> freeInstanceSets;
    DrawCounts counting, counted; // this frame's so far, the last ended frame's

    std::vector<AtlasPage> atlasPages;
    // The size is part of the key, so the same letter at 12 and 13 pixels takes two places in the
    // atlas. Entries stay until the State goes.
    std::map<std::tuple<int, int, char32_t>, GlyphSlot> glyphs; // (weight, size, code point)

    // Frame state.
    PixelSize frame;
    bool inFrame = false;
    bool meshPassReady = false; // the mesh pass's fixed state is set
    std::uint64_t meshPass = 0; // counts changes of the camera, light and fog (see MeshVariant)
    int boundVariant = -1;      // the mesh program in use, -1 none
    bool blending = true;
    bool forceCutout = false;        // preloadMeshShaders: the cut-out variant whatever the texture
    bool forceTexture = false;       // and the textured one (of the white texture)
    MeshHandle warmMesh;             // preloadMeshShaders' triangle folded to a point
    InstanceSetHandle warmInstances; // and it placed once, for the instanced draw
    Mat4 viewProjection;
    Vec3 cameraPosition;
    DirectionalLight light;
    Fog fog;
    std::vector<Vertex2D> vertices;
    std::vector<Batch2D> batches;
    std::set<GLenum> reportedErrors;

    // The look (see the look's shaders). Programs and targets are made the first time a tier or a
    // draw needs them, so a start on the default tier pays for nothing it does not draw.
    static constexpr GLint shadowMapUnit = 1;
    QualityTier quality = defaultQualityTier;
    GLuint target = 0;        // the framebuffer this frame's 3D goes to: 0, or the scene target
    bool shadowReady = false; // this frame's shadow map is drawn: lit meshes sample it
    bool inShadowPass = false;
    Mat4 shadowMatrix; // world to the map's texture coordinates and depth
    GLuint shadowProgram = 0, shadowFbo = 0, shadowTexture = 0;
    GLint shadowLightViewProjection = -1, shadowModel = -1;
    GLuint discProgram = 0, discVao = 0, discVbo = 0;
    GLint discViewProjection = -1, discCameraPosition = -1, discFogRange = -1;
    std::vector<DiscVertex> discVertices; // reused by every draw
    GLuint smoothProgram = 0, smoothVao = 0;
    GLint smoothScene = -1, smoothTexel = -1;
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    PixelSize sceneSize;

    State(const std::string& assetRoot, const std::string& fontFolder)
        : sprites(assetRoot), fonts(fontFolder) {}

    // --- start-up ---

    GLuint compile(GLenum kind, const char* source, const char* what) {
        // Returns 0 after logging the driver's message, and the failed shader object is deleted
        // here, so the caller has nothing to free.
        GLuint s = gl.CreateShader(kind);
        gl.ShaderSource(s, 1, &source, nullptr);
        gl.CompileShader(s);
        GLint ok = 0;
        gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            // Zero-filled, so the message is a valid empty string even when the driver writes
            // none.
            char log[2048] = {};
            gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
            Log::error(std::string("render: the ") + what + " shader does not compile: " + log);
            gl.DeleteShader(s);
            return 0;
        }
        return s;
    }

    // Builds a program from two sources, or returns 0 with the reason logged. Both shaders are
    // compiled before either result is tested, so one run reports the errors of both.
    GLuint link(const char* vertex, const char* fragment, const char* what) {
        GLuint vs = compile(GL_VERTEX_SHADER, vertex, what);
        GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, what);
        GLuint p = 0;
        if (vs && fs) {
            p = gl.CreateProgram();
            gl.AttachShader(p, vs);
            gl.AttachShader(p, fs);
            gl.LinkProgram(p);
            GLint ok = 0;
            gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
            if (!ok) {
                char log[2048] = {};
                gl.GetProgramInfoLog(p, sizeof log, nullptr, log);
                Log::error(std::string("render: the ") + what + " shaders do not link: " + log);
                gl.DeleteProgram(p);
                p = 0;
            }
        }
        // Runs on success and failure alike. A shader attached to a program is only marked for
        // deletion here and goes away with the program, so the linked program is not harmed.
        if (vs) gl.DeleteShader(vs);
        if (fs) gl.DeleteShader(fs);
        return p;
    }

    bool start() {
        auto str = [&](GLenum e) {
            const GLubyte* s = gl.GetString(e);
            return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
        };
        version = str(GL_VERSION);
        rendererName = str(GL_RENDERER);
        // One variant now, so that a driver that cannot build the mesh shaders fails the start.
        if (!linkVariant(meshVariantTexture)) return false;
        uiProgram = link(uiVertexShader, uiFragmentShader, "2D");
        if (!uiProgram) return false;
        uiScreen = gl.GetUniformLocation(uiProgram, "uScreen");
        uiTexture = gl.GetUniformLocation(uiProgram, "uTexture");
        uiCoverage = gl.GetUniformLocation(uiProgram, "uCoverage");
        gl.UseProgram(uiProgram);
        gl.Uniform1i(uiTexture, 0);
        gl.UseProgram(0);

        // Meshes repeat their textures (offset and scale rely on it) and are seen at every distance;
        // 2D images are drawn near their own size and must not wrap onto their opposite edge.
        gl.GenSamplers(1, &repeatSampler);
        gl.SamplerParameteri(repeatSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl.SamplerParameteri(repeatSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
        gl.SamplerParameteri(repeatSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        gl.SamplerParameteri(repeatSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.GenSamplers(1, &clampSampler);
        gl.SamplerParameteri(clampSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.SamplerParameteri(clampSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.SamplerParameteri(clampSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.SamplerParameteri(clampSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

        gl.GenVertexArrays(1, &uiVao);
        gl.GenBuffers(1, &uiVbo);
        gl.BindVertexArray(uiVao);
        gl.BindBuffer(GL_ARRAY_BUFFER, uiVbo);
        auto attrib = [&](GLuint index, GLint size, GLenum type, GLboolean normalized, std::size_t offset) {
            gl.EnableVertexAttribArray(index);
            gl.VertexAttribPointer(index, size, type, normalized, sizeof(Vertex2D),
                                   // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes buffer offsets so
                                   reinterpret_cast<const void*>(offset));
        };
        attrib(0, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex2D, x));
        attrib(1, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex2D, u));
        attrib(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex2D, r));
        attrib(3, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex2D, localX));
        attrib(4, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex2D, halfWidth));
        gl.BindVertexArray(0);

        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        white = upload(Picture::filled(1, 1, Color::white()));
        // The checker's levels are made here: its 4-pixel squares halve exactly down to 2 x 2, so
        // they are the driver's levels (but for rounding in the last, 1 x 1, where a missing texture
        // is seen from eight times its size away). glGenerateMipmap here was a tenth of a second of
        // every start: on a software rasteriser its first call sets up the driver's blit pipeline.
        // That set-up now falls on the first mesh texture, in the hidden frame of the scene load that
        // brings it (FrameRenderer::attach), where nothing waits for it on screen.
        missing = upload(Picture::checker(8, 8, 4, Color{1, 0, 1, 1}, Color{0.1f, 0.1f, 0.1f, 1}),
                         Levels::averaged);
        return gl.GetError() == GL_NO_ERROR;
    }

    bool linkVariant(int v) {
        MeshVariant& mv = meshVariants[std::size_t(v)];
        if (mv.program) return true;
        if (mv.failed) return false;
        auto flag = [&](int bit) { return (v & bit) ? "1" : "0"; };
        std::string fragment = std::string("#version 300 es\n#define VILLAGE_FOG ") + flag(meshVariantFog) +
                               "\n#define VILLAGE_CUTOUT " + flag(meshVariantCutout) +
                               "\n#define VILLAGE_TEXTURE " + flag(meshVariantTexture) +
                               "\n#define VILLAGE_SHADOW " + flag(meshVariantShadow) + "\n" +
                               meshFragmentShader;
        const std::string marker = "VILLAGE_LOOK_FUNCTIONS";
        fragment.replace(fragment.find(marker), marker.size(), lookFragmentFunctions);
        mv.program = link(meshVertexShader, fragment.c_str(), "mesh");
        if (!mv.program) {
            mv.failed = true; // said once; its draws draw nothing
            return false;
        }
        auto u = [&](const char* name) { return gl.GetUniformLocation(mv.program, name); };
        mv.mu = {u("uViewProjection"), u("uUvTransform"), u("uTexture"),    u("uColor"),
                 u("uUnlit"),          u("uToLight"),     u("uLightColor"), u("uAmbient"),
                 u("uCameraPosition"), u("uFogColor"),    u("uFogRange"),   u("uGroundAmbient"),
                 u("uShadowMatrix"),   u("uShadowMap")};
        gl.UseProgram(mv.program);
        gl.Uniform1i(mv.mu.texture, 0);
        if (mv.mu.shadowMap >= 0) gl.Uniform1i(mv.mu.shadowMap, shadowMapUnit);
        boundVariant = v;
        return true;
    }

    void stop() {
        for (InstanceSlot& i : instanceSets)
            if (i.live) freeInstances(i);
        stopLook();
        for (MeshSlot& m : meshes)
            if (m.live) freeMesh(m);
        auto drop = [&](Texture& t) {
            if (t.id) gl.DeleteTextures(1, &t.id);
        };
        for (auto& [path, t] : texturesByPath) drop(t);
        drop(white);
        drop(missing);
        for (AtlasPage& p : atlasPages) gl.DeleteTextures(1, &p.texture);
        if (uiVbo) gl.DeleteBuffers(1, &uiVbo);
        if (uiVao) gl.DeleteVertexArrays(1, &uiVao);
        if (repeatSampler) gl.DeleteSamplers(1, &repeatSampler);
        if (clampSampler) gl.DeleteSamplers(1, &clampSampler);
        for (MeshVariant& mv : meshVariants)
            if (mv.program) gl.DeleteProgram(mv.program);
        if (uiProgram) gl.DeleteProgram(uiProgram);
    }

    // --- textures ---

    // Mipmaps only where a mipmapping sampler may read the texture (meshes, and the white and
    // missing stand-ins they share): 2D images are drawn near their own size with the plain clamp
    // sampler, and their mip levels would cost a third more memory and a slow first upload.
    enum class Levels {
        none,      // level 0 only
        generated, // by the driver (glGenerateMipmap)
        averaged,  // by Picture::nextMipLevel, for pictures whose levels it makes exactly as the driver does
    };

    Texture upload(const Picture& img, Levels levels = Levels::generated) {
        // Premultiply: see the shaders. Levels are made from the premultiplied pixels.
        Picture level = img;
        std::vector<std::uint8_t>& px = level.pixels;
        for (std::size_t i = 0; i + 3 < px.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                px[i + std::size_t(c)] = std::uint8_t((px[i + std::size_t(c)] * px[i + 3] + 127) / 255);
        Texture t{0, img.width, img.height, true};
        for (std::size_t i = 3; i < px.size() && t.opaque; i += 4) t.opaque = px[i] == 255;
        gl.GenTextures(1, &t.id);
        gl.BindTexture(GL_TEXTURE_2D, t.id);
        for (GLint i = 0;; ++i) {
            gl.TexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                          level.pixels.data());
            if (levels != Levels::averaged || level.empty() || (level.width == 1 && level.height == 1)) break;
            level = level.nextMipLevel();
        }
        if (levels == Levels::generated)
            gl.GenerateMipmap(GL_TEXTURE_2D);
        else if (levels == Levels::none)
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR); // complete without levels
        return t;
    }

    // The texture of an image file, read on first use; a file that cannot be read is reported by
    // the loader once and draws as the checker from then on.
    // Sprites (sprites/) come without mipmaps, material textures (textures/) with them: the two
    // folders never share a file.
    const Texture& imageTexture(const std::string& path, bool mipmaps = true) {
        auto it = texturesByPath.find(path);
        // An id of 0 here is a remembered failure, so the file is not tried again.
        if (it != texturesByPath.end()) return it->second.id ? it->second : missing;
        // The entry is made before the file is read, so a failure is stored as well. The mipmaps
        // choice counts on this first request alone; later ones get the texture as it is.
        Texture& t = texturesByPath[path];
        if (std::optional<Picture> img = Picture::loadPng(path))
            t = upload(*img, mipmaps ? Levels::generated : Levels::none);
        return t.id ? t : missing;
    }

    const Texture& materialTexture(const std::string& name) {
        // No name means a plain coloured surface, which is not an error.
        if (name.empty()) return white;
        auto it = materialTextures.find(name);
        // A hit saves building the path string for each draw, and keeps a bad name from being
        // logged on every frame.
        if (it != materialTextures.end()) return *it->second;
        const Texture* t = &missing;
        // The name becomes part of a file path, so it is checked before the join. A refused name
        // is cached below as the checker.
        if (isSafeAssetName(name))
            t = &imageTexture(sprites.assetRoot() + "/textures/" + name + ".png");
        else
            Log::error("render: bad texture name \"" + name +
                       "\": expected a path below textures/ without . or ..");
        materialTextures[name] = t; // unordered_map values stay put, so the pointer holds
        return *t;
    }

    // --- meshes ---

    void freeMesh(MeshSlot& m) {
        // Deletes the buffers and retires the slot but does not put its index on freeMeshes;
        // releaseMesh does that. Raising the generation makes handles to the old mesh stop
        // matching.
        gl.DeleteVertexArrays(1, &m.vao);
        gl.DeleteBuffers(1, &m.vbo);
        gl.DeleteBuffers(1, &m.ibo);
        m.live = false;
        ++m.generation;
    }

    void freeInstances(InstanceSlot& i) {
        gl.DeleteVertexArrays(1, &i.vao);
        gl.DeleteBuffers(1, &i.vbo);
        i.live = false;
        ++i.generation;
    }

    InstanceSlot* slot(InstanceSetHandle h) {
        if (!h.valid() || h.index >= instanceSets.size()) return nullptr;
        InstanceSlot& i = instanceSets[h.index];
        return i.live && i.generation == h.generation ? &i : nullptr;
    }

    // The mesh attributes 0-2 of `m` on the vertex array bound now.
    void meshAttributes(const MeshSlot& m) {
        gl.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        const GLsizei stride = 8 * sizeof(float);
        for (GLuint a = 0; a < 3; ++a) {
            static constexpr GLint sizes[] = {3, 3, 2};
            static constexpr std::size_t offsets[] = {0, 3, 6};
            gl.EnableVertexAttribArray(a);
            gl.VertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                   // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes buffer offsets so
                                   reinterpret_cast<const void*>(offsets[a] * sizeof(float)));
        }
    }

    // Everything of a mesh draw but the placement and the call: the variant, the material's uniforms
    // and texture, blending and depth writes. True when the draw is translucent (depth writes off:
    // the caller turns them back on after its call).
    // Empty when the draw's variant cannot be built: draw nothing.
    std::optional<bool> prepareMeshDraw(const Material& material) {
        prepareMeshPass();
        const bool textured = !material.mainTexture.empty() || forceTexture;
        const Texture& texture = materialTexture(material.mainTexture);
        const bool translucent = material.color.a < 1.0f;
        const bool opaque = !translucent && texture.opaque && !forceCutout;
        const MeshUniforms* mu =
            useMeshVariant((fog.enabled ? meshVariantFog : 0) | (opaque ? 0 : meshVariantCutout) |
                           (textured ? meshVariantTexture : 0) | shadowVariant(material));
        if (!mu) return std::nullopt;
        setBlending(!opaque);
        gl.Uniform4f(mu->uvTransform, material.textureScale.x, material.textureScale.y,
                     material.textureOffset.x, material.textureOffset.y);
        gl.Uniform4f(mu->color, material.color.r, material.color.g, material.color.b, material.color.a);
        gl.Uniform1i(mu->unlit, material.unlit ? 1 : 0);
        if (textured) gl.BindTexture(GL_TEXTURE_2D, texture.id);
        gl.DepthMask(translucent ? GL_FALSE : GL_TRUE);
        return translucent;
    }

    // Turns a handle into its slot, or null when the handle is invalid, out of range, released or
    // from an earlier user of the slot. The pointer goes into a vector, so it must not be kept
    // across uploadMesh, which may move the slots.
    MeshSlot* slot(MeshHandle h) {
        if (!h.valid() || h.index >= meshes.size()) return nullptr;
        MeshSlot& m = meshes[h.index];
        return m.live && m.generation == h.generation ? &m : nullptr;
    }

    void prepareMeshPass() {
        if (meshPassReady) return;
        meshPassReady = true;
        ++meshPass;
        boundVariant = -1;
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        gl.Enable(GL_CULL_FACE);
        gl.CullFace(GL_BACK);
        gl.FrontFace(GL_CW); // the engine's meshes wind clockwise seen from the front (left-handed frame)
        gl.Enable(GL_BLEND);
        blending = true;
        gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.BindSampler(0, repeatSampler);
        gl.ActiveTexture(GL_TEXTURE0);
    }

    // Binds the variant, giving it this pass's camera, light and fog if it has not had them yet.
    const MeshUniforms* useMeshVariant(int v) {
        MeshVariant& mv = meshVariants[std::size_t(v)];
        if (!linkVariant(v)) return nullptr;
        if (boundVariant != v) {
            gl.UseProgram(mv.program);
            boundVariant = v;
        }
        if (mv.pass == meshPass) return &mv.mu;
        mv.pass = meshPass;
        const MeshUniforms& mu = mv.mu;
        gl.UniformMatrix4fv(mu.viewProjection, 1, GL_FALSE, viewProjection.m);
        Vec3 toLight = (-light.direction).normalized();
        gl.Uniform3f(mu.toLight, toLight.x, toLight.y, toLight.z);
        gl.Uniform3f(mu.lightColor, light.color.r, light.color.g, light.color.b);
        gl.Uniform3f(mu.ambient, light.ambient.r, light.ambient.g, light.ambient.b);
        gl.Uniform3f(mu.groundAmbient, light.groundAmbient.r, light.groundAmbient.g, light.groundAmbient.b);
        if (mu.shadowMatrix >= 0) gl.UniformMatrix4fv(mu.shadowMatrix, 1, GL_FALSE, shadowMatrix.m);
        gl.Uniform3f(mu.cameraPosition, cameraPosition.x, cameraPosition.y, cameraPosition.z);
        gl.Uniform3f(mu.fogColor, fog.color.r, fog.color.g, fog.color.b);
        gl.Uniform2f(mu.fogRange, fog.start, fog.end);
        return &mu;
    }

    // Opaque output (alpha 1 everywhere) blends to itself: blending is switched off for it, which a
    // software rasteriser then skips.
    void setBlending(bool on) {
        if (on == blending) return;
        blending = on;
        if (on)
            gl.Enable(GL_BLEND);
        else
            gl.Disable(GL_BLEND);
    }

    // --- the look ---

    // The shadow-mapped variant's bit for a draw in `material`: lit surfaces while this frame's map is there.
    int shadowVariant(const Material& material) const {
        return shadowReady && !material.unlit ? meshVariantShadow : 0;
    }

    // Readies what `tier` draws with; false, with an error line, when the driver refuses it.
    bool readyTier(QualityTier tier) {
        if (tierMapsShadows(tier)) {
            for (int v = meshVariantShadow; v < meshVariantCount; ++v)
                if (!linkVariant(v)) return false;
            if (!shadowProgram) {
                shadowProgram = link(shadowVertexShader, shadowFragmentShader, "shadow map");
                if (!shadowProgram) return false;
                shadowLightViewProjection = gl.GetUniformLocation(shadowProgram, "uLightViewProjection");
                shadowModel = gl.GetUniformLocation(shadowProgram, "uModel");
            }
            if (!shadowFbo && !makeShadowTarget()) return false;
        }
        if (tierSmoothsEdges(tier) && !smoothProgram) {
            smoothProgram = link(smoothVertexShader, smoothFragmentShader, "edge smoothing");
            if (!smoothProgram) return false;
            smoothScene = gl.GetUniformLocation(smoothProgram, "uScene");
            smoothTexel = gl.GetUniformLocation(smoothProgram, "uTexel");
            gl.UseProgram(smoothProgram);
            gl.Uniform1i(smoothScene, 0);
            gl.UseProgram(0);
            gl.GenVertexArrays(1, &smoothVao); // the triangle comes from gl_VertexID alone
        }
        return true;
    }

    bool makeShadowTarget() {
        gl.GenTextures(1, &shadowTexture);
        gl.BindTexture(GL_TEXTURE_2D, shadowTexture);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0,
                      GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl.GenFramebuffers(1, &shadowFbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        const GLenum none = GL_NONE;
        gl.DrawBuffers(1, &none);
        gl.ReadBuffer(GL_NONE);
        const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl.BindFramebuffer(GL_FRAMEBUFFER, inFrame ? target : 0);
        if (!complete) Log::error("render: the driver cannot draw into a depth texture; no shadow map");
        return complete;
    }

    // The framebuffer a frame's 3D is drawn to: at a tier that smooths edges, a texture of the
    // frame's size (made again when that changes), which smoothEdges then draws to the screen.
    GLuint frameTarget() {
        target = 0;
        if (!tierSmoothsEdges(quality) || !smoothProgram || frame.width <= 0 || frame.height <= 0) return 0;
        if (sceneFbo && sceneSize.width == frame.width && sceneSize.height == frame.height)
            return target = sceneFbo;
        dropSceneTarget();
        sceneSize = frame;
        gl.GenTextures(1, &sceneColor);
        gl.BindTexture(GL_TEXTURE_2D, sceneColor);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, frame.width, frame.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.GenRenderbuffers(1, &sceneDepth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, frame.width, frame.height);
        gl.GenFramebuffers(1, &sceneFbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::error("render: the driver cannot draw the scene into a texture; edges stay unsmoothed");
            dropSceneTarget();
            quality = QualityTier::low;
            return 0;
        }
        return target = sceneFbo;
    }

    void dropSceneTarget() {
        if (sceneFbo) gl.DeleteFramebuffers(1, &sceneFbo);
        if (sceneColor) gl.DeleteTextures(1, &sceneColor);
        if (sceneDepth) gl.DeleteRenderbuffers(1, &sceneDepth);
        sceneFbo = sceneColor = sceneDepth = 0;
        sceneSize = {};
    }

    // The scene target to the screen through the smoothing pass; the 2D goes over it after.
    void smoothEdges() {
        if (!target) return;
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.Viewport(0, 0, frame.width, frame.height);
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.Disable(GL_BLEND);
        blending = false;
        gl.UseProgram(smoothProgram);
        boundVariant = -1;
        gl.Uniform2f(smoothTexel, 1.0f / float(frame.width), 1.0f / float(frame.height));
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindSampler(0, clampSampler);
        gl.BindTexture(GL_TEXTURE_2D, sceneColor);
        gl.BindVertexArray(smoothVao);
        gl.DrawArrays(GL_TRIANGLES, 0, 3);
        gl.BindVertexArray(0);
        meshPassReady = false;
        target = 0;
    }

    void beginShadows(const Mat4& lightViewProjection) {
        if (!tierMapsShadows(quality) || !shadowFbo) return;
        inShadowPass = true;
        gl.ActiveTexture(GL_TEXTURE0 + shadowMapUnit); // not sampled while it is drawn into
        gl.BindTexture(GL_TEXTURE_2D, 0);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        gl.Disable(GL_SCISSOR_TEST);
        gl.Viewport(0, 0, shadowMapSize, shadowMapSize);
        gl.DepthMask(GL_TRUE);
        gl.Clear(GL_DEPTH_BUFFER_BIT);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        // Back faces only: a lit front face is then never behind its own depth in the map, and an
        // open surface (the ground's plane) casts nothing.
        gl.Enable(GL_CULL_FACE);
        gl.FrontFace(GL_CW);
        gl.CullFace(GL_FRONT);
        gl.Disable(GL_BLEND);
        blending = false;
        gl.UseProgram(shadowProgram);
        boundVariant = -1;
        gl.UniformMatrix4fv(shadowLightViewProjection, 1, GL_FALSE, lightViewProjection.m);
        Mat4 toTexture = Mat4::translation({0.5f, 0.5f, 0.5f}) * Mat4::scaling({0.5f, 0.5f, 0.5f});
        shadowMatrix = toTexture * lightViewProjection;
    }

    void drawCaster(MeshHandle mesh, const Mat4& model) {
        MeshSlot* m = slot(mesh);
        if (!inShadowPass || !m || m->indexCount == 0) return;
        gl.UniformMatrix4fv(shadowModel, 1, GL_FALSE, model.m);
        gl.BindVertexArray(m->vao);
        gl.DrawElements(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr);
    }

    void endShadows() {
        if (!inShadowPass) return;
        inShadowPass = false;
        gl.BindVertexArray(0);
        gl.CullFace(GL_BACK);
        gl.BindFramebuffer(GL_FRAMEBUFFER, target);
        gl.Viewport(0, 0, frame.width, frame.height);
        gl.ActiveTexture(GL_TEXTURE0 + shadowMapUnit);
        gl.BindTexture(GL_TEXTURE_2D, shadowTexture);
        gl.ActiveTexture(GL_TEXTURE0);
        shadowReady = true;
        meshPassReady = false; // the mesh pass's state and uniforms (the shadow matrix) again
    }

    void drawDiscs(const std::vector<ShadowDisc>& discs) {
        if (discs.empty()) return;
        if (!discProgram) {
            discProgram = link(discVertexShader, discFragmentShader, "blob shadow");
            if (!discProgram) return;
            discViewProjection = gl.GetUniformLocation(discProgram, "uViewProjection");
            discCameraPosition = gl.GetUniformLocation(discProgram, "uCameraPosition");
            discFogRange = gl.GetUniformLocation(discProgram, "uFogRange");
            gl.GenVertexArrays(1, &discVao);
            gl.GenBuffers(1, &discVbo);
            gl.BindVertexArray(discVao);
            gl.BindBuffer(GL_ARRAY_BUFFER, discVbo);
            for (GLuint a = 0; a < 2; ++a) {
                gl.EnableVertexAttribArray(a);
                gl.VertexAttribPointer(
                    a, 3, GL_FLOAT, GL_FALSE, sizeof(DiscVertex),
                    // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes buffer offsets so
                    reinterpret_cast<const void*>(a * 3 * sizeof(float)));
            }
            gl.BindVertexArray(0);
        }
        discVertices.clear();
        for (const ShadowDisc& d : discs) {
            auto corner = [&](float u, float v) {
                Vec3 p = d.centre + d.across * u + d.along * v;
                return DiscVertex{p.x, p.y, p.z, u, v, std::clamp(d.darkness, 0.0f, 1.0f)};
            };
            const DiscVertex a = corner(-1, -1), b = corner(1, -1), c = corner(1, 1), e = corner(-1, 1);
            discVertices.insert(discVertices.end(), {a, b, c, a, c, e});
        }
        prepareMeshPass();
        gl.UseProgram(discProgram);
        boundVariant = -1;
        gl.UniformMatrix4fv(discViewProjection, 1, GL_FALSE, viewProjection.m);
        gl.Uniform3f(discCameraPosition, cameraPosition.x, cameraPosition.y, cameraPosition.z);
        gl.Uniform3f(discFogRange, fog.start, fog.end, fog.enabled ? 1.0f : 0.0f);
        setBlending(true);
        gl.DepthMask(GL_FALSE);
        gl.Disable(GL_CULL_FACE); // a disc may face either way as its axes go
        // Drawn on the ground it lies on: pulled towards the camera past the ground's own depth.
        gl.Enable(GL_POLYGON_OFFSET_FILL);
        gl.PolygonOffset(-1.0f, -4.0f);
        gl.BindVertexArray(discVao);
        gl.BindBuffer(GL_ARRAY_BUFFER, discVbo);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(discVertices.size() * sizeof(DiscVertex)),
                      discVertices.data(), GL_STREAM_DRAW);
        gl.DrawArrays(GL_TRIANGLES, 0, GLsizei(discVertices.size()));
        gl.BindVertexArray(0);
        gl.Disable(GL_POLYGON_OFFSET_FILL);
        gl.Enable(GL_CULL_FACE);
        gl.DepthMask(GL_TRUE);
    }

    // preloadMeshShaders' share for the look: the blob shadows' draw (a disc of no size), and at a
    // tier that maps shadows each mesh state again in its shadowed variant (`drawWarm` draws it).
    template <class DrawWarm>
    void warmLook(int step, DrawWarm drawWarm) {
        if (step == 0) drawDiscs({ShadowDisc{Vec3{}, Vec3{}, Vec3{}, 0.0f}});
        if (!tierMapsShadows(quality) || !shadowFbo) return;
        const bool ready = shadowReady;
        shadowReady = true;
        drawWarm();
        shadowReady = ready;
    }

    void stopLook() {
        dropSceneTarget();
        if (shadowFbo) gl.DeleteFramebuffers(1, &shadowFbo);
        if (shadowTexture) gl.DeleteTextures(1, &shadowTexture);
        if (discVbo) gl.DeleteBuffers(1, &discVbo);
        if (discVao) gl.DeleteVertexArrays(1, &discVao);
        if (smoothVao) gl.DeleteVertexArrays(1, &smoothVao);
        for (GLuint p : {shadowProgram, discProgram, smoothProgram})
            if (p) gl.DeleteProgram(p);
    }

    // --- 2D ---

    void push(GLuint texture, const Vertex2D* v, std::size_t count) {
        // Joins new vertices to the last batch if the texture is the same, and otherwise opens
        // another. Earlier batches are not searched, since reordering would change what covers
        // what: textures A, A, B, A give three batches.
        if (!inFrame || count == 0) return;
        if (batches.empty() || batches.back().texture != texture)
            batches.push_back({texture, GLint(vertices.size()), 0});
        vertices.insert(vertices.end(), v, v + count);
        batches.back().count += GLsizei(count);
    }

    static Vertex2D vertex(float x, float y, float u, float v, Color c) {
        // Radius -1 switches off the rounded-rectangle test in the shader. Callers that want a
        // shape overwrite the last five values.
        return {x, y, u, v, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a), 0, 0, 0, 0, -1.0f};
    }

    // An axis-aligned quad from (x0, y0) to (x1, y1) with texture coordinates (u0, v0)..(u1, v1).
    void quad(GLuint texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              Color c) {
        // Two triangles sharing the diagonal from (x0, y0) to (x1, y1). Their winding does not
        // matter because culling is off for 2D.
        Vertex2D q[6] = {vertex(x0, y0, u0, v0, c), vertex(x1, y0, u1, v0, c), vertex(x1, y1, u1, v1, c),
                         vertex(x0, y0, u0, v0, c), vertex(x1, y1, u1, v1, c), vertex(x0, y1, u0, v1, c)};
        push(texture, q, 6);
    }

    // Returns the glyph's place in the atlas, drawing and packing it on first use. The reference
    // stays good while more glyphs are added, because std::map does not move its entries.
    const GlyphSlot& glyph(FontWeight weight, int size, char32_t c) {
        auto key = std::make_tuple(int(weight), size, c);
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return it->second;
        // Stored before the bitmap is known, so a space or an oversized glyph keeps page -1 and is
        // not rasterised again.
        GlyphSlot& g = glyphs[key];
        GlyphBitmap bm = fonts.rasterize(weight, size, c);
        // With padding on both sides, the largest bitmap that fits is 1022 x 1022. This test also
        // guarantees that an empty page can take the glyph, so one newPage call is enough.
        if (bm.width <= 0 || bm.width + 2 * atlasPadding > atlasSize ||
            bm.height + 2 * atlasPadding > atlasSize)
            return g;
        // Only the last page is tried; space left on earlier pages is not used again.
        if (atlasPages.empty() || !fits(atlasPages.back(), bm)) newPage();
        // Taken after newPage, which may move the vector's elements.
        AtlasPage& p = atlasPages.back();
        // For shelfX 1000 and a glyph 30 wide, 1000 + 30 + 1 = 1031 passes 1024, so a new shelf
        // opens below the tallest glyph of this one. fits has already made sure that there is room
        // for it.
        if (p.shelfX + bm.width + atlasPadding > atlasSize) { // next shelf
            p.shelfX = atlasPadding;
            p.shelfY += p.shelfHeight + atlasPadding;
            p.shelfHeight = 0;
        }
        g = {int(atlasPages.size()) - 1, p.shelfX, p.shelfY, bm.width, bm.height, bm.left, bm.top};
        gl.BindTexture(GL_TEXTURE_2D, p.texture);
        // The format matches the one-channel page made by newPage: one coverage byte per texel, in
        // rows without gaps.
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, g.x, g.y, g.width, g.height, GL_RED, GL_UNSIGNED_BYTE,
                         bm.coverage.data());
        p.shelfX += bm.width + atlasPadding;
        p.shelfHeight = std::max(p.shelfHeight, bm.height);
        return g;
    }

    // Makes the same shelf choice as glyph without changing the page, so the two must be kept in
    // step. With shelfX 1000, shelfY 900 and shelfHeight 40, a 30 x 90 glyph would go to the next
    // shelf at y 941, and 941 + 90 + 1 = 1032 is over 1024, so it does not fit.
    static bool fits(const AtlasPage& p, const GlyphBitmap& bm) {
        bool onShelf = p.shelfX + bm.width + atlasPadding <= atlasSize;
        int y = onShelf ? p.shelfY : p.shelfY + p.shelfHeight + atlasPadding;
        return y + bm.height + atlasPadding <= atlasSize;
    }

    void newPage() {
        AtlasPage p;
        // One byte a texel, coverage: a quarter of an RGBA page's memory. The 2D shader reads it as
        // premultiplied white from the red channel (uCoverage); texture swizzles would do the same in
        // GL ES 3.0, but WebGL 2 rejects them.
        std::vector<std::uint8_t> clear(std::size_t(atlasSize) * atlasSize, 0);
        gl.GenTextures(1, &p.texture);
        gl.BindTexture(GL_TEXTURE_2D, p.texture);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize, atlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                      clear.data());
        // Pages have no mipmaps (glyphs are drawn at their own size): the clamp sampler's filter
        // decides, and the texture's own is set to match in case a sampler is ever not bound.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        atlasPages.push_back(p);
    }

    void drawBatches() {
        if (vertices.empty()) return;
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.Viewport(0, 0, frame.width, frame.height);
        gl.UseProgram(uiProgram);
        gl.Uniform2f(uiScreen, float(std::max(frame.width, 1)), float(std::max(frame.height, 1)));
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindSampler(0, clampSampler);
        gl.BindVertexArray(uiVao);
        gl.BindBuffer(GL_ARRAY_BUFFER, uiVbo);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex2D)), vertices.data(),
                      GL_STREAM_DRAW);
        bool coverage = false;
        gl.Uniform1i(uiCoverage, 0);
        for (const Batch2D& b : batches) {
            const bool glyphs = std::any_of(atlasPages.begin(), atlasPages.end(),
                                            [&](const AtlasPage& p) { return p.texture == b.texture; });
            if (glyphs != coverage) gl.Uniform1i(uiCoverage, glyphs ? 1 : 0);
            coverage = glyphs;
            gl.BindTexture(GL_TEXTURE_2D, b.texture);
            gl.DrawArrays(GL_TRIANGLES, b.first, b.count);
        }
        gl.BindVertexArray(0);
    }

    void checkErrors() {
        // GL may hold several error flags, and one call returns and clears one of them, so it is
        // read until none is left.
        for (GLenum e = gl.GetError(); e != GL_NO_ERROR; e = gl.GetError())
            if (reportedErrors.insert(e).second) {
                // Room for "0x" with four digits and the ending zero.
                char code[16];
                std::snprintf(code, sizeof code, "0x%04x", unsigned(e));
                Log::error(std::string("render: GL error ") + code + " during a frame");
            }
    }
};

Renderer::Renderer(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Runs while the function table and the window are still there; the context must be current for
// the deletions to work.
Renderer::~Renderer() {
    state_->stop();
}

std::unique_ptr<Renderer> Renderer::create(Window& window, const std::string& assetRoot,
                                           const std::string& fontFolder) {
    auto s = std::make_unique<State>(assetRoot, fontFolder);
    s->window = &window;
    if (!s->gl.load(window.glLoader())) return nullptr;
    if (!s->start()) {
        Log::error("render: cannot start on \"" + s->version + "\"");
        s->stop();
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(std::move(s)));
}

void Renderer::beginFrame(Color clear) {
    State& s = *state_;
    assert(!s.inFrame && "Renderer::beginFrame: the previous frame was not ended");
    s.inFrame = true;
    s.meshPassReady = false;
    s.counting = {};
    s.frame = s.window->drawableSize();
    s.vertices.clear();
    s.batches.clear();
    s.viewProjection = Mat4{};
    s.shadowReady = false;
    s.gl.BindFramebuffer(GL_FRAMEBUFFER, s.frameTarget());
    s.gl.Disable(GL_SCISSOR_TEST);
    s.gl.Viewport(0, 0, s.frame.width, s.frame.height);
    s.gl.ClearColor(clear.r, clear.g, clear.b, 1.0f);
    s.gl.ClearDepthf(1.0f);
    s.gl.DepthMask(GL_TRUE);
    s.gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer::endFrame() {
    State& s = *state_;
    assert(s.inFrame && "Renderer::endFrame: call beginFrame first");
    s.gl.Disable(GL_SCISSOR_TEST);
    s.smoothEdges();
    s.drawBatches();
    s.gl.UseProgram(0);
    s.checkErrors();
    s.inFrame = false;
    s.counted = s.counting;
}

// Copies the framebuffer at the size of the latest frame. 2D drawing reaches the framebuffer in
// endFrame, so a picture taken before that shows the meshes alone.
Picture Renderer::readPixels() {
    State& s = *state_;
    Picture img;
    img.width = s.frame.width;
    img.height = s.frame.height;
    img.pixels.resize(std::size_t(img.width) * std::size_t(img.height) * 4);
    // With no pixels the calls and row addresses below have nothing to work on.
    if (img.empty()) return img;
    s.gl.Finish();
    s.gl.ReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    // GL's rows run bottom to top; a screen is opaque whatever the framebuffer keeps in alpha.
    std::vector<std::uint8_t> row(std::size_t(img.width) * 4);
    // Swaps rows from the outside in. With height 5 it swaps 0 with 4 and 1 with 3; the middle row
    // is already in place.
    for (int y = 0; y < img.height / 2; ++y) {
        std::uint8_t* a = img.at(0, y);
        std::uint8_t* b = img.at(0, img.height - 1 - y);
        std::memcpy(row.data(), a, row.size());
        std::memcpy(a, b, row.size());
        std::memcpy(b, row.data(), row.size());
    }
    for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return img;
}

PixelSize Renderer::frameSize() const {
    return state_->frame;
}

// Applies to the meshes drawn after it, so a frame can show several views by calling it again
// before each group. An empty viewport means the whole frame.
void Renderer::setCamera(const Mat4& view, const Mat4& projection, Vec3 position, const PixelRect& viewport) {
    State& s = *state_;
    assert(s.inFrame && "Renderer::setCamera: call it between beginFrame and endFrame");
    // The view is applied to a point first, then the projection.
    s.viewProjection = projection * view;
    s.cameraPosition = position;
    s.meshPassReady = false;
    if (viewport.width > 0.0f && viewport.height > 0.0f) {
        // GL's viewport origin is bottom-left.
        GLint x = GLint(std::lround(viewport.x));
        GLint w = GLint(std::lround(viewport.width)), h = GLint(std::lround(viewport.height));
        // For a frame 720 high, a viewport at y 20 with height 200 has its lower edge at 720 - 20
        // - 200 = 500 in GL's count.
        GLint y = s.frame.height - GLint(std::lround(viewport.y)) - h;
        s.gl.Viewport(x, y, w, h);
        // The viewport alone does not limit glClear; the scissor keeps the depth clear inside this
        // rectangle.
        s.gl.Enable(GL_SCISSOR_TEST);
        s.gl.Scissor(x, y, w, h);
        s.gl.DepthMask(GL_TRUE);
        // Gives this view a fresh depth range, so meshes drawn there by an earlier camera cannot
        // hide its own. Their colours stay as a background.
        s.gl.Clear(GL_DEPTH_BUFFER_BIT);
    } else {
        s.gl.Disable(GL_SCISSOR_TEST);
        s.gl.Viewport(0, 0, s.frame.width, s.frame.height);
    }
}

// May be called inside or outside a frame and stays in force until the next call. Meshes already
// drawn keep the old light.
void Renderer::setLight(const DirectionalLight& light) {
    state_->light = light;
    state_->meshPassReady = false;
}

void Renderer::setFog(const Fog& fog) {
    state_->fog = fog;
    state_->meshPassReady = false;
}

MeshHandle Renderer::uploadMesh(const MeshData& mesh) {
    State& s = *state_;
    Gl& gl = s.gl;
    std::size_t n = mesh.positions.size();
    assert((mesh.normals.empty() || mesh.normals.size() == n) &&
           "uploadMesh: give one normal per position, or none");
    assert((mesh.uvs.empty() || mesh.uvs.size() == n) && "uploadMesh: give one uv per position, or none");
    assert(mesh.indices.size() % 3 == 0 && "uploadMesh: indices come in threes (triangles)");
    assert(std::all_of(mesh.indices.begin(), mesh.indices.end(), [n](std::uint32_t i) { return i < n; }) &&
           "uploadMesh: an index is past the last position");

    std::vector<float> interleaved;
    interleaved.reserve(n * 8);
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 p = mesh.positions[i];
        Vec3 nn = mesh.normals.empty() ? Vec3::up() : mesh.normals[i];
        Vec2 uv = mesh.uvs.empty() ? Vec2{} : mesh.uvs[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y});
    }
    std::uint32_t index;
    if (!s.freeMeshes.empty()) {
        index = s.freeMeshes.back();
        s.freeMeshes.pop_back();
    } else {
        index = std::uint32_t(s.meshes.size());
        s.meshes.emplace_back();
    }
    MeshSlot& m = s.meshes[index];
    m.live = true;
    m.indexCount = GLsizei(mesh.indices.size());
    gl.GenVertexArrays(1, &m.vao);
    gl.GenBuffers(1, &m.vbo);
    gl.GenBuffers(1, &m.ibo);
    gl.BindVertexArray(m.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(interleaved.size() * sizeof(float)), interleaved.data(),
                  GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(std::uint32_t)),
                  mesh.indices.data(), GL_STATIC_DRAW);
    s.meshAttributes(m);
    gl.BindVertexArray(0);
    return {index, m.generation};
}

// A second release of the same handle does nothing, because slot no longer finds it. Otherwise the
// index would be on the free list twice and two meshes would share one slot.
void Renderer::releaseMesh(MeshHandle mesh) {
    State& s = *state_;
    if (MeshSlot* m = s.slot(mesh)) {
        s.freeMesh(*m);
        s.freeMeshes.push_back(mesh.index);
    }
}

void Renderer::drawMesh(MeshHandle mesh, const Mat4& model, const Material& material) {
    State& s = *state_;
    assert(s.inFrame && "Renderer::drawMesh: call it between beginFrame and endFrame");
    MeshSlot* m = s.slot(mesh);
    assert((m || !mesh.valid()) && "Renderer::drawMesh: the mesh was released");
    if (!m || !s.inFrame || m->indexCount == 0) return;
    Gl& gl = s.gl;
    const std::optional<bool> translucent = s.prepareMeshDraw(material);
    if (!translucent) return;
    // The placement as constant attribute values: the vertex array has no arrays at 3-9.
    float normalMatrix[9];
    normalMatrixOf(model, normalMatrix);
    for (GLuint c = 0; c < 4; ++c) gl.VertexAttrib4fv(3 + c, model.m + 4 * c);
    for (GLuint c = 0; c < 3; ++c) gl.VertexAttrib3fv(7 + c, normalMatrix + 3 * c);
    gl.BindVertexArray(m->vao);
    gl.DrawElements(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr);
    gl.BindVertexArray(0);
    if (*translucent) gl.DepthMask(GL_TRUE);
    ++s.counting.draws;
}

InstanceSetHandle Renderer::uploadInstances(MeshHandle mesh, std::span<const Mat4> models) {
    State& s = *state_;
    Gl& gl = s.gl;
    MeshSlot* m = s.slot(mesh);
    assert(m && "Renderer::uploadInstances: the mesh is empty or was released");
    if (!m) return {};
    std::vector<float> data;
    data.reserve(models.size() * instanceFloats);
    for (const Mat4& model : models) {
        data.insert(data.end(), model.m, model.m + 16);
        float normalMatrix[9];
        normalMatrixOf(model, normalMatrix);
        data.insert(data.end(), normalMatrix, normalMatrix + 9);
    }
    std::uint32_t index;
    if (!s.freeInstanceSets.empty()) {
        index = s.freeInstanceSets.back();
        s.freeInstanceSets.pop_back();
    } else {
        index = std::uint32_t(s.instanceSets.size());
        s.instanceSets.emplace_back();
    }
    InstanceSlot& i = s.instanceSets[index];
    i.live = true;
    i.mesh = mesh.index;
    i.meshGeneration = mesh.generation;
    i.count = GLsizei(models.size());
    gl.GenVertexArrays(1, &i.vao);
    gl.GenBuffers(1, &i.vbo);
    gl.BindVertexArray(i.vao);
    s.meshAttributes(*m);
    gl.BindBuffer(GL_ARRAY_BUFFER, i.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = instanceFloats * sizeof(float);
    for (GLuint a = 0; a < 7; ++a) { // four columns of the model matrix, three of the normal matrix
        const GLint size = a < 4 ? 4 : 3;
        const std::size_t offset = a < 4 ? 4 * a : 16 + 3 * (a - 4);
        gl.EnableVertexAttribArray(3 + a);
        gl.VertexAttribPointer(3 + a, size, GL_FLOAT, GL_FALSE, stride,
                               // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes buffer offsets so
                               reinterpret_cast<const void*>(offset * sizeof(float)));
        gl.VertexAttribDivisor(3 + a, 1);
    }
    gl.BindVertexArray(0);
    return {index, i.generation};
}

void Renderer::releaseInstances(InstanceSetHandle set) {
    State& s = *state_;
    if (InstanceSlot* i = s.slot(set)) {
        s.freeInstances(*i);
        s.freeInstanceSets.push_back(set.index);
    }
}

void Renderer::drawMeshInstances(InstanceSetHandle set, const Material& material) {
    State& s = *state_;
    assert(s.inFrame && "Renderer::drawMeshInstances: call it between beginFrame and endFrame");
    InstanceSlot* i = s.slot(set);
    assert((i || !set.valid()) && "Renderer::drawMeshInstances: the set was released");
    if (!i || !s.inFrame || i->count == 0) return;
    MeshSlot* m = s.slot(MeshHandle{i->mesh, i->meshGeneration});
    assert(m && "Renderer::drawMeshInstances: the set's mesh was released before it");
    if (!m || m->indexCount == 0) return;
    Gl& gl = s.gl;
    const std::optional<bool> translucent = s.prepareMeshDraw(material);
    if (!translucent) return;
    gl.BindVertexArray(i->vao);
    gl.DrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr, i->count);
    gl.BindVertexArray(0);
    if (*translucent) gl.DepthMask(GL_TRUE);
    ++s.counting.draws;
    ++s.counting.batches;
    s.counting.batched += i->count;
}

DrawCounts Renderer::lastFrameDraws() const {
    return state_->counted;
}

void Renderer::drawImage(const PixelRect& rect, const std::string& sprite, Color color, const ImageFill& fill,
                         bool preserveAspect) {
    State& s = *state_;
    assert(s.inFrame && "Renderer::drawImage: call it between beginFrame and endFrame");
    // An empty sprite name keeps the white pixel and gives a plain coloured shape.
    const Texture* tex = &s.white;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1; // image rows top first: v0 is the region's top
    float aspect = 0;
    if (!sprite.empty()) {
        const SpriteInfo& info = s.sprites.resolve(sprite);
        tex = info.found ? &s.imageTexture(info.imagePath, false) : &s.missing;
        // For the checker the coordinates stay 0..1, so it covers the rectangle whole, and aspect
        // stays 0, which turns off the aspect fitting below.
        if (info.found && tex != &s.missing && tex->width > 0 && tex->height > 0) {
            // A sprite may be part of a larger image: one at x 64 and 32 wide in an image 256 wide
            // gets u from 0.25 to 0.375.
            u0 = float(info.x) / float(tex->width);
            v0 = float(info.y) / float(tex->height);
            u1 = float(info.x + info.width) / float(tex->width);
            v1 = float(info.y + info.height) / float(tex->height);
            aspect = float(info.width) / float(info.height);
        }
    }
    PixelRect r = rect;
    if (preserveAspect && aspect > 0 && r.width > 0 && r.height > 0) {
        // Shrinks the side that is too long and centres the rest. A square sprite in a 200 x 100
        // rectangle becomes 100 wide and moves 50 to the right.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    std::vector<Vec2> tris = fillTriangles(fill);
    std::vector<Vertex2D> out;
    out.reserve(tris.size());
    for (Vec2 p : tris) // the fill's square is y up; the screen and the image rows are y down
        out.push_back(State::vertex(r.x + p.x * r.width, r.y + (1.0f - p.y) * r.height, u0 + p.x * (u1 - u0),
                                    v0 + (1.0f - p.y) * (v1 - v0), color));
    s.push(tex->id, out.data(), out.size());
}

void Renderer::drawTexture(const PixelRect& rect, const std::string& texture, Color color, Vec2 uvScale,
                           Vec2 uvOffset, const ImageFill& fill, float radius) {
    State& s = *state_;
    assert(s.inFrame && "Renderer::drawTexture: call it between beginFrame and endFrame");
    if (rect.width <= 0 || rect.height <= 0) return;
    const Texture& tex = s.materialTexture(texture);
    float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
    // The corners cannot be rounder than half the shorter side: radius 30 on a 100 x 40 rectangle
    // becomes 20.
    float rad = radius > 0.0f ? std::min(radius, std::min(hw, hh)) : -1.0f; // below zero: square
    Vec2 c = rect.center();
    std::vector<Vec2> tris = fillTriangles(fill);
    std::vector<Vertex2D> out;
    out.reserve(tris.size());
    for (Vec2 p : tris) { // the fill's square is y up; uv and the screen are y down
        float u = p.x, v = 1.0f - p.y;
        Vertex2D vx = State::vertex(rect.x + u * rect.width, rect.y + v * rect.height,
                                    u * uvScale.x + uvOffset.x, v * uvScale.y + uvOffset.y, color);
        // In pixels from the centre, interpolated across the triangle, so the shader can measure
        // the distance to the border at any pixel, whatever the fill's triangles are.
        vx.localX = vx.x - c.x;
        vx.localY = vx.y - c.y;
        vx.halfWidth = hw;
        vx.halfHeight = hh;
        vx.radius = rad;
        out.push_back(vx);
    }
    s.push(tex.id, out.data(), out.size());
}

void Renderer::drawText(std::string_view utf8, const PixelRect& rect, const TextStyle& style) {
    State& s = *state_;
    assert(s.inFrame && "Renderer::drawText: call it between beginFrame and endFrame");
    // The layout decides the position, weight and pixel size; the loop only looks up each glyph
    // and queues a quad for it.
    TextLayout layout = layoutText(s.fonts, utf8, style, rect);
    for (const PlacedGlyph& pg : layout.glyphs) {
        const GlyphSlot& g = s.glyph(layout.weight, layout.sizePx, pg.codepoint);
        // Spaces and glyphs that have no bitmap.
        if (g.page < 0) continue;
        // top counts downward from the baseline and is mostly negative, so adding it moves the
        // quad up.
        float x0 = pg.x + float(g.left), y0 = pg.baseline + float(g.top);
        const float texel = 1.0f / float(atlasSize);
        // Glyphs in a row on the same atlas page join into one batch in push.
        s.quad(s.atlasPages[std::size_t(g.page)].texture, x0, y0, x0 + float(g.width), y0 + float(g.height),
               float(g.x) * texel, float(g.y) * texel, float(g.x + g.width) * texel,
               float(g.y + g.height) * texel, style.color);
    }
}

Vec2 Renderer::measureText(std::string_view utf8, const TextStyle& style, float wrapWidth) {
    // The qualified name is needed: inside this class, plain measureText finds the member and not
    // the free function.
    return engine::measureText(state_->fonts, utf8, style, wrapWidth);
}

void Renderer::drawRoundedRect(const PixelRect& rect, float radius, Color color) {
    State& s = *state_;
    assert(s.inFrame && "Renderer::drawRoundedRect: call it between beginFrame and endFrame");
    if (rect.width <= 0 || rect.height <= 0) return;
    float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
    // Zero is kept, so square corners still get the smooth edge, unlike in drawTexture, where
    // radius 0 turns the shape test off.
    float rad = std::clamp(radius, 0.0f, std::min(hw, hh));
    Vec2 c = rect.center();
    // One pixel beyond the edge so the smooth border is not cut off.
    float x0 = rect.x - 1, y0 = rect.y - 1, x1 = rect.x + rect.width + 1, y1 = rect.y + rect.height + 1;
    // The half sizes are those of the true rectangle and not of the enlarged quad, so the fade is
    // centred on the real edge and has reached zero at the quad's border.
    auto v = [&](float x, float y) {
        Vertex2D out = State::vertex(x, y, 0.5f, 0.5f, color);
        out.localX = x - c.x;
        out.localY = y - c.y;
        out.halfWidth = hw;
        out.halfHeight = hh;
        out.radius = rad;
        return out;
    };
    Vertex2D q[6] = {v(x0, y0), v(x1, y0), v(x1, y1), v(x0, y0), v(x1, y1), v(x0, y1)};
    s.push(s.white.id, q, 6);
}

// Reads the image now, so the first drawImage with it does not wait for the file. Needs no frame
// in progress.
void Renderer::preloadSprite(const std::string& sprite) {
    if (sprite.empty()) return;
    const SpriteInfo& info = state_->sprites.resolve(sprite);
    if (info.found) state_->imageTexture(info.imagePath, false);
}

void Renderer::preloadTexture(const std::string& texture) {
    // The result is dropped; filling the caches is the point.
    state_->materialTexture(texture);
}

void Renderer::preloadText(std::string_view utf8, const TextStyle& style) {
    State& s = *state_;
    TextStyle oneLine = style;
    oneLine.wrap = false; // the same glyphs whatever the lines
    TextLayout layout = layoutText(s.fonts, utf8, oneLine, PixelRect{0, 0, 1e6f, 1e6f});
    // Fills the atlas and queues nothing. It helps later drawing in the same weight and size,
    // since both are part of the glyph key.
    for (const PlacedGlyph& pg : layout.glyphs) s.glyph(layout.weight, layout.sizePx, pg.codepoint);
}

void Renderer::preloadMeshShaders(int step) {
    State& s = *state_;
    assert(s.inFrame && "Renderer::preloadMeshShaders: call it between beginFrame and endFrame");
    if (step < 0 || step >= meshShaderSteps) return;
    if (!s.warmMesh.valid()) {
        // One triangle folded to a point: it covers no pixel, but the draw readies its state.
        MeshData point;
        point.positions = {Vec3{}, Vec3{}, Vec3{}};
        point.indices = {0, 1, 2};
        s.warmMesh = uploadMesh(point);
    }
    // Each kind of draw with and without a texture (the white one, forced).
    const int kind = step / 2;
    s.forceTexture = step % 2 == 1;
    Material look;
    if (kind == 1) look.color.a = 0.5f; // translucent: blended, no depth writes
    // An opaque colour over a texture with transparent texels: cut out, blended, depth written (the
    // white texture drawn here is opaque, so the variant is forced).
    s.forceCutout = kind == 2;
    auto draw = [&] {
        if (kind == 3) {
            if (!s.warmInstances.valid()) {
                const Mat4 one[] = {Mat4{}};
                s.warmInstances = uploadInstances(s.warmMesh, one);
            }
            drawMeshInstances(s.warmInstances, look);
        } else {
            drawMesh(s.warmMesh, Mat4{}, look);
        }
    };
    draw();
    s.warmLook(step, draw);
    s.forceCutout = false;
    s.forceTexture = false;
}

void Renderer::setQuality(QualityTier tier) {
    State& s = *state_;
    assert(!s.inFrame && "Renderer::setQuality: call it between frames");
    if (!s.readyTier(tier)) {
        Log::error("render: the " + std::string(qualityTierName(tier)) +
                   " quality tier cannot be drawn here; " + "drawing at " +
                   std::string(qualityTierName(defaultQualityTier)));
        tier = defaultQualityTier;
    }
    s.quality = tier;
}

QualityTier Renderer::quality() const {
    return state_->quality;
}

void Renderer::drawShadowDiscs(const std::vector<ShadowDisc>& discs) {
    State& s = *state_;
    assert(s.inFrame && "Renderer::drawShadowDiscs: call it between beginFrame and endFrame");
    s.drawDiscs(discs);
}

void Renderer::beginShadowPass(const Mat4& lightViewProjection) {
    State& s = *state_;
    assert(s.inFrame && !s.inShadowPass && "Renderer::beginShadowPass: once per camera, inside a frame");
    s.beginShadows(lightViewProjection);
}

void Renderer::drawShadowCaster(MeshHandle mesh, const Mat4& model) {
    state_->drawCaster(mesh, model);
}

void Renderer::endShadowPass() {
    state_->endShadows();
}

void Renderer::finish() {
    state_->gl.Finish();
}

// The text read by start, valid as long as the renderer.
const std::string& Renderer::glVersion() const {
    return state_->version;
}
const std::string& Renderer::glRenderer() const {
    return state_->rendererName;
}
SpriteCatalog& Renderer::sprites() {
    return state_->sprites;
}
Fonts& Renderer::fonts() {
    return state_->fonts;
}

} // namespace engine
