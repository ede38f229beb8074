#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "engine/services/service_time.h"

namespace engine {

enum class Ad_Kind { Banner, Interstitial, Rewarded };
const char* Ad_Kind_Name(Ad_Kind kind);  // "banner", "interstitial", "rewarded"

// What portals ask a game to tell them; none of them shows an ad.
enum class Ad_Lifecycle { Loading_Finished, Gameplay_Started, Gameplay_Stopped };

// The status texts the ad service answers with. A rewarded video pays out only on exactly "success".
inline constexpr const char* Ad_Success = "success";
inline constexpr const char* Ad_Fail = "fail";

// Called once per interstitial or rewarded request, on the game thread, with the request's argument
// text and integer handed back unchanged.
using Ad_Status_Callback = std::function<void(const std::string& status, const std::string& arg_text, int arg_int)>;

struct Ad_Observer {
    std::function<void(Ad_Kind kind)> On_Call;
    std::function<void(Ad_Kind kind, const std::string& status)> On_Status;
};

// What the game draws of a service's ads in the test ads' look (the banner strip, a panel over the game with
// its countdown and buttons), for services that show nothing of their own.
struct Drawn_Ads {
    bool Banner = false;
    std::optional<Ad_Kind> Panel;  // the interstitial or rewarded video up, if any
    int Countdown_Seconds = 0;     // of a rewarded video, 0 once the reward is earned
    bool Close_Button = false, Claim_Button = false;
    bool Pressable = false;  // the panel takes the touches and its buttons answer; otherwise only drawn
};

// The ad service. An answer never comes inside the Show call that asked for it.
class Ad_Service {
public:
    virtual ~Ad_Service() = default;

    void Show_Banner();
    void Show_Interstitial(Ad_Status_Callback status_callback, const std::string& arg_text = "", int arg_int = 0);
    void Show_Rewarded_Video(Ad_Status_Callback status_callback, const std::string& arg_text = "", int arg_int = 0);

    // The host tells the service where the game is (loading over, play on or off); nothing is shown.
    void Lifecycle(Ad_Lifecycle moment) { On_Lifecycle(moment); }
    // True while an interstitial or a rewarded video covers the game: the host stops game time and sound.
    virtual bool Ad_Showing() const { return false; }
    // What the game should draw of the ads now; nothing for a service that draws its own (or none).
    virtual std::optional<Drawn_Ads> Drawn() const { return std::nullopt; }

    // Once per frame, from the host.
    virtual void Update(const Service_Time& now);

    void Set_Observer(Ad_Observer observer) { this->observer = std::move(observer); }

protected:
    struct Request {
        Ad_Kind Kind;
        Ad_Status_Callback Callback;
        std::string Arg_Text;
        int Arg_Int;
    };
    virtual void On_Banner() {}
    virtual void On_Request(Request request) = 0;
    virtual void On_Lifecycle(Ad_Lifecycle moment) {}

    // Runs the request's status callback now (and tells the observer).
    void Answer(const Request& request, const std::string& status);
    // Answers on the next Update: for requests that cannot be served.
    void Answer_Next_Frame(Request request, const std::string& status);

private:
    Ad_Observer observer;
    std::deque<std::pair<Request, std::string>> next_frame;
};

// No ad network: the banner shows nothing and every request fails on the next frame.
class No_Ads : public Ad_Service {
protected:
    void On_Request(Request request) override { Answer_Next_Frame(std::move(request), Ad_Fail); }
};

// For scenarios and tests. Requests wait until the script answers the oldest, or, in the automatic
// modes, are answered "success" or "fail" on the next frame.
class Scripted_Ads : public Ad_Service {
public:
    enum class Mode { Wait_For_Script, Always_Success, Always_Fail };
    void Set_Mode(Mode mode) { this->mode = mode; }

    int Pending_Count() const { return static_cast<int>(pending.size()); }
    std::optional<Ad_Kind> Oldest_Pending_Kind() const {
        if (pending.empty()) return std::nullopt;
        return pending.front().Kind;
    }
    // Runs the oldest pending request's callback with `status`; false when nothing is pending.
    bool Answer_Oldest(const std::string& status);
    int Banner_Requests() const { return banner_requests; }
    // Drawn, the ads are seen as a player would see the test ads: the banner once shown, and a panel while
    // the script holds a request (its countdown where it starts), pressing nothing (the script answers).
    void Set_Drawn(bool drawn) { this->drawn = drawn; }
    std::optional<Drawn_Ads> Drawn() const override;

protected:
    void On_Banner() override { ++banner_requests; }
    void On_Request(Request request) override;

private:
    Mode mode = Mode::Wait_For_Script;
    std::deque<Request> pending;
    int banner_requests = 0;
    bool drawn = false;
};

// Ads drawn by the game itself, for builds without an ad network: a banner strip, an interstitial panel
// closed by Ad_Close_Button, and a rewarded panel that counts down Reward_Seconds of real time before
// Ad_Claim_Button appears. Closing before the countdown ends gives "fail"; claiming, or closing after
// the countdown, gives "success". This class is the panel's logic; the UI draws what it reports.
class Test_Ads : public Ad_Service {
public:
    static constexpr double Reward_Seconds = 5;
    static constexpr const char* Close_Button = "Ad_Close_Button";
    static constexpr const char* Claim_Button = "Ad_Claim_Button";

    enum class Panel { None, Interstitial, Rewarded };
    Panel Current_Panel() const { return panel; }
    bool Banner_Visible() const { return banner_visible; }
    bool Ad_Showing() const override { return panel != Panel::None; }  // a panel takes every touch while up
    std::optional<Drawn_Ads> Drawn() const override;

    // Whole seconds left on the rewarded countdown, as shown (5, 4, ... 1), 0 once the reward is earned.
    int Countdown_Seconds() const;
    bool Reward_Earned() const;
    bool Button_Visible(const std::string& button_name) const;
    // A press on one of the panel's buttons; false when that button is not showing.
    bool Press(const std::string& button_name);

    void Update(const Service_Time& now) override;

protected:
    void On_Banner() override { banner_visible = true; }
    void On_Request(Request request) override;

private:
    void Close_Panel(const std::string& status);

    Panel panel = Panel::None;
    Request current{};
    bool banner_visible = false;
    double now = 0;       // real time of the last Update
    double shown_at = 0;  // real time the current panel went up
};

}  // namespace engine
