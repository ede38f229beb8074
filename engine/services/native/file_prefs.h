#pragma once
#include <functional>
#include <string>

#include "engine/services/prefs.h"

namespace engine {

// Preferences in one readable JSON file (desktop, headless). A commit writes a temporary file in the
// same folder, flushes it, renames it over the old one and flushes the folder, so a crash at any moment
// leaves the old file or the new one, whole. A commit never writes a file larger than one that is read:
// past Max_File_Size it leaves out undeclared keys, the largest first, with a warning; if the declared
// keys alone pass it, the commit fails and the old file stays.
class File_Prefs_Store : public Prefs_Store {
public:
    // Loads `path` at once. A file that is not a JSON object, or larger than Max_File_Size, is moved aside
    // to `<path>.corrupt-<UTC timestamp>` with a warning, and the store starts empty. A path that is a
    // symbolic link is read and written through to the file it names; a commit keeps the file's mode.
    explicit File_Prefs_Store(std::string path);

    // A save is a few kilobytes; a file far beyond that is damage and is not read into memory. The
    // limit of what is read and of what is written.
    static constexpr long long Max_File_Size = 1 << 20;

    static std::string Default_Path();  // <user data folder>/prefs.json

    const std::string& Path() const { return path; }
    const std::string& Set_Aside_Path() const { return set_aside_path; }  // "" unless a file was moved aside
    // False when the file exists but could neither be read nor moved aside: it is left untouched and
    // the game runs from memory.
    bool Can_Write() const { return can_write; }

    // Called after the temporary file is written and flushed, before the rename. Returning false stops
    // the commit there, as a crash would, leaving the temporary file behind.
    void Set_Before_Rename_Hook(std::function<bool()> hook) { before_rename = std::move(hook); }

protected:
    bool Write(const Prefs_Entries& all, const std::set<std::string>& changed) override;

private:
    void Load();
    bool Fit_Within_Limit(const Prefs_Entries& all, std::string& text);
    void Set_Aside(const std::string& reason);
    bool Fail(const std::string& what);

    std::string path;
    std::string file;  // `path` with its symbolic links followed: the file read, replaced and set aside
    std::string set_aside_path;
    bool can_write = true;
    bool failing = false;
    std::set<std::string> left_out;  // undeclared keys a commit left out of the file, told once
    std::function<bool()> before_rename;
};

}  // namespace engine
