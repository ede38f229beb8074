#pragma once
#include "engine/core/callback.h"

// A screen that the flow shows with 4 callbacks for its buttons and hides again.
class Screen_4_Callback {
public:
    virtual ~Screen_4_Callback() = default;
    virtual void Show(engine::Callback<> callback_1, engine::Callback<> callback_2, engine::Callback<> callback_3,
                      engine::Callback<> callback_4) = 0;
    virtual void Hide() = 0;
};
