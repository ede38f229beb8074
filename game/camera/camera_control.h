#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {
class Camera;
class Object;
}  // namespace engine
class Game_Camera_Control;

// Places the rendering camera, after every per-frame update, at the pose it has been told to copy
// (home or the level's game pose), with a short shake on demand.
class Camera_Control : public engine::Component {
public:
    engine::Camera* Camera = nullptr;
    engine::Camera* Home_Camera = nullptr;
    engine::Camera* Game_Camera = nullptr;  // replaced by every level
    std::vector<engine::Camera*> Game_Cameras;
    engine::Camera* Target_Cam = nullptr;
    ::Game_Camera_Control* Game_Camera_Control = nullptr;
    engine::Object* Game_Camera_Rig() const;  // the game camera's object, which follows the target; none without one
    float Cam_Shake_Duration = 0.2f;
    float shakeDuration = 0;
    float shakeAmount = 0.05f;
    float decreaseFactor = 1.0f;
    engine::Vec3 originalPos = engine::Vec3(0);

    void Set_Game_Camera();
    void Set_Level_Game_Camera(int level_Camera);
    void Camera_Shake();
    void Set_Home_Camera();
    void Stop_Follow();
    // A jolt of what is drawn that swings back within half a second (big crushes): an offset the render
    // pass adds to the view, so the camera object keeps its pose and shake. Draws no random numbers, so
    // it leaves the game's sequence alone; a stronger kick replaces a weaker one, and a failure's shake
    // ends it.
    void Kick(float strength);

protected:
    void Late_Update() override;

private:
    float kick_strength_ = 0, kick_time_ = 0;
};
