/*
 * Moves the object to a point relative to the camera in each late update, leaving its rotation
 * alone. Without a camera the object stays where it last was.
 */
#include "game/ui/stay_in_view.h"

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/render/components.h"
#include "game/camera/camera_control.h"
#include "game/core/zorv.h"

ZORV_COMPONENT(Stay_In_View, 0) {
    Field("Distance", &Stay_In_View::Distance);
    Field("Height", &Stay_In_View::Height);
}

void Stay_In_View::Late_Update() {
    if (!Zorv::Camera_Control || !Zorv::Camera_Control->Camera) return;
    const engine::Object& camera = Zorv::Camera_Control->Camera->Owner();
    Owner().Set_Position(camera.Position() + camera.Forward() * Distance + camera.Up() * Height);
}
