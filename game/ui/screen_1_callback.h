#pragma once
#include "engine/core/callback.h"

// A screen that the flow shows with one callback for its buttons and hides again.
class Screen_1_Callback {
public:
    virtual ~Screen_1_Callback() = default;
    virtual void Show(engine::Callback<> callback_1) = 0;
    virtual void Hide() = 0;
};
