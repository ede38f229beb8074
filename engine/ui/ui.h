#pragma once
#include <optional>

#include "engine/math/math.h"
#include "engine/ui/controls.h"
#include "engine/ui/events.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Engine;
class Object;
struct Draw_List_2D;

// Plugs the user interface into the engine's frame: pointer events are routed in the input phase,
// layouts settle after the late updates, and the renderer draws Collect_UI's list. Safe to call again
// for the same engine. The first enabled Canvas installs it by itself when nobody has.
void Install_UI(Engine& engine);

// Lays out every canvas now (layout groups, fitters, scroll views). The frame does it by itself.
void Update_UI_Layout();
// Fills `out` with this frame's user interface, back to front (clears it first).
void Collect_UI(Draw_List_2D& out);

// The font atlas is baked when the first glyph is drawn, all at once. A host that must not stall that
// long (the web page) bakes it ahead in slices of about `milliseconds` each, one a frame; labels are
// drawn once it is whole. True when nothing is left to bake.
bool Bake_Font_Ahead(double milliseconds);
// Deferred, no label bakes the atlas: labels wait for Bake_Font_Ahead to finish it, even before its
// first slice (so a host's first frame need not begin the font).
void Set_Font_Deferred(bool deferred);
// Icons are drawn into their atlas on first use, each a few milliseconds; a screen full of them at
// once stalls its first frame. This draws those the loaded scenes' images name (shown or not) ahead,
// for about `milliseconds` a call. True when none of them is left.
bool Draw_Icons_Ahead(double milliseconds);

// Screen pixels (origin top left, y down). nullopt when the object is not under an enabled canvas.
struct Screen_Rect {
    Vec2 Min = Vec2(0), Max = Vec2(0);
    Vec2 Center() const { return (Min + Max) * 0.5f; }
    Vec2 Size() const { return Max - Min; }
};
std::optional<Screen_Rect> UI_Screen_Rect(Object& object);  // bounds of its (possibly turned) rectangle
std::optional<Vec2> UI_Center_On_Screen(Object& object);

// Which graphic would catch a press at `screen_point`, and which object would take it (the nearest
// handler at or above that graphic). nullptr: nothing in the user interface catches it.
Object* UI_Hit_Test(Vec2 screen_point);
Object* UI_Press_Target(Vec2 screen_point);

// Screen movement that counts as a drag when the dragged and the pressed element differ.
float UI_Drag_Threshold();

}  // namespace engine
