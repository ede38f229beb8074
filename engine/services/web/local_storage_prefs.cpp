/*
 * Mirrors the preferences to localStorage, passing data as JSON text in both directions. The
 * constructor dumps the stored entries once, converts them and hands them to Load_Entries; Write
 * then sends only the changed keys, with null for a removed one. Both report a missing or refusing
 * storage through their result, and the failing flag limits the log to one line per change of
 * state.
 */
#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/services/web/js_text.h"
#include "engine/services/web/web_services.h"

// clang-format off
// Leaves {"key": "stored text", ...} of every "zorv." entry in Module.zorvText; 0 without storage.
EM_JS(int, zorv_storage_dump, (), {
    var storage;
    try { storage = globalThis.localStorage; } catch (e) { return 0; }
    if (!storage) return 0;
    try {
        var entries = {};
        for (var i = 0; i < storage.length; ++i) {
            var name = storage.key(i);
            if (name !== null && name.indexOf("zorv.") === 0) entries[name.substring(5)] = storage.getItem(name);
        }
        Module.zorvText = JSON.stringify(entries);
        return 1;
    } catch (e) { return 0; }
});

// Applies {"key": "text" or null} to storage, all or nothing: 1 written, 0 no storage, -1 refused (full).
EM_JS(int, zorv_storage_commit, (const char* changes_json), {
    var changes = JSON.parse(UTF8ToString(changes_json));
    var storage;
    try { storage = globalThis.localStorage; } catch (e) { return 0; }
    if (!storage) return 0;
    var previous = {};
    try {
        for (var key in changes) {
            // Noted before the write, so the key whose setItem throws is restored along with the
            // earlier ones.
            previous[key] = storage.getItem("zorv." + key);
            if (changes[key] === null) storage.removeItem("zorv." + key);
            else storage.setItem("zorv." + key, changes[key]);
        }
        return 1;
    } catch (e) {
        // Removing first frees the room the old values need.
        for (var key in previous) { try { storage.removeItem("zorv." + key); } catch (e2) {} }
        for (var key in previous) {
            try { if (previous[key] !== null) storage.setItem("zorv." + key, previous[key]); } catch (e3) {}
        }
        return -1;
    }
});
// clang-format on

namespace engine {

Local_Storage_Prefs::Local_Storage_Prefs() {
    available = zorv_storage_dump() == 1;
    if (!available) {
        Log_Warning("prefs: localStorage is not available; progress is kept in memory for this visit only");
        return;
    }
    // The false turns exceptions off: malformed text gives a discarded value, which fails the
    // object test below.
    nlohmann::json stored = nlohmann::json::parse(web::Take_Js_Text(), nullptr, false);
    if (!stored.is_object()) return;
    Prefs_Entries loaded;
    for (auto item = stored.begin(); item != stored.end(); ++item) {
        if (!item.value().is_string()) continue;
        Prefs_Value value;
        // An entry that does not convert is left out; the others still load.
        if (Prefs_Value_From_Json(item.value().get<std::string>(), item.key(), "prefs: localStorage zorv." + item.key(),
                                  value))
            loaded[item.key()] = std::move(value);
    }
    Load_Entries(std::move(loaded));
}

bool Local_Storage_Prefs::Write(const Prefs_Entries& all, const std::set<std::string>& changed) {
    if (!available) return false;  // said once at start
    nlohmann::json changes = nlohmann::json::object();
    for (const auto& key : changed) {
        auto found = all.find(key);
        // A changed key that is missing from the full set was removed, and null makes the
        // JavaScript side remove it too.
        changes[key] =
            found == all.end() ? nlohmann::json(nullptr) : nlohmann::json(Prefs_Value_To_Json(found->second));
    }
    // With the replace handler, invalid UTF-8 in a value becomes a replacement character; the
    // default handler would throw.
    int result = zorv_storage_commit(changes.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    if (result == 1) {
        if (failing) Log_Info("prefs: saved to localStorage again");
        failing = false;
        return true;
    }
    // Warns at the first failure of a run; later ones stay quiet until a save succeeds and clears
    // the flag.
    if (!failing)
        Log_Warning(result == 0
                        ? "prefs: localStorage went away; values stay in memory"
                        : "prefs: localStorage refused the save (full?); the previous save is kept, values stay "
                          "in memory and are saved with the next change");
    failing = true;
    return false;
}

}  // namespace engine
