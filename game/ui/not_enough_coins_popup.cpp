/*
 * Offers coins in return for a rewarded video. Showing the offer stores the amount and switches
 * the object on, the watch button hands Give_Coins to the monetization control, and Give_Coins
 * pays, runs the optional callback and hides the popup. The amount is read when the reward
 * arrives, not when the button is pressed.
 */
#include "game/ui/not_enough_coins_popup.h"

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/services/audio_control.h"
#include "game/services/monetization_control.h"

ZORV_COMPONENT(Not_Enough_Coins_Popup, 0) {
    Field("Offer_Amount", &Not_Enough_Coins_Popup::Offer_Amount);
    Field.Method("Watch_Ad_Clicked", &Not_Enough_Coins_Popup::Watch_Ad_Clicked);
    Field.Method("Hide_Offer", &Not_Enough_Coins_Popup::Hide_Offer);
}

void Not_Enough_Coins_Popup::Show_Offer(int amount) {
    Offer_Amount = amount;
    Owner().Set_Active(true);
}

void Not_Enough_Coins_Popup::Show_Offer(int amount, engine::Callback<> add_watch_callback) {
    Ad_Watch_Callback = std::move(add_watch_callback);
    Show_Offer(amount);
}

void Not_Enough_Coins_Popup::Watch_Ad_Clicked() {
    if (Zorv::Audio_Control) Zorv::Audio_Control->Play_Menu_Click();
    if (Zorv::Monetization_Control)
        Zorv::Monetization_Control->Show_Rewarded_Video(engine::Callback<>(this, &Not_Enough_Coins_Popup::Give_Coins));
}

void Not_Enough_Coins_Popup::Give_Coins() {
    if (Zorv::Game_Control) Zorv::Game_Control->Earn_Coins(Offer_Amount);
    if (Zorv::Audio_Control) Zorv::Audio_Control->Play_Menu_Click();
    // Comes after Earn_Coins, so that the callback runs with the coins already paid.
    if (Ad_Watch_Callback) Ad_Watch_Callback();
    Hide_Offer();
}

void Not_Enough_Coins_Popup::Hide_Offer() { Owner().Set_Active(false); }
