#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/events.h"

namespace engine {
class Camera;
class Object;
class Particle_System;
class Sky_Material;
class Text;
}  // namespace engine

// The sample scene's behaviour: every tap on the open screen squashes the next crate, bursts
// confetti over it and plays a sound; the panel's buttons count and switch the sky. The status bar
// punches on every count and the camera eases its field of view with the sky (tweens).
class Sample_Controller : public engine::Component, public engine::Pointer_Down_Handler {
public:
    engine::Sky_Material* Sky = nullptr;
    engine::Sky_Material* Evening_Sky = nullptr;
    std::vector<engine::Object*> Crates;  // each has a Skinned_Mesh_Renderer
    engine::Particle_System* Confetti = nullptr;
    engine::Text* Status_Text = nullptr;
    engine::Camera* View_Camera = nullptr;  // zooms in a little for the evening
    std::string Tap_Sound = "Crush";
    std::string Button_Sound = "Click";
    int Taps = 0;

    void On_Pointer_Down(const engine::Pointer_Data& data) override;
    void Switch_Sky();    // bound to a button
    void Count_Button();  // bound to a button

protected:
    void Start() override;
    void Update() override;

private:
    void Show_Status(const std::string& text);
    std::vector<float> squash_age_;
    int next_crate_ = 0;
    bool evening_ = false;
};
