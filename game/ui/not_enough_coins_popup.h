#pragma once
#include "engine/core/callback.h"
#include "engine/core/component.h"

// Free coins for a rewarded video when a purchase falls short.
class Not_Enough_Coins_Popup : public engine::Component {
public:
    int Offer_Amount = 500;
    engine::Callback<> Ad_Watch_Callback;

    void Show_Offer(int amount);  // keeps an earlier callback
    void Show_Offer(int amount, engine::Callback<> add_watch_callback);
    void Watch_Ad_Clicked();
    void Give_Coins();
    void Hide_Offer();
};
