#pragma once
#include "engine/core/component.h"
#include "game/input/pointer_down_listener.h"
#include "game/ui/screen_0_callback.h"

namespace engine {
class Object;
class Text;
class Horizontal_Layout_Group;
}  // namespace engine
class Progress_Bar;
class Player_Control;
class Action_Words;

// The overlay during play: coin counter, progress, praise words and three optional buttons.
// The shop button is there while a level waits for its first press and goes once the giant walks.
class Game_Screen : public engine::Component, public Screen_0_Callback, public Pointer_Down_Listener {
public:
    engine::Text* Coins_Indicator = nullptr;
    engine::Horizontal_Layout_Group* Coins_Indicator_Group = nullptr;
    ::Progress_Bar* Progress_Bar = nullptr;
    engine::Object* Rotate_Button = nullptr;
    engine::Object* Next_Button = nullptr;
    engine::Object* Tap_To_Start_Button = nullptr;
    ::Action_Words* Action_Words = nullptr;
    engine::Object* Shop_Button = nullptr;
    engine::Callback<> Rotate_Clicked_Callback;
    engine::Callback<> Next_Clicked_Callback;
    engine::Callback<> Tap_To_Start_Clicked_Callback;

    void Show() override;
    void Hide() override;
    void Show_Rotate_Button(engine::Callback<> rotate_clicked);
    void Show_Next_Button(engine::Callback<> next_clicked);
    void Show_Start_Button(engine::Callback<> tap_to_start_clicked);
    void Hide_Rotate_Button();
    void Hide_Next_Button();
    void Hide_Start_Button();
    void Rotate_Button_Clicked();
    void Next_Button_Clicked();
    void Start_Button_Clicked();
    // The coin balance now; the counter's layout after the next physics step.
    void Update_Screen();
    void On_Pointer_Down(engine::Vec2 pos) override;  // a press that walks the giant closes the shop's way

protected:
    void Awake() override;
    void On_Destroy() override;
    void Update() override;  // keeps the progress bar on the character's way to the finish

private:
    void Refresh_Coins_Layout();

    const Player_Control* tracked_player_ = nullptr;
    float start_z_ = 0, finish_z_ = 0;
    int walked_level_ = -1;  // scene handle of the level a press has walked in
};
