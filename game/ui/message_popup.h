#pragma once
#include <string>

#include "engine/core/component.h"

namespace engine {
class Canvas_Group;
class Text;
}  // namespace engine

// A short message that fades in, holds and fades out.
class Message_Popup : public engine::Component {
public:
    engine::Canvas_Group* Canvas_Group = nullptr;
    int State = 0;  // 1 fading in, 0 holding, -1 fading out
    float Fade_Time = 0.15f;
    float Enabled_Time = 0.75f;
    float Enabled_Countdown = 0;
    engine::Text* Message_Text = nullptr;

    void Show_Mesage(const std::string& msg);
    void Hide_Message();

protected:
    void Update() override;

private:
    void Enable_Popup();
    void Disable_Popup();
};
