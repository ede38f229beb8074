#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

struct Alpha_Texture;

// The OpenGL ES 3 / WebGL2 backend. Needs a current context for every call; five shader programs are
// compiled once by Init.
class Gl_Renderer : public Render_Backend {
public:
    Gl_Renderer() = default;
    ~Gl_Renderer() override;
    Gl_Renderer(const Gl_Renderer&) = delete;
    Gl_Renderer& operator=(const Gl_Renderer&) = delete;

    bool Init(std::string* error);
    // Init in two parts, for a host that lets the shaders compile while it does other work (the web
    // page's start): Start_Init hands the shaders to the driver, Finish_Init waits for them.
    void Start_Init();
    bool Finish_Init(std::string* error);
    bool Ready() const { return ready_; }
    void Draw(const Render_Frame& frame) override;
    void Set_Framebuffer(unsigned framebuffer) { framebuffer_ = framebuffer; }
    // The camera passes are drawn at this share of the frame's size (0 < scale <= 1) into a buffer of their
    // own, then stretched over the frame; the interface is drawn after, at the frame's full size. At 1 the
    // passes draw straight into the frame.
    void Set_Scene_Scale(float scale);
    float Scene_Scale() const { return scene_scale_; }
    int Draw_Calls() const { return draw_calls_; }  // issued for the last frame
    // The context was lost: every handle is dead; Init again once it is back.
    void Forget_Resources();
    void Release();  // deletes every GL object (the context is still current)

private:
    struct Program {
        unsigned id = 0;
        std::map<std::string, int> uniforms;
        int U(const char* name);
    };
    struct Gl_Mesh {
        unsigned vao = 0, vbo = 0;
        int count = 0, version = -1;
        long long used = 0;
    };
    struct Gl_Texture {
        unsigned id = 0;
        int version = -1, width = 0, height = 0;
        long long used = 0;
    };

    // A pass's merged draws (Batch_Meshes), placed in the world: kept from frame to frame, so only the draws
    // that changed (or moved along the buffer) are placed and sent again.
    struct Merged_Draw {
        uint64_t mesh = 0;
        int version = 0, first = 0;  // first: its first vertex in the buffer
        Mat4 model;
        Color tint;
        bool unlit = false;
        bool operator==(const Merged_Draw& o) const {
            return mesh == o.mesh && version == o.version && first == o.first && model == o.model && tint == o.tint &&
                   unlit == o.unlit;
        }
    };
    struct Merged_Buffer {
        unsigned vao = 0, vbo = 0;
        size_t capacity = 0;  // vertices
        std::vector<Merged_Draw> draws;
        std::vector<float> vertices;
    };

    Gl_Mesh& Mesh_Buffers(const Mesh& mesh);
    void Place_Merged(const Camera_Pass& pass, Merged_Buffer& buffer);
    unsigned Texture_For(const Alpha_Texture* texture);
    void Draw_Sky(const Render_Frame& frame, const Camera_Pass& pass);
    void Draw_Meshes(const Render_Frame& frame, const Camera_Pass& pass, size_t pass_index, bool sky);
    void Draw_Sprites(const Camera_Pass& pass, const std::vector<Sprite_Vertex>& sprites, float softness,
                      bool depth_test = true);
    void Draw_UI(const Render_Frame& frame, size_t first, size_t last);  // quads [first, last)
    void Evict_Unused();
    bool Bind_Scene_Target(int width, int height);  // false when the scaled buffer cannot be made
    void Delete_Scene_Target();

    bool ready_ = false;
    unsigned stages_[5][2] = {};  // each program's shaders between Start_Init and Finish_Init
    unsigned framebuffer_ = 0;
    long long frame_ = 0;
    Program mesh_program_, sky_program_, sprite_program_, ui_program_, scene_program_;
    unsigned empty_vao_ = 0;
    unsigned sprite_vao_ = 0, sprite_vbo_ = 0;
    unsigned ui_vao_ = 0, ui_vbo_ = 0;
    unsigned quad_indices_ = 0;  // shared by the sprite and UI batches
    unsigned instance_vbo_ = 0;  // this pass's mesh instances
    Mesh_Batches batches_;
    std::vector<float> instances_;
    std::vector<int> batch_starts_;      // each batch's first instance, or its first vertex in the merged buffer
    std::vector<int> batch_vertices_;    // a merged batch's vertices
    std::vector<Merged_Buffer> merged_;  // by pass
    std::vector<Merged_Draw> merged_draws_;
    std::vector<UI_Batch> ui_batches_;
    int draw_calls_ = 0;
    unsigned white_texture_ = 0;
    std::map<uint64_t, Gl_Mesh> meshes_;
    std::map<const Alpha_Texture*, Gl_Texture> textures_;
    std::vector<float> ui_vertices_;
    float scene_scale_ = 1;
    unsigned scene_fbo_ = 0, scene_color_ = 0, scene_depth_ = 0;
    int scene_width_ = 0, scene_height_ = 0;
};

}  // namespace engine
