/*
 * Runs a level stage that prepares hidden copies of random templates and reveals them on a tap.
 * Start_Section creates the copies, shows the start button with Drop_Objects as its callback and
 * enables input. The tap activates the copies, disables input and ends the section after a delay.
 * On_Destroy withdraws the button if it still belongs to this section.
 */
#include "game/levels/drop_small_items.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/sequence.h"
#include "game/core/zorv.h"
#include "game/input/input_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/ui_control.h"

ZORV_COMPONENT(Drop_Small_Items, 0) {
    Field.Inherit<Level_Section>();
    Field("Drop_Object_List", &Drop_Small_Items::Drop_Object_List);
    Field("Drop_Count", &Drop_Small_Items::Drop_Count);
    Field("Randomize_Rotation", &Drop_Small_Items::Randomize_Rotation);
}

void Drop_Small_Items::Start_Section() {
    // The copies come before the button, because a tap releases whatever Objects holds.
    Init_Objects();
    Show_UI();
    if (Zorv::Input_Control) Zorv::Input_Control->Enable_Input();
}

void Drop_Small_Items::End_Section() { Level_Section::End_Section(); }

// The tap arrives through the start button's callback, so the pointer handlers have nothing to do.
void Drop_Small_Items::On_Pointer_Down(engine::Vec2) {}
void Drop_Small_Items::On_Drag(engine::Vec2) {}
void Drop_Small_Items::On_Pointer_Up(engine::Vec2) {}

void Drop_Small_Items::Init_Objects() {
    Objects.clear();
    // An empty list would leave the loop with no valid index to pick. A count of zero or less
    // needs no warning, as the loop then does not run.
    if (Drop_Count > 0 && Drop_Object_List.empty()) {
        engine::Log_Warning("Drop_Small_Items: " + Owner().Path() + ": Drop_Object_List is empty; nothing is dropped");
        return;
    }
    for (std::int32_t i = 0; i < Drop_Count; ++i) {
        // Relies on an exclusive upper bound: five templates give indices 0 to 4.
        const int kind = engine::Random_Range(0, static_cast<int>(Drop_Object_List.size()));
        engine::Object* copy = engine::Instantiate(Drop_Object_List[static_cast<size_t>(kind)], &Owner());
        const engine::Vec2 c = engine::Random_Inside_Unit_Circle();
        const float y = engine::Random_Range(Drop_Height - 0.2f, Drop_Height + 0.2f);
        if (!copy) continue;  // the loader has said what is wrong with the template
        // The flat circle is laid on the ground plane, its y becoming z. With a radius of 1.6, the
        // point (0.5, -0.25) lands at x 0.8, z -0.4, at a height between 2.4 and 2.8.
        copy->Set_Local_Position(engine::Vec3(c.x * Drop_Radius, y, c.y * Drop_Radius));
        if (Randomize_Rotation) copy->Set_Local_Rotation(engine::Random_Rotation());
        copy->Set_Active(false);
        Objects.push_back(copy);
    }
}

void Drop_Small_Items::Show_UI() {
    if (Zorv::UI_Control && Zorv::UI_Control->Game_Screen)
        Zorv::UI_Control->Game_Screen->Show_Start_Button(engine::Callback<>(this, &Drop_Small_Items::Drop_Objects));
    else
        engine::Log_Warning("Drop_Small_Items: " + Owner().Path() +
                            ": no game screen to show the tap-to-start button on");
}

// A level that ends (or is left) before the tap must not leave its button on the next level's screen. A
// button since shown by another section is left alone.
void Drop_Small_Items::On_Destroy() {
    Game_Screen* screen = Zorv::UI_Control ? Zorv::UI_Control->Game_Screen : nullptr;
    // Comparing the callback shows whose button it is: it matches only if this very section set
    // it.
    if (!screen || screen->Tap_To_Start_Clicked_Callback != engine::Callback<>(this, &Drop_Small_Items::Drop_Objects))
        return;
    screen->Hide_Start_Button();
    // Cleared as well as hidden, so the screen keeps no callback into a destroyed section.
    screen->Tap_To_Start_Clicked_Callback = {};
}

void Drop_Small_Items::Drop_Objects() {
    // A copy may have been destroyed while the section waited for the tap, so each is checked
    // first.
    for (engine::Object* object : Objects)
        if (object && !object->Is_Destroyed()) object->Set_Active(true);
    Complete_Section();
}

void Drop_Small_Items::Complete_Section() {
    // Input goes off at once, which also releases a press still held; the section itself ends a
    // second later.
    if (Zorv::Input_Control) Zorv::Input_Control->Disable_Input();
    Start_Sequence("Delay_Show_Final_View").Wait(1.0f).Then([this] { End_Section(); });
}
