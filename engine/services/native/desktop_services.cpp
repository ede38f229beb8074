/*
 * Turns command-line arguments into the set of services a desktop run uses.
 * Parse_Desktop_Service_Options fills a Desktop_Service_Options, which Install_Desktop_Services
 * later reads to build one backend per service and hand its ownership to Services. That struct is
 * the only link between the two, so parsing has to come first for the arguments to have any
 * effect.
 */
#include "engine/services/native/desktop_services.h"

#include <memory>

#include "engine/services/native/file_analytics.h"
#include "engine/services/native/file_prefs.h"
#include "engine/services/native/file_remote_config.h"
#include "engine/services/services.h"

namespace engine {

bool Parse_Desktop_Service_Options(std::vector<std::string>& args, Desktop_Service_Options& options,
                                   std::string& error) {
    // Arguments not recognised here gather in `rest`, in order, and replace `args` only on
    // success. A failure leaves `args` as it was, though `options` may already hold values read
    // before the bad one.
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool takes_value =
            arg == "--prefs" || arg == "--remote-config" || arg == "--remote" || arg == "--analytics" || arg == "--ads";
        if (!takes_value) {
            if (arg == "--prefs-memory")
                options.Prefs_In_Memory = true;
            else
                rest.push_back(arg);
            continue;
        }
        // The next argument is the value whatever it looks like: `--prefs --ads` makes "--ads" the
        // path. An empty one is refused, since an empty path in the options selects the default.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = arg + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        if (arg == "--prefs") {
            options.Prefs_Path = value;
        } else if (arg == "--remote-config") {
            options.Remote_Config_Path = value;
        } else if (arg == "--analytics") {
            options.Analytics_Path = value;
        } else if (arg == "--remote") {
            std::string key;
            Remote_Value parsed;
            if (!Parse_Remote_Override(value, key, parsed)) {
                error = "--remote " + value + ": expected KEY=VALUE";
                return false;
            }
            // The last value wins for a repeated key: `--remote a=1 --remote a=2` leaves a at 2.
            options.Remote_Overrides[key] = parsed;
        } else {
            if (value != "none" && value != "success" && value != "fail" && value != "script" && value != "test") {
                error = "--ads " + value + ": expected none, success, fail, script or test";
                return false;
            }
            options.Ads = value;
        }
    }
    args = std::move(rest);
    return true;
}

void Install_Desktop_Services(const Desktop_Service_Options& options, const std::string& content_folder,
                              const std::string& version) {
    // File_Prefs_Store loads its file in its constructor, so the preferences are read during this
    // call.
    if (options.Prefs_In_Memory)
        Services::Set_Prefs(std::make_unique<Memory_Prefs_Store>());
    else
        Services::Set_Prefs(std::make_unique<File_Prefs_Store>(
            options.Prefs_Path.empty() ? File_Prefs_Store::Default_Path() : options.Prefs_Path));
    Services::Set_Analytics(std::make_unique<File_Analytics>(
        options.Analytics_Path.empty() ? File_Analytics::Default_Path() : options.Analytics_Path, version));
    auto remote = std::make_unique<File_Remote_Config>(options.Remote_Config_Path.empty()
                                                           ? File_Remote_Config::Default_Path(content_folder)
                                                           : options.Remote_Config_Path);
    // Has to precede the move below, which leaves `remote` null.
    remote->Set_Overrides(options.Remote_Overrides);
    Services::Set_Remote_Config(std::move(remote));
    Services::Set_Haptics(std::make_unique<Log_Haptics>());

    if (options.Ads == "none") {
        Services::Set_Ads(std::make_unique<No_Ads>());
    } else if (options.Ads == "test") {
        Services::Set_Ads(std::make_unique<Test_Ads>());
    } else {
        // "script" sets no mode and keeps the default of Scripted_Ads, as would any name that had
        // not passed the parser's check.
        auto ads = std::make_unique<Scripted_Ads>();
        if (options.Ads == "success") ads->Set_Mode(Scripted_Ads::Mode::Always_Success);
        if (options.Ads == "fail") ads->Set_Mode(Scripted_Ads::Mode::Always_Fail);
        Services::Set_Ads(std::move(ads));
    }
}

}  // namespace engine
