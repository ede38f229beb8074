/*
 * Carries an ad request from a Show call to its status callback. The Show calls tell the observer
 * first, then hand over to the subclass, which keeps the request, opens a panel for it or queues
 * an answer for a later Update. Scripted_Ads can hold requests until a script answers them, while
 * Test_Ads runs one panel at a time, timed by the real time its last Update stored. Either way the
 * request ends in Answer, which tells the observer before it runs the callback.
 */
#include "engine/services/ads.h"

#include <cmath>

namespace engine {

const char* Ad_Kind_Name(Ad_Kind kind) {
    switch (kind) {
        case Ad_Kind::Banner: return "banner";
        case Ad_Kind::Interstitial: return "interstitial";
        case Ad_Kind::Rewarded: return "rewarded";
    }
    return "?";
}

void Ad_Service::Show_Banner() {
    if (observer.On_Call) observer.On_Call(Ad_Kind::Banner);
    On_Banner();
}

void Ad_Service::Show_Interstitial(Ad_Status_Callback status_callback, const std::string& arg_text, int arg_int) {
    if (observer.On_Call) observer.On_Call(Ad_Kind::Interstitial);
    On_Request({Ad_Kind::Interstitial, std::move(status_callback), arg_text, arg_int});
}

void Ad_Service::Show_Rewarded_Video(Ad_Status_Callback status_callback, const std::string& arg_text, int arg_int) {
    if (observer.On_Call) observer.On_Call(Ad_Kind::Rewarded);
    On_Request({Ad_Kind::Rewarded, std::move(status_callback), arg_text, arg_int});
}

void Ad_Service::Update(const Service_Time&) {
    // Only what was queued before this frame; an answer may lead to a new request, answered next frame.
    auto due = std::move(next_frame);
    // A moved-from deque is only promised to be valid, not empty, so it is cleared before
    // callbacks can append to it.
    next_frame.clear();
    for (auto& [request, status] : due) Answer(request, status);
}

void Ad_Service::Answer(const Request& request, const std::string& status) {
    if (observer.On_Status) observer.On_Status(request.Kind, status);
    if (request.Callback) request.Callback(status, request.Arg_Text, request.Arg_Int);
}

void Ad_Service::Answer_Next_Frame(Request request, const std::string& status) {
    next_frame.emplace_back(std::move(request), status);
}

void Scripted_Ads::On_Request(Request request) {
    switch (mode) {
        case Mode::Wait_For_Script: pending.push_back(std::move(request)); break;
        case Mode::Always_Success: Answer_Next_Frame(std::move(request), Ad_Success); break;
        case Mode::Always_Fail: Answer_Next_Frame(std::move(request), Ad_Fail); break;
    }
}

bool Scripted_Ads::Answer_Oldest(const std::string& status) {
    if (pending.empty()) return false;
    // The request leaves the queue before its callback runs, so a callback that asks for another
    // ad finds this one no longer pending.
    Request request = std::move(pending.front());
    pending.pop_front();
    Answer(request, status);
    return true;
}

std::optional<Drawn_Ads> Scripted_Ads::Drawn() const {
    if (!drawn) return std::nullopt;
    Drawn_Ads shown;
    shown.Banner = banner_requests > 0;
    if (pending.empty()) return shown;
    shown.Panel = pending.front().Kind;
    // No time is tracked here, so the countdown stays at its starting value, 5, until the request
    // is answered.
    if (shown.Panel == Ad_Kind::Rewarded) shown.Countdown_Seconds = static_cast<int>(Test_Ads::Reward_Seconds);
    shown.Close_Button = true;
    return shown;
}

std::optional<Drawn_Ads> Test_Ads::Drawn() const {
    Drawn_Ads shown;
    shown.Banner = banner_visible;
    if (panel != Panel::None) shown.Panel = panel == Panel::Rewarded ? Ad_Kind::Rewarded : Ad_Kind::Interstitial;
    shown.Countdown_Seconds = Countdown_Seconds();
    shown.Close_Button = Button_Visible(Close_Button);
    shown.Claim_Button = Button_Visible(Claim_Button);
    shown.Pressable = true;
    return shown;
}

void Test_Ads::On_Request(Request request) {
    if (panel != Panel::None) {
        // One panel at a time, as a network has one ad ready at a time.
        Answer_Next_Frame(std::move(request), Ad_Fail);
        return;
    }
    panel = request.Kind == Ad_Kind::Rewarded ? Panel::Rewarded : Panel::Interstitial;
    current = std::move(request);
    shown_at = now;
}

void Test_Ads::Update(const Service_Time& time) {
    // The clock moves before the queued answers run, so a panel opened from one of their callbacks
    // starts at this frame's time, not the previous one's.
    now = time.Real_Time;
    Ad_Service::Update(time);
}

bool Test_Ads::Reward_Earned() const { return panel == Panel::Rewarded && now - shown_at >= Reward_Seconds; }

int Test_Ads::Countdown_Seconds() const {
    if (panel != Panel::Rewarded || Reward_Earned()) return 0;
    // Rounds up so that a part of a second still counts: 3.2 seconds in, 1.8 are left and 2 is
    // shown.
    return static_cast<int>(std::ceil(Reward_Seconds - (now - shown_at)));
}

bool Test_Ads::Button_Visible(const std::string& button_name) const {
    if (button_name == Close_Button) return panel != Panel::None;
    if (button_name == Claim_Button) return Reward_Earned();
    return false;
}

bool Test_Ads::Press(const std::string& button_name) {
    if (!Button_Visible(button_name)) return false;
    // An interstitial succeeds whenever it is closed. A rewarded panel depends on the time, not on
    // the button: closed after 4.9 seconds it fails, after 5 it succeeds.
    bool pays = panel == Panel::Interstitial || Reward_Earned();
    Close_Panel(pays ? Ad_Success : Ad_Fail);
    return true;
}

void Test_Ads::Close_Panel(const std::string& status) {
    // Answer reads the request by reference while the callback may open a new panel and overwrite
    // `current`, so the closed one lives in a local.
    Request closed = std::move(current);
    current = {};
    panel = Panel::None;
    // The panel is down before the callback runs, so the callback may ask for the next ad.
    Answer(closed, status);
}

}  // namespace engine
