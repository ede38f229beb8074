#pragma once
#include "engine/core/callback.h"

// A screen that the flow shows with 2 callbacks for its buttons and hides again.
class Screen_2_Callback {
public:
    virtual ~Screen_2_Callback() = default;
    virtual void Show(engine::Callback<> callback_1, engine::Callback<> callback_2) = 0;
    virtual void Hide() = 0;
};
