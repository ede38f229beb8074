#pragma once
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/math/math.h"
#include "game/input/drag_listener.h"
#include "game/input/pointer_down_listener.h"
#include "game/input/pointer_up_listener.h"

// An optional stage inside a level scene: hidden until started, then it runs its own interaction,
// reports its start and end to analytics and calls the completion callback once when it is done.
// Its pointer operations are not routed by the input router: the player's controller forwards presses,
// releases and drags to the running section.
//
// Level designers: a section does nothing by itself. To run sections in a level, put a
// Level_Section_Starter (below) on the level and list the sections in it.
class Level_Section : public engine::Component,
                      public Pointer_Down_Listener,
                      public Pointer_Up_Listener,
                      public Drag_Listener {
public:
    engine::Callback<> Section_Completed_Callback;
    bool Started_Section = false;

    virtual void Start_Section(engine::Callback<> section_completed);

protected:
    virtual void Start_Section() = 0;  // the derived section's own start
    virtual void End_Section();        // reports completion

    void Awake() override;
};

// What starts the sections of a level, and what follows them.
//
// On the level's first frame, when the level is being played (the level is ready: game screen up,
// input on), the sections listed here run one after another, each started when the one before it has
// ended. While they run the walk waits: presses and releases go to the running section, and the
// tap-and-hold hint stays away. A section may switch input off while it plays out (a drop does, for
// its last second); when the last one has ended, input is switched on again so the walk goes on, with
// its hint. If the level is no longer being played by then (completed, failed), input is left as the
// flow set it.
//
// A level without a starter, or with an empty list, plays exactly as it would without sections.
class Level_Section_Starter : public engine::Component {
public:
    std::vector<Level_Section*> Sections;  // in the order they run

    int Current_Section() const { return current_; }  // -1 before the first, Sections.size() after the last

protected:
    void Start() override;

private:
    void Start_Next_Section();
    void Section_Completed();
    void All_Sections_Completed();

    int current_ = -1;
};
