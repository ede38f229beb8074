#pragma once
#include "engine/core/component.h"

namespace engine {
class Object;
}

// Shows an element some time after it was hidden, e.g. a skip button after its video button.
class Delay_Show_Element : public engine::Component {
public:
    engine::Object* Element = nullptr;  // this object when left empty
    bool Trigger_On_Awake = false;

    void Show_Element(float delay);

protected:
    void Awake() override;

private:
    void Show();
    void Hide();
};
