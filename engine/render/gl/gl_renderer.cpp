/*
 * Draws a Render_Frame with OpenGL ES 3. Draw runs the camera passes in order, into the frame or
 * into a smaller scene target that is then stretched over it, and lays the interface and the
 * overlay particles on top at full size. Initialisation has to succeed first, because ready_ gates
 * both Draw and Release. Buffers for meshes and textures are made on first use, stamped with
 * frame_ and dropped once they have gone unused for long. The drawing methods share one GL state,
 * so the order of their calls and the state they put back matter.
 */
#include "engine/render/gl/gl_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/log.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/mesh.h"

namespace engine {

namespace {

// The quad index buffer holds this many quads; bigger batches are drawn in pieces.
constexpr int Max_Batch_Quads = UI_Batch::Max_Quads;
// Position, local position, half size, colour, params, uv and clip: 2 + 2 + 2 + 4 + 4 + 2 + 4 = 20
// floats, or 80 bytes. Ui_Vertex_Shader, the attribute sizes in Finish_Init and the array filled
// in Draw_UI have to keep the same order.
constexpr int Ui_Floats_Per_Vertex = 20;
// Per mesh instance: the model matrix, the normal matrix, the tint and the unlit switch.
constexpr int Instance_Floats = 16 + 9 + 4 + 1;
// Per vertex of a merged draw: its position and normal in the world, the tint and the unlit switch.
constexpr int Merged_Floats = 3 + 3 + 4 + 1;
// Changed draws this many vertices apart or closer are sent together.
constexpr int Merged_Gap = 512;

// Meshes are drawn instanced: what differs between the objects drawn with one mesh (their placement,
// colour and lighting) comes per instance from a buffer. Every face is flat (its three vertices carry its
// normal), so the light is worked out per vertex: the same colour over the face as per pixel, for less work;
// the fog, which varies over a face, stays per pixel.
const char* Mesh_Vertex_Shader = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in mat4 a_model;
layout(location = 6) in mat3 a_normal_matrix;
layout(location = 9) in vec4 a_tint;
layout(location = 10) in float a_unlit;
uniform mat4 u_view_proj;
uniform vec3 u_to_light;
uniform vec3 u_light;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
out vec3 v_world;
out vec4 v_color;
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    vec3 n = normalize(a_normal_matrix * a_normal);
    // Wrapped diffuse keeps the shadowed sides readable; the hemisphere ambient tints them by the sky.
    float wrap = clamp((dot(n, u_to_light) + 0.35) / 1.35, 0.0, 1.0);
    vec3 ambient = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5);
    vec3 lit = a_tint.rgb * (ambient + u_light * wrap * wrap);
    v_color = vec4(mix(lit, a_tint.rgb, a_unlit), a_tint.a);
    gl_Position = u_view_proj * world;
}
)";

// Fog is skipped unless its end lies beyond its start, which also keeps the division from meeting
// zero. The squared factor holds it back near the start: with fog from 20 to 60, a point 40 away
// has f = 0.5 and takes a quarter of the fog colour.
const char* Mesh_Fragment_Shader = R"(#version 300 es
precision mediump float;
in vec3 v_world;
in vec4 v_color;
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform vec2 u_fog;
out vec4 o_color;
void main() {
    vec3 color = v_color.rgb;
    if (u_fog.y > u_fog.x) {
        float f = clamp((distance(v_world, u_eye) - u_fog.x) / (u_fog.y - u_fog.x), 0.0, 1.0);
        color = mix(color, u_fog_color, f * f);
    }
    o_color = vec4(color, v_color.a);
}
)";

// Makes one triangle from the vertex number alone: vertices 0, 1 and 2 land on (-1, -1), (3, -1)
// and (-1, 3), which covers the whole viewport without a diagonal seam. Depth 1 puts it on the far
// plane, so in Draw_Sky it passes only where no mesh wrote depth.
const char* Sky_Vertex_Shader = R"(#version 300 es
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Takes the pixel back to a point on the far plane and uses its direction from the eye, so the
// horizon stays level with the world as the camera turns. Height is raised to u_power: at height
// 0.1 a power of 0.6 gives about 0.25 of the top colour where a power of 1 gives 0.1. With
// u_gradient at 0 the result is the top colour everywhere.
const char* Sky_Fragment_Shader = R"(#version 300 es
precision highp float;
in vec2 v_ndc;
uniform mat4 u_inverse_view_proj;
uniform vec3 u_eye;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
uniform float u_power;
uniform float u_gradient;
out vec4 o_color;
void main() {
    vec4 far_point = u_inverse_view_proj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far_point.xyz / far_point.w - u_eye);
    vec3 color = u_horizon;
    if (dir.y >= 0.0) color = mix(u_horizon, u_top, pow(dir.y, u_power));
    else color = mix(u_horizon, u_bottom, pow(-dir.y, u_power));
    color = mix(u_top, color, u_gradient);
    // A little noise hides the banding of slow gradients.
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    o_color = vec4(color + (noise - 0.5) / 255.0, 1.0);
}
)";

// The scene drawn at a smaller size, stretched over the frame (with the sky's full-screen triangle).
const char* Scene_Fragment_Shader = R"(#version 300 es
precision mediump float;
uniform sampler2D u_scene;
in vec2 v_ndc;
out vec4 o_color;
void main() { o_color = vec4(texture(u_scene, v_ndc * 0.5 + 0.5).rgb, 1.0); }
)";

// a_square is a shape code, not a switch: 0 is a disc, 1 a square and 2 a ring. The four corners
// of a quad need the same code, since the value is interpolated and then compared with 0.5 and
// 1.5.
const char* Sprite_Vertex_Shader = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_square;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
out float v_square;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_square = a_square;
    gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

// The uv is measured from the centre, with the edge at 1. Discs take the distance as their radius
// and squares the larger coordinate; both fade from u_softness out to 1. Rings ignore u_softness:
// they are full between 0.74 and 0.84 and gone at 0.58 and 1. Nearly clear pixels are discarded,
// so they cost no blending.
const char* Sprite_Fragment_Shader = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in float v_square;
uniform float u_softness;
out vec4 o_color;
void main() {
    float r = v_square > 0.5 && v_square < 1.5 ? max(abs(v_uv.x), abs(v_uv.y)) : length(v_uv);
    float a = v_color.a * (1.0 - smoothstep(u_softness, 1.0, r));
    if (v_square > 1.5) a = v_color.a * smoothstep(0.58, 0.74, r) * (1.0 - smoothstep(0.84, 1.0, r));
    if (a <= 0.003) discard;
    o_color = vec4(v_color.rgb, a);
}
)";

// Turns pixels with y down into clip space with y up: on a screen 800 x 600, (200, 150) becomes
// (-0.5, 0.5). The pixel position is also passed on unchanged, because the clip rectangle is
// tested in pixels.
const char* Ui_Vertex_Shader = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec2 a_half;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_params;
layout(location = 5) in vec2 a_uv;
layout(location = 6) in vec4 a_clip;
uniform vec2 u_screen;
out vec2 v_pixel;
out vec2 v_local;
out vec2 v_half;
out vec4 v_color;
out vec4 v_params;
out vec2 v_uv;
out vec4 v_clip;
void main() {
    v_pixel = a_position;
    v_local = a_local;
    v_half = a_half;
    v_color = a_color;
    v_params = a_params;
    v_uv = a_uv;
    v_clip = a_clip;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// params: kind (0 rect, 1 rounded rect, 2 ellipse, 3 ring, 4 glyph, 5 picture) plus 8 times the batch's texture a
// glyph or a picture samples, corner radius or ring width, fill amount, softness.
const char* Ui_Fragment_Shader = R"(#version 300 es
precision highp float;
in vec2 v_pixel;
in vec2 v_local;
in vec2 v_half;
in vec4 v_color;
in vec4 v_params;
in vec2 v_uv;
in vec4 v_clip;
uniform sampler2D u_textures[8];
out vec4 o_color;
// The batch's texture a glyph or a picture names (samplers are picked by constant indices only).
vec4 sampled(int slot, vec2 uv) {
    if (slot == 0) return textureLod(u_textures[0], uv, 0.0);
    if (slot == 1) return textureLod(u_textures[1], uv, 0.0);
    if (slot == 2) return textureLod(u_textures[2], uv, 0.0);
    if (slot == 3) return textureLod(u_textures[3], uv, 0.0);
    if (slot == 4) return textureLod(u_textures[4], uv, 0.0);
    if (slot == 5) return textureLod(u_textures[5], uv, 0.0);
    if (slot == 6) return textureLod(u_textures[6], uv, 0.0);
    return textureLod(u_textures[7], uv, 0.0);
}
float ellipse_distance(vec2 p, vec2 h) {
    return (length(p / max(h, vec2(0.001))) - 1.0) * min(h.x, h.y);
}
void main() {
    if (v_pixel.x < v_clip.x || v_pixel.y < v_clip.y || v_pixel.x > v_clip.z || v_pixel.y > v_clip.w) discard;
    int code = int(v_params.x + 0.5), kind = code % 8, slot = code / 8;
    float soft = max(v_params.w, 0.5);
    float fill = v_params.z;
    float alpha = 1.0;
    vec3 shade = vec3(1.0);
    vec2 p = v_local;
    if (kind == 4) {
        alpha = sampled(slot, v_uv).r;
    } else if (kind == 5) {
        vec4 picture = sampled(slot, v_uv);
        alpha = picture.a;
        shade = picture.rgb;
    } else {
        float d;
        if (kind == 0) {
            vec2 q = abs(p) - v_half;
            d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
        } else if (kind == 1) {
            float r = min(v_params.y, min(v_half.x, v_half.y));
            vec2 q = abs(p) - v_half + r;
            d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        } else {
            d = ellipse_distance(p, v_half);
            if (kind == 3) {
                float w = v_params.y * 0.5;
                d = abs(d + w) - w;
            }
        }
        // Shapes with a soft edge (shadows) spread the blur inside their outline.
        alpha = clamp(0.5 - (d + soft * 0.5 - 0.5) / soft, 0.0, 1.0);
        if (fill < 0.9999) {
            if (kind >= 2) {
                float a = atan(p.x, -p.y);
                if (a < 0.0) a += 6.2831853;
                if (a > fill * 6.2831853) discard;
            } else if (p.x > -v_half.x + 2.0 * v_half.x * fill) {
                discard;
            }
        }
    }
    float a = v_color.a * alpha;
    if (a <= 0.002) discard;
    o_color = vec4(v_color.rgb * shade, a);
}
)";

// Asks for no status here, since that would wait for the compile; Finish_Link finds out later
// whether it worked.
unsigned Start_Compile(unsigned type, const char* source) {
    const unsigned shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The program's link status, with the failing stage's log in `error`; the shaders go either way.
bool Finish_Link(unsigned program, unsigned vs, unsigned fs, std::string* error) {
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok && error) {
        char log[1024] = {};
        // A stage that did not compile makes the link fail as well, so the stages are asked first:
        // their log holds the cause. The program's own log is used when both stages compiled.
        for (unsigned shader : {vs, fs}) {
            GLint compiled = 0;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
            if (!compiled) {
                glGetShaderInfoLog(shader, sizeof log, nullptr, log);
                *error = std::string("shader: ") + log;
                break;
            }
        }
        if (error->empty()) {
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            *error = std::string("program: ") + log;
        }
    }
    // Both are still attached, so GL marks them now and frees them when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return ok;
}

void Uniform(int location, const Vec3& v) { glUniform3f(location, v.x, v.y, v.z); }

}  // namespace

// Asks GL for each name once per link. A name the program does not use is stored as -1, which the
// glUniform calls ignore. Locations belong to one linked program, so Start_Init empties the map
// when it makes a new one.
int Gl_Renderer::Program::U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    return uniforms[name] = glGetUniformLocation(id, name);
}

Gl_Renderer::~Gl_Renderer() = default;

// For a caller with nothing to do between the two halves. Otherwise Start_Init comes first, and
// Finish_Init completes the programs it left in stages_.
bool Gl_Renderer::Init(std::string* error) {
    Start_Init();
    return Finish_Init(error);
}

void Gl_Renderer::Start_Init() {
    // Until Finish_Init sets it again, Draw returns at once and does not touch half-built
    // programs.
    ready_ = false;
    struct Source {
        Program* program;
        const char* vertex;
        const char* fragment;
    };
    // Counts the programs, so stages_[n] holds the two shaders of the nth one. Finish_Init walks
    // its own list with the same count, so a program added here has to be added there in the same
    // place.
    int n = 0;
    for (const Source& s : {Source{&mesh_program_, Mesh_Vertex_Shader, Mesh_Fragment_Shader},
                            Source{&sky_program_, Sky_Vertex_Shader, Sky_Fragment_Shader},
                            Source{&sprite_program_, Sprite_Vertex_Shader, Sprite_Fragment_Shader},
                            Source{&ui_program_, Ui_Vertex_Shader, Ui_Fragment_Shader},
                            Source{&scene_program_, Sky_Vertex_Shader, Scene_Fragment_Shader}}) {
        s.program->uniforms.clear();
        s.program->id = glCreateProgram();
        for (int stage = 0; stage < 2; ++stage) {
            stages_[n][stage] =
                Start_Compile(stage ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER, stage ? s.fragment : s.vertex);
            glAttachShader(s.program->id, stages_[n][stage]);
        }
        glLinkProgram(s.program->id);
        ++n;
    }
    // Sent to the GPU now, so the compiles run while the host does other work; left in the command
    // buffer, they would wait for the first status query.
    glFlush();
}

bool Gl_Renderer::Finish_Init(std::string* error) {
    // Every shader compiles and links before any status is asked: a status query waits for its
    // compile, so asking last lets the browser's GPU process work on all of them in one go.
    bool linked = true;
    int n = 0;
    for (Program* p : {&mesh_program_, &sky_program_, &sprite_program_, &ui_program_, &scene_program_}) {
        // The first failure fills `error`, and later ones pass null so that they do not overwrite
        // it. The loop still goes on, because Finish_Link is also what deletes each program's
        // shaders.
        if (!Finish_Link(p->id, stages_[n][0], stages_[n][1], linked ? error : nullptr)) linked = false;
        ++n;
    }
    if (!linked) return false;
    // Has no attributes: the sky and the stretched scene make their corners from gl_VertexID.
    // Binding it keeps another object's enabled arrays out of those draws.
    glGenVertexArrays(1, &empty_vao_);

    std::vector<uint16_t> indices;
    indices.reserve(Max_Batch_Quads * 6);
    for (int q = 0; q < Max_Batch_Quads; ++q) {
        // Two triangles share the diagonal from corner 0 to corner 2: quad 2 has b = 8 and gives
        // 8, 9, 10, 8, 10, 11. With 16-bit indices this holds for at most 16384 quads, whose last
        // corner is 65535.
        const uint16_t b = static_cast<uint16_t>(q * 4);
        for (uint16_t i : {uint16_t(0), uint16_t(1), uint16_t(2), uint16_t(0), uint16_t(2), uint16_t(3)})
            indices.push_back(static_cast<uint16_t>(b + i));
    }
    glGenBuffers(1, &quad_indices_);

    // Its attribute pointers are not set here, because they differ from batch to batch;
    // Draw_Meshes sets them.
    glGenBuffers(1, &instance_vbo_);
    glGenVertexArrays(1, &sprite_vao_);
    glGenBuffers(1, &sprite_vbo_);
    glBindVertexArray(sprite_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
    // The index buffer binding is stored in the bound vertex array, so it has to follow
    // glBindVertexArray. That also lets Draw_Sprites draw without binding indices again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei sprite_stride = sizeof(Sprite_Vertex);
    // Locations 0 to 3 are those of Sprite_Vertex_Shader; the offsets come from the struct, so
    // reordering its members is harmless while their types stay the same.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sprite_stride,
                          reinterpret_cast<void*>(offsetof(Sprite_Vertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sprite_stride,
                          reinterpret_cast<void*>(offsetof(Sprite_Vertex, Uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sprite_stride,
                          reinterpret_cast<void*>(offsetof(Sprite_Vertex, Tint)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sprite_stride,
                          reinterpret_cast<void*>(offsetof(Sprite_Vertex, Square)));

    glGenVertexArrays(1, &ui_vao_);
    glGenBuffers(1, &ui_vbo_);
    glBindVertexArray(ui_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    // The interface shares the sprites' indices, as both send four corners a quad. The buffer was
    // filled above, but this vertex array needs a binding of its own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_indices_);
    const GLsizei ui_stride = Ui_Floats_Per_Vertex * sizeof(float);
    // By location, from a_position to a_clip. `offset` runs 0, 2, 4, 6, 10, 14, 16 and ends at 20,
    // which is Ui_Floats_Per_Vertex.
    const int sizes[7] = {2, 2, 2, 4, 4, 2, 4};
    int offset = 0;
    for (int i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, ui_stride,
                              reinterpret_cast<void*>(offset * sizeof(float)));
        offset += sizes[i];
    }
    glBindVertexArray(0);

    // Stands in wherever Texture_For has no usable picture. Its single texel reads as full
    // coverage, so a glyph drawn with it is a filled box.
    glGenTextures(1, &white_texture_);
    glBindTexture(GL_TEXTURE_2D, white_texture_);
    const uint8_t white = 255;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
    // The default minifying filter wants mipmaps, and without them the texture would be incomplete
    // and read as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // One check covers all the calls above, since GL holds an error until it is asked for.
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        if (error) *error = "GL error " + std::to_string(status) + " while creating the renderer's buffers";
        return false;
    }
    // Set last, so a failure on the way here leaves the renderer switched off.
    ready_ = true;
    return true;
}

// Drops the names without calling GL, so it also suits a context that no longer exists, where
// deleting would be wrong. After it Start_Init can build everything afresh; the scene scale is
// kept.
void Gl_Renderer::Forget_Resources() {
    ready_ = false;
    for (Program* p : {&mesh_program_, &sky_program_, &sprite_program_, &ui_program_, &scene_program_}) *p = Program{};
    empty_vao_ = sprite_vao_ = sprite_vbo_ = ui_vao_ = ui_vbo_ = quad_indices_ = white_texture_ = instance_vbo_ = 0;
    scene_fbo_ = scene_color_ = scene_depth_ = 0;
    scene_width_ = scene_height_ = 0;
    meshes_.clear();
    textures_.clear();
    merged_.clear();
}

// Deletes everything while the context is still current. Without ready_ it does nothing, so a
// second call is harmless.
void Gl_Renderer::Release() {
    if (!ready_) return;
    for (auto& [id, m] : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteVertexArrays(1, &m.vao);
    }
    for (auto& [t, tex] : textures_) glDeleteTextures(1, &tex.id);
    for (Merged_Buffer& m : merged_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteVertexArrays(1, &m.vao);
    }
    for (Program* p : {&mesh_program_, &sky_program_, &sprite_program_, &ui_program_, &scene_program_})
        glDeleteProgram(p->id);
    const unsigned arrays[3] = {empty_vao_, sprite_vao_, ui_vao_};
    glDeleteVertexArrays(3, arrays);
    const unsigned buffers[4] = {sprite_vbo_, ui_vbo_, quad_indices_, instance_vbo_};
    glDeleteBuffers(4, buffers);
    glDeleteTextures(1, &white_texture_);
    // Has to come before Forget_Resources, which zeroes the names this needs.
    Delete_Scene_Target();
    Forget_Resources();
}

// At 1 the passes draw straight into the frame. The lower limit keeps the target from shrinking to
// nothing: 0 becomes 0.1, a tenth of each side.
void Gl_Renderer::Set_Scene_Scale(float scale) { scene_scale_ = std::clamp(scale, 0.1f, 1.0f); }

// Zeroing the names and sizes makes the next Bind_Scene_Target build a new target, so this serves
// for a resize and a failed setup as well as for Release.
void Gl_Renderer::Delete_Scene_Target() {
    if (scene_fbo_) glDeleteFramebuffers(1, &scene_fbo_);
    if (scene_color_) glDeleteTextures(1, &scene_color_);
    if (scene_depth_) glDeleteRenderbuffers(1, &scene_depth_);
    scene_fbo_ = scene_color_ = scene_depth_ = 0;
    scene_width_ = scene_height_ = 0;
}

// Keeps one target and builds it again when the size differs. False means that there is no target
// and that the caller has to bind the frame itself.
bool Gl_Renderer::Bind_Scene_Target(int width, int height) {
    if (!scene_fbo_ || width != scene_width_ || height != scene_height_) {
        Delete_Scene_Target();
        glGenFramebuffers(1, &scene_fbo_);
        glGenTextures(1, &scene_color_);
        glBindTexture(GL_TEXTURE_2D, scene_color_);
        // This storage cannot change its size once made, which is why a resize deletes the texture
        // instead of filling it again.
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
        // Linear filtering smooths the stretch to the full frame, and clamping keeps the opposite
        // edge from bleeding in at the borders.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &scene_depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, scene_depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_color_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_depth_);
        scene_width_ = width;
        scene_height_ = height;
        // Setting the scale to 1 keeps Draw from trying and failing again each frame.
        // Set_Scene_Scale can still ask for a smaller one later.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Delete_Scene_Target();
            scene_scale_ = 1;  // the passes draw straight into the frame from now on
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
    return true;
}

// Returns the GL copy of a mesh, sending the vertices again when its Version has moved on. The
// entry goes by the mesh's Id and is stamped with the current frame even when nothing is sent,
// which is what keeps Evict_Unused from dropping it. It may leave another vertex array and buffer
// bound, so callers bind what they need afterwards.
Gl_Renderer::Gl_Mesh& Gl_Renderer::Mesh_Buffers(const Mesh& mesh) {
    Gl_Mesh& m = meshes_[mesh.Id];
    m.used = frame_;
    if (m.vao && m.version == mesh.Version) return m;
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh_Vertex),
                              reinterpret_cast<void*>(offsetof(Mesh_Vertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh_Vertex),
                              reinterpret_cast<void*>(offsetof(Mesh_Vertex, Normal)));
        // Locations 2 to 10 hold the instance data: four columns of the model matrix, three of the
        // normal matrix, the tint and the unlit switch. A divisor of 1 moves them on once per
        // instance instead of once per vertex. Their pointers are set in Draw_Meshes before each
        // draw.
        for (unsigned location = 2; location <= 10; ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
    } else {
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    }
    // The hint goes by the version held before this upload: static below zero, otherwise dynamic,
    // for vertices that are sent again.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices.size() * sizeof(Mesh_Vertex)),
                 mesh.Vertices.data(), m.version < 0 ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
    m.count = static_cast<int>(mesh.Vertices.size());
    m.version = mesh.Version;
    return m;
}

// Returns the GL copy of a picture, or the white texture for a null pointer, an empty size or too
// few bytes: 64 x 64 with 4 channels needs 16384. The size is multiplied as size_t so that large
// pictures do not overflow an int. Checking the byte count first matters because glTexImage2D
// reads that many bytes without knowing where the vector ends.
unsigned Gl_Renderer::Texture_For(const Alpha_Texture* texture) {
    const bool rgba = texture && texture->Channels == 4;
    if (!texture || texture->Width <= 0 || texture->Height <= 0 ||
        texture->Pixels.size() < static_cast<size_t>(texture->Width) * texture->Height * (rgba ? 4 : 1))
        return white_texture_;
    Gl_Texture& t = textures_[texture];
    t.used = frame_;
    // Size is compared along with Version, so a picture resized without a new version is still
    // sent again.
    if (t.id && t.version == texture->Version && t.width == texture->Width && t.height == texture->Height) return t.id;
    if (!t.id) glGenTextures(1, &t.id);
    // This binds on the active texture unit, so Draw_UI picks the unit before calling here;
    // otherwise an upload would replace the texture of another slot.
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Rows are packed without padding. With GL's default alignment of 4, a one-channel picture 5
    // wide would be read as 8 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_R8, texture->Width, texture->Height, 0, rgba ? GL_RGBA : GL_RED,
                 GL_UNSIGNED_BYTE, texture->Pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.version = texture->Version;
    t.width = texture->Width;
    t.height = texture->Height;
    return t.id;
}

// Draw calls this every 120 frames, and entries go once they are more than 300 frames old. One
// last used in frame 100 is kept at frame 360, being 260 old, and dropped at 480. Dropping one
// that is needed later costs just a new upload.
void Gl_Renderer::Evict_Unused() {
    // Meshes of destroyed objects (blended copies) are dropped a few seconds after their last use.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.used > 300) {
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteVertexArrays(1, &it->second.vao);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.used > 300) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Fills what the meshes left uncovered, so it runs after the opaque ones and spares the sky shader
// the hidden pixels. It changes the program, the culling, the depth writes and the blending, which
// Draw_Meshes then sets again.
void Gl_Renderer::Draw_Sky(const Render_Frame& frame, const Camera_Pass& pass) {
    glUseProgram(sky_program_.id);
    const Mat4 inverse = glm::inverse(pass.Projection * pass.View);
    glUniformMatrix4fv(sky_program_.U("u_inverse_view_proj"), 1, GL_FALSE, &inverse[0][0]);
    Uniform(sky_program_.U("u_eye"), pass.Eye);
    Uniform(sky_program_.U("u_top"), Vec3(frame.Sky.Top));
    Uniform(sky_program_.U("u_horizon"), Vec3(frame.Sky.Horizon));
    Uniform(sky_program_.U("u_bottom"), Vec3(frame.Sky.Bottom));
    // The floor keeps the power above zero, because at the horizon the height is 0 and GLSL leaves
    // pow(0, 0) undefined.
    glUniform1f(sky_program_.U("u_power"), std::max(0.05f, frame.Sky.Power));
    glUniform1f(sky_program_.U("u_gradient"), frame.Sky.Gradient ? 1.0f : 0.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);  // where the depth is still the cleared far plane
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draw_calls_;
    // Put back for the see-through meshes that follow; Draw_Meshes does not set the depth function
    // itself.
    glDepthFunc(GL_LESS);
}

// Batches the pass's meshes, sends all their instance data in one upload, then draws batch by
// batch. A batch with a Mesh is drawn instanced; one without holds several small draws merged into
// world-space vertices by Place_Merged. `sky` asks for the sky between the opaque and the
// see-through batches.
void Gl_Renderer::Draw_Meshes(const Render_Frame& frame, const Camera_Pass& pass, size_t pass_index, bool sky) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors x (the world is laid out left-handed, as the levels are authored), so faces
    // that are counter-clockwise from outside turn up clockwise on screen.
    glFrontFace(GL_CW);
    glUseProgram(mesh_program_.id);
    Program& p = mesh_program_;
    const Mat4 view_proj = pass.Projection * pass.View;
    glUniformMatrix4fv(p.U("u_view_proj"), 1, GL_FALSE, &view_proj[0][0]);
    // The shader wants the direction towards the light, the opposite of the way it shines. A zero
    // direction has no normalised form, so the frame has to supply a real one.
    Uniform(p.U("u_to_light"), -glm::normalize(frame.Light.Direction));
    Uniform(p.U("u_light"), Vec3(frame.Light.Light) * frame.Light.Intensity);
    Uniform(p.U("u_sky_ambient"), Vec3(frame.Light.Sky_Ambient));
    Uniform(p.U("u_ground_ambient"), Vec3(frame.Light.Ground_Ambient));
    Uniform(p.U("u_eye"), pass.Eye);
    Uniform(p.U("u_fog_color"), Vec3(frame.Sky.Horizon));
    glUniform2f(p.U("u_fog"), frame.Sky.Fog_Start, frame.Sky.Fog_End);
    Batch_Meshes(pass, batches_);
    instances_.clear();
    batch_starts_.clear();
    batch_vertices_.assign(batches_.Batches.size(), 0);
    for (const Mesh_Batch& batch : batches_.Batches) {
        // Counted in instances, 30 floats each. A merged batch gets an entry as well, to keep the
        // index in step with the batches; Place_Merged then overwrites it with a first vertex.
        batch_starts_.push_back(static_cast<int>(instances_.size() / Instance_Floats));
        if (!batch.Mesh) continue;
        for (int k = batch.First; k < batch.First + batch.Count; ++k) {
            const Mesh_Draw& d = pass.Meshes[static_cast<size_t>(batches_.Order[static_cast<size_t>(k)])];
            // The inverse transpose keeps normals upright on faces under uneven scaling:
            // stretching x by 2 halves the x of the normal. The model matrix must be invertible,
            // so no axis may be scaled to zero.
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.Model)));
            instances_.insert(instances_.end(), &d.Model[0][0], &d.Model[0][0] + 16);
            instances_.insert(instances_.end(), &normal[0][0], &normal[0][0] + 9);
            instances_.insert(instances_.end(), {d.Tint.r, d.Tint.g, d.Tint.b, d.Tint.a, d.Unlit ? 1.0f : 0.0f});
        }
    }
    // Sent before the loop because the draws only point into this buffer at different offsets.
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    if (!instances_.empty())
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)), instances_.data(),
                     GL_STREAM_DRAW);
    // Every pass has a merged buffer of its own, since Place_Merged compares with what the same
    // pass drew last frame. A single shared one would be rewritten at each change of camera.
    if (merged_.size() <= pass_index) merged_.resize(pass_index + 1);
    Merged_Buffer& merged = merged_[pass_index];
    Place_Merged(pass, merged);
    // Opaque first, then the sky behind them, then the see-through ones without writing depth.
    glDisable(GL_BLEND);
    bool blending = false;
    // Goes one turn past the last batch, so the sky is drawn even when nothing is see-through.
    // Blending stays on once it is switched on, so the opaque batches have to come first in the
    // list.
    for (size_t b = 0; b <= batches_.Batches.size(); ++b) {
        const bool see_through = b == batches_.Batches.size() || batches_.Batches[b].Transparent;
        if (see_through && !blending) {
            if (sky) {
                Draw_Sky(frame, pass);
                // Draw_Sky left its own program bound and culling off.
                glUseProgram(mesh_program_.id);
                glEnable(GL_CULL_FACE);
            }
            glEnable(GL_BLEND);
            // Alpha has factors of its own so that an opaque frame stays opaque: 0.5 over 1 gives
            // 0.5 + 0.5 = 1, where the colour's factors would give 0.75 and let a page behind the
            // canvas show through.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        if (b == batches_.Batches.size()) break;
        const Mesh_Batch& batch = batches_.Batches[b];
        if (!batch.Mesh) {
            // Placed in the world already: the instance's matrices are the identity.
            glBindVertexArray(merged.vao);
            // The merged vertex array leaves locations 2 to 8 disabled, so the shader reads these
            // constant values instead. They belong to the context rather than to the vertex array,
            // which is why they are set here and not once in Place_Merged.
            for (unsigned column = 0; column < 4; ++column)
                glVertexAttrib4f(2 + column, column == 0, column == 1, column == 2, column == 3);
            for (unsigned column = 0; column < 3; ++column)
                glVertexAttrib3f(6 + column, column == 0, column == 1, column == 2);
            glDrawArrays(GL_TRIANGLES, batch_starts_[b], batch_vertices_[b]);
            ++draw_calls_;
            continue;
        }
        Gl_Mesh& m = Mesh_Buffers(*batch.Mesh);
        glBindVertexArray(m.vao);
        // Mesh_Buffers may have left the mesh's own buffer bound, and glVertexAttribPointer
        // records whichever is bound at the time.
        glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
        const GLsizei stride = Instance_Floats * sizeof(float);
        // OpenGL ES 3.0 has no first instance in its draw call, so the pointers start at the
        // batch's own data instead. Starting at instance 10 means byte 10 * 30 * 4 = 1200.
        const size_t first = static_cast<size_t>(batch_starts_[b]) * Instance_Floats * sizeof(float);
        const auto at = [&](int floats) {
            return reinterpret_cast<void*>(first + static_cast<size_t>(floats) * sizeof(float));
        };
        for (int column = 0; column < 4; ++column)
            glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride, at(column * 4));
        for (int column = 0; column < 3; ++column)
            glVertexAttribPointer(6 + column, 3, GL_FLOAT, GL_FALSE, stride, at(16 + column * 3));
        // The tint follows the 16 floats of the model and the 9 of the normal matrix, at 25, and
        // the unlit switch follows its 4 at 29.
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(25));
        glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride, at(29));
        glDrawArraysInstanced(GL_TRIANGLES, 0, m.count, batch.Count);
        ++draw_calls_;
    }
    // glClear obeys the depth mask, and the sprites drawn next face either way, so both are put
    // back.
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
}

// Writes the meshes of the merged batches into one vertex buffer, already placed in the world, and
// sends just what differs from last frame. The first walk lists the draws and where each begins;
// the second compares them with buffer.draws and rewrites those that changed. It fills
// batch_starts_ and batch_vertices_ for Draw_Meshes, so it has to run after those are sized and
// before the batches are drawn.
void Gl_Renderer::Place_Merged(const Camera_Pass& pass, Merged_Buffer& buffer) {
    // This frame's merged draws, each batch's first vertex in batch_starts_.
    merged_draws_.clear();
    int vertices = 0;
    for (size_t b = 0; b < batches_.Batches.size(); ++b) {
        const Mesh_Batch& batch = batches_.Batches[b];
        if (batch.Mesh) continue;
        batch_starts_[b] = vertices;
        for (int k = batch.First; k < batch.First + batch.Count; ++k) {
            const Mesh_Draw& d = pass.Meshes[static_cast<size_t>(batches_.Order[static_cast<size_t>(k)])];
            // Holds whatever the written vertices depend on, with their place in the buffer. When
            // a draw with more vertices comes in ahead of it, a resting object's `first` shifts
            // and it is written again too.
            merged_draws_.push_back({d.Mesh->Id, d.Mesh->Version, vertices, d.Model, d.Tint, d.Unlit});
            vertices += static_cast<int>(d.Mesh->Vertices.size());
        }
        batch_vertices_[b] = vertices - batch_starts_[b];
    }
    // Runs once per pass, and again after Forget_Resources. Locations 0, 1, 9 and 10 are position,
    // normal, tint and unlit, the same as for instanced meshes, so one shader serves both. Zero
    // capacity and no remembered draws force a full upload.
    if (!buffer.vao) {
        glGenVertexArrays(1, &buffer.vao);
        glGenBuffers(1, &buffer.vbo);
        glBindVertexArray(buffer.vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer.vbo);
        const GLsizei stride = Merged_Floats * sizeof(float);
        const int locations[4] = {0, 1, 9, 10}, sizes[4] = {3, 3, 4, 1};
        for (int i = 0, offset = 0; i < 4; offset += sizes[i], ++i) {
            glEnableVertexAttribArray(static_cast<unsigned>(locations[i]));
            glVertexAttribPointer(static_cast<unsigned>(locations[i]), sizes[i], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(static_cast<size_t>(offset) * sizeof(float)));
        }
        buffer.capacity = 0;
        buffer.draws.clear();
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer.vbo);
    // Capacity counts vertices, not bytes or floats. Growing replaces the GL buffer and loses its
    // contents, so in that case all the draws are written and sent whole at the end.
    const bool grown = static_cast<size_t>(vertices) > buffer.capacity;
    buffer.vertices.resize(static_cast<size_t>(vertices) * Merged_Floats);
    // The runs of vertices placed again, sent in one piece each.
    int run_first = -1, run_end = -1;
    const auto send = [&] {
        // With a grown buffer nothing is sent in pieces, as the old storage is too small for them.
        if (run_first < 0 || grown) return;
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(run_first) * Merged_Floats * sizeof(float),
                        static_cast<GLsizeiptr>(run_end - run_first) * Merged_Floats * sizeof(float),
                        &buffer.vertices[static_cast<size_t>(run_first) * Merged_Floats]);
        run_first = -1;
    };
    size_t at = 0;
    for (size_t b = 0; b < batches_.Batches.size(); ++b) {
        const Mesh_Batch& batch = batches_.Batches[b];
        if (batch.Mesh) continue;
        for (int k = batch.First; k < batch.First + batch.Count; ++k, ++at) {
            const Merged_Draw& key = merged_draws_[at];
            // An equal key means the same vertices at the same place, so both the CPU copy and the
            // GL buffer still hold them.
            if (!grown && at < buffer.draws.size() && buffer.draws[at] == key) continue;
            const Mesh_Draw& d = pass.Meshes[static_cast<size_t>(batches_.Order[static_cast<size_t>(k)])];
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.Model)));
            float* out = &buffer.vertices[static_cast<size_t>(key.first) * Merged_Floats];
            for (const Mesh_Vertex& v : d.Mesh->Vertices) {
                const Vec3 p = Vec3(d.Model * Vec4(v.Position, 1)), n = normal * v.Normal;
                const float vertex[Merged_Floats] = {
                    p.x, p.y, p.z, n.x, n.y, n.z, d.Tint.r, d.Tint.g, d.Tint.b, d.Tint.a, d.Unlit ? 1.0f : 0.0f};
                out = std::copy(vertex, vertex + Merged_Floats, out);
            }
            const int end = key.first + static_cast<int>(d.Mesh->Vertices.size());
            // Draws come in rising order of `first`, so a run only ever extends forwards. With a
            // run ending at 900, a draw at 1300 is within 512 and joins it, sending the 400
            // unchanged vertices between as well; one at 1500 starts a new run. A few spare bytes
            // cost less than another GL call.
            if (run_first >= 0 && key.first > run_end + Merged_Gap) send();
            if (run_first < 0) run_first = key.first;
            run_end = end;
        }
    }
    // The last run has no later draw to close it.
    send();
    if (grown) {
        // At least doubling keeps a slowly growing scene from replacing the buffer every frame: a
        // capacity of 1000 that needs 1200 becomes 2000.
        buffer.capacity = std::max(static_cast<size_t>(vertices), buffer.capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.capacity * Merged_Floats * sizeof(float)), nullptr,
                     GL_DYNAMIC_DRAW);
        if (vertices > 0)
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(buffer.vertices.size() * sizeof(float)),
                            buffer.vertices.data());
    }
    // Becomes the list the next frame compares with; the old one is handed back so its memory is
    // used again.
    buffer.draws.swap(merged_draws_);
}

// Draws quads of four vertices each in the order given, blended and without writing depth, so
// sprites do not hide one another. With `depth_test` off they also show through whatever stands in
// front.
void Gl_Renderer::Draw_Sprites(const Camera_Pass& pass, const std::vector<Sprite_Vertex>& sprites, float softness,
                               bool depth_test) {
    if (sprites.empty()) return;
    glUseProgram(sprite_program_.id);
    const Mat4 view_proj = pass.Projection * pass.View;
    glUniformMatrix4fv(sprite_program_.U("u_view_proj"), 1, GL_FALSE, &view_proj[0][0]);
    glUniform1f(sprite_program_.U("u_softness"), softness);
    if (depth_test)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(sprite_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
    const int quads = static_cast<int>(sprites.size() / 4);
    // The index buffer always starts at quad 0, so each piece is sent to the front of the vertex
    // buffer. Replacing the whole storage lets the driver keep the previous piece for a draw that
    // is still waiting.
    for (int first = 0; first < quads; first += Max_Batch_Quads) {
        const int n = std::min(Max_Batch_Quads, quads - first);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * 4 * sizeof(Sprite_Vertex)), &sprites[first * 4],
                     GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr);
        ++draw_calls_;
    }
    glDepthMask(GL_TRUE);
}

// Draws the quads from `first` up to but not including `last`. Draw calls it twice around the
// overlay particles, and an empty range returns before any state is changed. The viewport is set
// here because those particles leave it on a camera's part of the screen.
void Gl_Renderer::Draw_UI(const Render_Frame& frame, size_t first, size_t last) {
    const auto& quads = frame.UI.Quads;
    if (first >= last) return;
    glViewport(0, 0, frame.Width, frame.Height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_program_.id);
    glUniform2f(ui_program_.U("u_screen"), static_cast<float>(frame.Width), static_cast<float>(frame.Height));
    // Sampler i reads texture unit i, the same slot number that is packed into `kind` below.
    static constexpr int units[UI_Batch::Max_Textures] = {0, 1, 2, 3, 4, 5, 6, 7};
    glUniform1iv(ui_program_.U("u_textures"), UI_Batch::Max_Textures, units);
    glBindVertexArray(ui_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);

    Batch_UI(frame.UI, first, last, ui_batches_);
    for (const UI_Batch& batch : ui_batches_) {
        ui_vertices_.clear();
        for (size_t index = batch.First; index < batch.End; ++index) {
            const Quad_2D& q = quads[index];
            float kind = static_cast<float>(q.Kind);
            // The texture's slot is packed above the shape: a Glyph (4) using slot 2 becomes 4 +
            // 16 = 20, which the shader takes apart as 20 % 8 = 4 and 20 / 8 = 2. This works while
            // there are at most 8 shapes.
            if (q.Textured())
                kind += 8.0f *
                        static_cast<float>(std::find(batch.Textures, batch.Textures + batch.Texture_Count, q.Texture) -
                                           batch.Textures);
            // Measured along the edges, so a rotated quad keeps its true size. Corners at (10,
            // 10), (110, 10) and (10, 40) give a half size of (50, 15), and the shader works out
            // the outline in these unrotated coordinates.
            const Vec2 half(glm::length(q.Corners[1] - q.Corners[0]) * 0.5f,
                            glm::length(q.Corners[3] - q.Corners[0]) * 0.5f);
            const Vec2 local[4] = {Vec2(-half.x, -half.y), Vec2(half.x, -half.y), Vec2(half.x, half.y),
                                   Vec2(-half.x, half.y)};
            const Vec2 uv[4] = {Vec2(q.Uv.x, q.Uv.y), Vec2(q.Uv.z, q.Uv.y), Vec2(q.Uv.z, q.Uv.w), Vec2(q.Uv.x, q.Uv.w)};
            // One slot serves both, as no shape uses the two together. A ring's width lies inside
            // the outline: at 8 pixels it covers the 8 just within the edge.
            const float param = q.Kind == Quad_2D::Shape::Ring ? q.Ring_Width : q.Corner_Radius;
            for (int i = 0; i < 4; ++i) {
                // The order is that of Ui_Floats_Per_Vertex. Values that hold for the whole quad
                // are repeated at its four corners, so interpolation leaves them as they are.
                const float v[Ui_Floats_Per_Vertex] = {q.Corners[i].x,
                                                       q.Corners[i].y,
                                                       local[i].x,
                                                       local[i].y,
                                                       half.x,
                                                       half.y,
                                                       q.Fill.r,
                                                       q.Fill.g,
                                                       q.Fill.b,
                                                       q.Fill.a,
                                                       kind,
                                                       param,
                                                       std::clamp(q.Fill_Amount, 0.0f, 1.0f),
                                                       q.Softness,
                                                       uv[i].x,
                                                       uv[i].y,
                                                       q.Clip.x,
                                                       q.Clip.y,
                                                       q.Clip.z,
                                                       q.Clip.w};
                ui_vertices_.insert(ui_vertices_.end(), v, v + Ui_Floats_Per_Vertex);
            }
        }
        // Units past the batch's textures keep what they had: no glyph of this batch samples them.
        for (int t = 0; t < std::max(1, batch.Texture_Count); ++t) {
            glActiveTexture(GL_TEXTURE0 + static_cast<unsigned>(t));
            glBindTexture(GL_TEXTURE_2D, Texture_For(batch.Texture_Count ? batch.Textures[t] : nullptr));
        }
        // Other code binds textures without choosing a unit and counts on unit 0.
        glActiveTexture(GL_TEXTURE0);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_vertices_.size() * sizeof(float)), ui_vertices_.data(),
                     GL_STREAM_DRAW);
        // The batch has to fit the shared index buffer, so Batch_UI may not put more than
        // Max_Quads in one.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((batch.End - batch.First) * 6), GL_UNSIGNED_SHORT, nullptr);
        ++draw_calls_;
    }
    glDepthMask(GL_TRUE);
}

// Draws one frame: the scene passes, the stretch when they were drawn smaller, then the interface
// with the overlay particles between its two parts. Does nothing until Finish_Init has succeeded.
void Gl_Renderer::Draw(const Render_Frame& frame) {
    if (!ready_) return;
    ++frame_;
    draw_calls_ = 0;
    // The passes' buffer: the frame, or a smaller one stretched over it once they are drawn.
    const float s = scene_scale_;
    // Rounds to the nearest pixel: at scale 0.5 a frame 1281 wide gives 641. The sides are kept at
    // 1 or more, as a target without pixels cannot be drawn to.
    const auto scaled = [s](int v) { return static_cast<int>(std::lround(v * s)); };
    const int scene_w = std::max(1, scaled(frame.Width)), scene_h = std::max(1, scaled(frame.Height));
    // A failed target sets scene_scale_ to 1, but `s` was read before that, so from here on
    // `apart` decides and not the scale.
    const bool apart = s < 1 && frame.Pass_Count > 0 && Bind_Scene_Target(scene_w, scene_h);
    if (!apart) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, apart ? scene_w : frame.Width, apart ? scene_h : frame.Height);
    // Clears obey the scissor and the depth mask, so both are opened first. The horizon colour
    // then fills whatever no camera covers.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(frame.Sky.Horizon.r, frame.Sky.Horizon.g, frame.Sky.Horizon.b, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int i = 0; i < frame.Pass_Count; ++i) {
        const Camera_Pass& pass = frame.Passes[i];
        // A copy, because the overlay particles need the unscaled viewport again later.
        int view[4] = {pass.Viewport[0], pass.Viewport[1], pass.Viewport[2], pass.Viewport[3]};
        if (apart)
            for (int& v : view) v = scaled(v);
        glViewport(view[0], view[1], view[2], view[3]);
        // The viewport does not limit glClear; the scissor keeps one camera from wiping another's
        // part of the screen.
        glEnable(GL_SCISSOR_TEST);
        glScissor(view[0], view[1], view[2], view[3]);
        glDepthMask(GL_TRUE);
        if (pass.Clear == 1) {
            glClearColor(pass.Background.r, pass.Background.g, pass.Background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            // The colour is kept: with Clear at 0 the sky is about to cover it, and otherwise this
            // camera draws over the earlier ones. Depth always goes, so nearer things from an
            // earlier pass do not hide this one.
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        Draw_Meshes(frame, pass, static_cast<size_t>(i), pass.Clear == 0);
        // Shadows lie on the ground, so they come before the particles that float above it. The
        // lower softness starts their fade nearer the centre; `Through` skips the depth test in
        // order to show behind objects.
        Draw_Sprites(pass, pass.Shadows, 0.35f);
        Draw_Sprites(pass, pass.Particles, 0.7f);
        Draw_Sprites(pass, pass.Through, 0.35f, false);
    }
    if (apart) {
        // Every pixel of the frame is drawn over: nothing of the last frame need be kept or cleared.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glViewport(0, 0, frame.Width, frame.Height);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(scene_program_.id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene_color_);
        glUniform1i(scene_program_.U("u_scene"), 0);
        glBindVertexArray(empty_vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++draw_calls_;
    }
    // With 10 quads and a value of 6, quads 0 to 5 go under the particles and 6 to 9 over them.
    // The default SIZE_MAX is cut to 10, which leaves the second Draw_UI an empty range.
    const size_t split = std::min(frame.UI.Overlay_Particles_At, frame.UI.Quads.size());
    Draw_UI(frame, 0, split);
    for (int i = 0; i < frame.Pass_Count; ++i) {
        const Camera_Pass& pass = frame.Passes[i];
        if (pass.Overlay_Particles.empty()) continue;
        // The frame itself is bound by now, at full size, so the viewport is used unscaled. It
        // holds no matching depth for the scene when that was drawn apart, hence no depth test.
        glViewport(pass.Viewport[0], pass.Viewport[1], pass.Viewport[2], pass.Viewport[3]);
        Draw_Sprites(pass, pass.Overlay_Particles, 0.7f, false);
    }
    Draw_UI(frame, split, frame.UI.Quads.size());
    // Keeps later buffer bindings from changing the last vertex array used.
    glBindVertexArray(0);
    if (frame_ % 120 == 0) Evict_Unused();
}

}  // namespace engine
