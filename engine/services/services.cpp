#include "engine/services/services.h"

#include "engine/core/engine.h"

namespace engine {
namespace {
// The services installed for one engine, gone with it.
struct Installed {
    explicit Installed(Engine&) {}

    std::unique_ptr<Prefs_Store> prefs;
    std::unique_ptr<Ad_Service> ads;
    std::unique_ptr<Analytics_Service> analytics;
    std::unique_ptr<Remote_Config_Service> remote_config;
    std::unique_ptr<Haptics_Service> haptics;
};

Installed& Get() { return Engine::Current().Module<Installed>(); }

template <class Interface, class Stand_In>
Interface& Or_Stand_In(std::unique_ptr<Interface>& slot) {
    if (!slot) slot = std::make_unique<Stand_In>();
    return *slot;
}
}  // namespace

Prefs_Store& Services::Prefs() { return Or_Stand_In<Prefs_Store, Memory_Prefs_Store>(Get().prefs); }
Ad_Service& Services::Ads() { return Or_Stand_In<Ad_Service, No_Ads>(Get().ads); }
Analytics_Service& Services::Analytics() { return Or_Stand_In<Analytics_Service, Recorded_Analytics>(Get().analytics); }
Remote_Config_Service& Services::Remote_Config() {
    return Or_Stand_In<Remote_Config_Service, Scripted_Remote_Config>(Get().remote_config);
}
Haptics_Service& Services::Haptics() { return Or_Stand_In<Haptics_Service, Recorded_Haptics>(Get().haptics); }

Prefs_Store& Services::Set_Prefs(std::unique_ptr<Prefs_Store> prefs) {
    // The assignment destroys the store held before, so a reference taken earlier must not be used
    // after this call.
    Get().prefs = std::move(prefs);
    return Prefs();
}
Ad_Service& Services::Set_Ads(std::unique_ptr<Ad_Service> ads) {
    Get().ads = std::move(ads);
    return Ads();
}
Analytics_Service& Services::Set_Analytics(std::unique_ptr<Analytics_Service> analytics) {
    Get().analytics = std::move(analytics);
    return Analytics();
}
Remote_Config_Service& Services::Set_Remote_Config(std::unique_ptr<Remote_Config_Service> remote_config) {
    Get().remote_config = std::move(remote_config);
    return Remote_Config();
}
Haptics_Service& Services::Set_Haptics(std::unique_ptr<Haptics_Service> haptics) {
    Get().haptics = std::move(haptics);
    return Haptics();
}

void Services::Update(const Service_Time& now) {
    Ads().Update(now);
    // Lines held for the remote values leave with the values they were sent under.
    Analytics().Update();
    Remote_Config().Update(now);
}

}  // namespace engine
