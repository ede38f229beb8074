#pragma once
#include <string>

#include "engine/core/component.h"

namespace engine {
class Object;
class Text;
}  // namespace engine
class Level_Control;

// Where the player is: the level's number over the game ("LEVEL 3"), and a bonus level announced as
// such when it starts. Reads the game's state, changes none of it.
class Level_Banner : public engine::Component {
public:
    engine::Text* Level_Text = nullptr;
    engine::Object* Bonus_Announcement = nullptr;  // shown for a while at the start of a bonus level
    float Announcement_Time = 2.2f;

    static bool Is_Bonus_Level(const std::string& scene_name);

protected:
    void Awake() override;
    void Update() override;

private:
    const Level_Control* shown_level_ = nullptr;
    float announcement_left_ = 0;
};
