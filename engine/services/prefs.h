#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>

namespace engine {

// A stored value: a 32-bit integer or a string. The store is typed: reading a key with the other type
// gives the default.
using Prefs_Value = std::variant<int, std::string>;
using Prefs_Entries = std::map<std::string, Prefs_Value>;

// What the trace records: each set and delete as it happens, each commit with its outcome.
struct Prefs_Observer {
    std::function<void(const std::string& key, const Prefs_Value& value)> On_Set;
    std::function<void(const std::string& key)> On_Delete;
    std::function<void(bool written)> On_Commit;
};

// The persistent key-value store. Values live in memory; changes reach the backend only through
// Commit_If_Dirty, which the host calls once at the end of every frame, so all the keys one save writes
// in a frame land together. A failed commit keeps every value in memory and is tried again on the next one.
class Prefs_Store {
public:
    virtual ~Prefs_Store() = default;

    int Get_Int(const std::string& key, int default_value = 0) const;
    std::string Get_String(const std::string& key, const std::string& default_value = "") const;
    bool Has_Key(const std::string& key) const;

    void Set_Int(const std::string& key, int value);
    void Set_String(const std::string& key, const std::string& value);
    void Delete_Key(const std::string& key);
    void Delete_All();

    bool Is_Dirty() const { return dirty; }
    void Commit_If_Dirty();
    // Also retries changes whose commit failed; for the host at exit or when the page is hidden.
    void Commit_Unsaved();
    bool Has_Unsaved_Changes() const { return !unsaved_keys.empty(); }

    const Prefs_Entries& Entries() const { return entries; }
    void Set_Observer(Prefs_Observer observer) { this->observer = std::move(observer); }

    // A key the game reads and writes. A backend that cannot hold everything leaves out the other keys
    // first, and never writes part of a declared one.
    void Declare_Key(const std::string& key) { declared.insert(key); }
    bool Is_Declared(const std::string& key) const { return declared.count(key) != 0; }

protected:
    // Backends persist here. `changed` names every key set or deleted since the last successful write
    // (absent from `all` when deleted). Returns false when nothing was written; the backend logs why.
    virtual bool Write(const Prefs_Entries& all, const std::set<std::string>& changed) = 0;
    // For backends filling the store from what they loaded; neither dirties the store nor notifies.
    void Load_Entries(Prefs_Entries loaded) { entries = std::move(loaded); }

private:
    void Touch(const std::string& key);
    void Commit();

    Prefs_Entries entries;
    std::set<std::string> unsaved_keys;
    std::set<std::string> declared;
    bool dirty = false;
    Prefs_Observer observer;
};

// Tests and the fallback when nothing is installed: every commit succeeds and nothing outlives the run.
class Memory_Prefs_Store : public Prefs_Store {
public:
    int Commit_Count() const { return commits; }
    void Set_Fail_Writes(bool fail) { fail_writes = fail; }  // to test what callers see of a failed write

protected:
    bool Write(const Prefs_Entries& all, const std::set<std::string>& changed) override;

private:
    int commits = 0;
    bool fail_writes = false;
};

// The readable JSON form shared by the file and the browser backends: integers as numbers, strings as
// strings. `where` names the source in warnings.
std::string Prefs_To_Json(const Prefs_Entries& entries);
enum class Prefs_Parse_Result { Ok, Not_Json, Not_An_Object };
// Fills `out` with the valid entries; entries of other types are skipped with a warning naming the key.
Prefs_Parse_Result Prefs_From_Json(const std::string& text, const std::string& where, Prefs_Entries& out);
// One value in its JSON form ("12", "\"text\""); false (with a warning naming the key) for other types.
std::string Prefs_Value_To_Json(const Prefs_Value& value);
bool Prefs_Value_From_Json(const std::string& text, const std::string& key, const std::string& where, Prefs_Value& out);

}  // namespace engine
