#pragma once
#include <memory>
#include <type_traits>

#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/haptics.h"
#include "engine/services/prefs.h"
#include "engine/services/remote_config.h"
#include "engine/services/service_time.h"

namespace engine {

// Where the host installs the outside services and the game finds them: they belong to the current
// engine (install them once it exists) and go with it. Until something is installed each getter hands
// out a harmless stand-in: a memory store, no ads, recorded analytics and haptics, and a remote
// configuration that completes with the defaults on the next frame.
class Services {
public:
    static Prefs_Store& Prefs();
    static Ad_Service& Ads();
    static Analytics_Service& Analytics();
    static Remote_Config_Service& Remote_Config();
    static Haptics_Service& Haptics();

    // Each returns the installed backend, so a test can keep it: auto& ads = Services::Set_Ads(...).
    // Installing null puts the stand-in back. A replaced backend's pending answers are dropped.
    static Prefs_Store& Set_Prefs(std::unique_ptr<Prefs_Store> prefs);
    static Ad_Service& Set_Ads(std::unique_ptr<Ad_Service> ads);
    static Analytics_Service& Set_Analytics(std::unique_ptr<Analytics_Service> analytics);
    static Remote_Config_Service& Set_Remote_Config(std::unique_ptr<Remote_Config_Service> remote_config);
    static Haptics_Service& Set_Haptics(std::unique_ptr<Haptics_Service> haptics);

    // The host, once per frame: Update at the start (after input, before the game's updates) delivers ad
    // statuses and remote completions; Commit_If_Dirty at the end writes the preferences changed in the
    // frame. At exit, Prefs().Commit_Unsaved().
    // Installs a backend and hands it back with its own type:
    //   auto& ads = Services::Install(std::make_unique<Scripted_Ads>());
    template <class Backend>
    static Backend& Install(std::unique_ptr<Backend> backend);

    static void Update(const Service_Time& now);
    static void Commit_If_Dirty() { Prefs().Commit_If_Dirty(); }
};

template <class Backend>
Backend& Services::Install(std::unique_ptr<Backend> backend) {
    Backend& installed = *backend;
    if constexpr (std::is_base_of_v<Prefs_Store, Backend>)
        Set_Prefs(std::move(backend));
    else if constexpr (std::is_base_of_v<Ad_Service, Backend>)
        Set_Ads(std::move(backend));
    else if constexpr (std::is_base_of_v<Analytics_Service, Backend>)
        Set_Analytics(std::move(backend));
    else if constexpr (std::is_base_of_v<Remote_Config_Service, Backend>)
        Set_Remote_Config(std::move(backend));
    else
        Set_Haptics(std::move(backend));
    return installed;
}

}  // namespace engine
