#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/services/web/js_text.h"
#include "engine/services/web/web_services.h"

// clang-format off
// Lists the names of the "zorv." entries in Module.zorvNames and returns how many; -1 without storage.
EM_JS(int, zorv_storage_open, (), {
    var storage;
    try { storage = globalThis.localStorage; } catch (e) { return -1; }
    if (!storage) return -1;
    try {
        var names = [];
        for (var i = 0; i < storage.length; ++i) {
            var name = storage.key(i);
            if (name !== null && name.indexOf("zorv.") === 0) names.push(name);
        }
        Module.zorvNames = names;
        return names.length;
    } catch (e) { return -1; }
});

// One entry: leaves ["key", "stored text"] as JSON in Module.zorvText and returns 1; for an entry whose
// name or text is not valid Unicode (a lone surrogate, which no JSON reader takes) leaves its name, each
// lone surrogate shown as U+FFFD, and returns 0; returns 2 for an entry gone since it was listed.
EM_JS(int, zorv_storage_entry, (int index), {
    function shown(s) {
        var out = "", bad = false;
        for (var i = 0; i < s.length; ++i) {
            var c = s.charCodeAt(i);
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.length) {
                var d = s.charCodeAt(i + 1);
                if (d >= 0xDC00 && d <= 0xDFFF) { out += s[i] + s[i + 1]; ++i; continue; }
            }
            if (c >= 0xD800 && c <= 0xDFFF) { out += String.fromCharCode(0xFFFD); bad = true; }
            else out += s[i];
        }
        return { text: out, bad: bad };
    }
    var name = Module.zorvNames[index];
    var text = null;
    try { text = globalThis.localStorage.getItem(name); } catch (e) {}
    if (text === null) return 2;
    var key = shown(name);
    if (!key.bad && !shown(text).bad) {
        Module.zorvText = JSON.stringify([name.substring(5), text]);
        return 1;
    }
    Module.zorvText = key.text;
    return 0;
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

// The page says once, outside the game, that progress is not being kept (page.js).
EM_JS(void, zorv_storage_notice, (), {
    if (typeof globalThis.zorvStorageNotice === "function") globalThis.zorvStorageNotice();
});
// clang-format on

namespace engine {

Local_Storage_Prefs::Local_Storage_Prefs() {
    const int count = zorv_storage_open();
    available = count >= 0;
    if (!available) {
        Log_Warning("prefs: localStorage is not available; progress is kept in memory for this visit only");
        zorv_storage_notice();
        return;
    }
    // Entry by entry: one that cannot be read is named and skipped, and costs the others nothing.
    Prefs_Entries loaded;
    for (int i = 0; i < count; ++i) {
        const int read = zorv_storage_entry(i);
        if (read == 2) continue;
        const std::string text = web::Take_Js_Text();
        if (read == 0) {
            Log_Warning("prefs: localStorage entry \"" + text.substr(0, 80) +
                        "\" skipped: its name or text is not valid Unicode");
            continue;
        }
        const nlohmann::json entry = nlohmann::json::parse(text, nullptr, false);
        if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string() || !entry[1].is_string()) {
            Log_Warning("prefs: a localStorage entry skipped: it cannot be read");
            continue;
        }
        const std::string key = entry[0].get<std::string>();
        Prefs_Value value;
        if (Prefs_Value_From_Json(entry[1].get<std::string>(), key, "prefs: localStorage zorv." + key, value))
            loaded[key] = std::move(value);
    }
    Load_Entries(std::move(loaded));
}

bool Local_Storage_Prefs::Write(const Prefs_Entries& all, const std::set<std::string>& changed) {
    if (!available) return false;  // said once at start
    nlohmann::json changes = nlohmann::json::object();
    for (const auto& key : changed) {
        auto found = all.find(key);
        changes[key] =
            found == all.end() ? nlohmann::json(nullptr) : nlohmann::json(Prefs_Value_To_Json(found->second));
    }
    int result = zorv_storage_commit(changes.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    if (result == 1) {
        if (failing) Log_Info("prefs: saved to localStorage again");
        failing = false;
        return true;
    }
    if (!failing) zorv_storage_notice();
    if (!failing)
        Log_Warning(result == 0
                        ? "prefs: localStorage went away; values stay in memory"
                        : "prefs: localStorage refused the save (full?); the previous save is kept, values stay "
                          "in memory and are saved with the next change");
    failing = true;
    return false;
}

}  // namespace engine
