#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/fields.h"
#include "game/levels/level_section.h"

namespace engine {
class Object;
}

// Places small objects, hidden, over a disc above itself and shows the tap-to-start button; the tap
// releases them all (what they do then, e.g. fall onto the path, is up to the templates) and the
// section ends one second later. Input is on while it waits for the tap and off from the tap.
class Drop_Small_Items : public Level_Section {
public:
    std::vector<engine::Prefab> Drop_Object_List;  // the kinds of object to drop
    std::int32_t Drop_Count = 20;
    bool Randomize_Rotation = true;
    std::vector<engine::Object*> Objects;  // this run's objects, children of the section
    float Drop_Height = 2.6f;              // mean height above the section's origin
    float Drop_Radius = 1.6f;

    using Level_Section::Start_Section;
    void On_Pointer_Down(engine::Vec2 pos) override;
    void On_Drag(engine::Vec2 pos) override;
    void On_Pointer_Up(engine::Vec2 pos) override;

    void Show_UI();
    void Init_Objects();
    void Drop_Objects();
    void Complete_Section();

protected:
    void Start_Section() override;
    void End_Section() override;
    void On_Destroy() override;  // the tap-to-start button goes with the level that showed it
};
