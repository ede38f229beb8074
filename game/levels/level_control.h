#pragma once
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"

namespace engine {
class Sky_Material;
}
class Player_Control;
class Crush_Object;
class Finish_Block;

// The controller on the root object "Level_Control" of every level scene: sets the level up when it
// has been linked, and passes the end of the level on to the flow, analytics and ads.
class Level_Control : public engine::Component {
public:
    enum class e_Level_Camera { Cam_00 = 0, Cam_01 = 1, Cam_02 = 2 };

    ::Player_Control* Player_Control = nullptr;
    e_Level_Camera Level_Camera = e_Level_Camera::Cam_00;
    engine::Sky_Material* Sky_Material = nullptr;  // may be empty: the sky before stays
    engine::Callback<> Level_Completed_Callback;
    engine::Callback<> Level_Failed_Callback;
    std::vector<Crush_Object*> Crush_Objects;  // active ones, in walking order (ascending z)

    // The crushable farthest along the level; set by Prepare_Crush_List only.
    Crush_Object* Last_Crush_Object() const { return last_crush_object_; }

    void Init_Level(engine::Callback<> level_complete, engine::Callback<> level_failed);
    void Level_Completed();
    void Level_Failed();
    // Every active finish block below this object, parent before children, asked at contact time.
    std::vector<Finish_Block*> Get_Finish_Blocks() const;
    // Where the finish row begins along the walk: the z of the nearest of those blocks; infinity without one.
    float Finish_Z() const;

    void Set_Sky_Material();
    void Prepare_Crush_List();
    void Sort_Crush_List(std::vector<Crush_Object*>& hoops);
    static int Compare_Positions(const Crush_Object* x, const Crush_Object* y);

private:
    Crush_Object* last_crush_object_ = nullptr;
};
