#include "engine/services/native/file_prefs.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/native/data_folder.h"

namespace engine {
namespace {

std::string Folder_Of(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Reads to the end, or stops once `out` holds more than `limit` bytes.
bool Read_All(int fd, std::string& out, size_t limit) {
    char buffer[65536];
    while (out.size() <= limit) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        out.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

// The file a path names once its symbolic links are followed (also when the last one names a file that
// does not exist yet): replacing the link itself would cut it from the file the player pointed it at.
std::string Follow_Links(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        char target[4096];
        const ssize_t size = readlink(path.c_str(), target, sizeof target - 1);
        if (size <= 0) return path;
        target[size] = 0;
        path = target[0] == '/' ? std::string(target) : Folder_Of(path) + "/" + target;
    }
    return path;  // a loop of links: opening it fails and says so
}

bool Write_All(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

std::string Utc_Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

std::string Temporary_Path(const std::string& path) { return path + ".tmp-" + std::to_string(getpid()); }

// Temporary files left by a game that crashed mid-commit; those of a running game are its own business.
void Remove_Stale_Temporaries(const std::string& path) {
    std::string folder = Folder_Of(path);
    std::string prefix = path.substr(path.find_last_of('/') + 1) + ".tmp-";
    DIR* listing = opendir(folder.c_str());
    if (!listing) return;
    while (dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = name.substr(prefix.size());
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        pid_t owner = static_cast<pid_t>(std::stol(digits));
        if (kill(owner, 0) != 0 && errno == ESRCH) unlink((folder + "/" + name).c_str());
    }
    closedir(listing);
}

}  // namespace

File_Prefs_Store::File_Prefs_Store(std::string path) : path(std::move(path)), file(Follow_Links(this->path)) { Load(); }

std::string File_Prefs_Store::Default_Path() { return User_Data_Folder() + "/prefs.json"; }

void File_Prefs_Store::Load() {
    Remove_Stale_Temporaries(file);
    struct stat info;
    if (stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT) return;  // first start
        can_write = false;
        Log_Warning("prefs: cannot look at " + path + ": " + std::strerror(errno) +
                    "; playing from memory, the file is left untouched");
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        // Never rename over a device or a folder.
        can_write = false;
        Log_Warning("prefs: " + path + " is not a regular file; playing from memory, it is left untouched");
        return;
    }
    if (info.st_size > Max_File_Size) {
        Set_Aside("it holds " + std::to_string(info.st_size) + " bytes, more than a save can");
        return;
    }
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text;
    bool read_ok = fd >= 0 && Read_All(fd, text, static_cast<size_t>(Max_File_Size));
    int read_errno = errno;
    if (fd >= 0) close(fd);
    if (!read_ok) {
        can_write = false;
        Log_Warning("prefs: cannot read " + path + ": " + std::strerror(read_errno) +
                    "; playing from memory, the file is left untouched");
        return;
    }
    if (text.empty()) {
        Set_Aside("it is empty");
        return;
    }
    if (text.size() > static_cast<size_t>(Max_File_Size)) {  // it grew while being read
        Set_Aside("it holds more bytes than a save can");
        return;
    }
    Prefs_Entries loaded;
    switch (Prefs_From_Json(text, "prefs: " + path, loaded)) {
        case Prefs_Parse_Result::Ok: Load_Entries(std::move(loaded)); return;
        case Prefs_Parse_Result::Not_Json: Set_Aside("it is not valid JSON"); return;
        case Prefs_Parse_Result::Not_An_Object: Set_Aside("it is JSON but not an object"); return;
    }
}

void File_Prefs_Store::Set_Aside(const std::string& reason) {
    std::string base = file + ".corrupt-" + Utc_Stamp();
    std::string target = base;
    for (int n = 2; Exists(target); ++n) target = base + "-" + std::to_string(n);
    if (rename(file.c_str(), target.c_str()) != 0) {
        can_write = false;
        Log_Warning("prefs: " + path + " cannot be used (" + reason + ") and could not be moved aside: " +
                    std::strerror(errno) + "; playing from an empty store, the file is left untouched");
        return;
    }
    set_aside_path = target;
    Log_Warning("prefs: " + path + " cannot be used (" + reason + "); moved to " + target +
                "; starting from an empty store");
}

bool File_Prefs_Store::Fail(const std::string& what) {
    if (!failing)
        Log_Warning("prefs: cannot save " + path + ": " + what +
                    "; the old file is kept, values stay in memory and are saved with the next change");
    failing = true;
    return false;
}

// Leaves undeclared keys out of `text`, the largest first, until it is no larger than a file that is read.
bool File_Prefs_Store::Fit_Within_Limit(const Prefs_Entries& all, std::string& text) {
    const size_t limit = static_cast<size_t>(Max_File_Size);
    std::vector<std::pair<size_t, std::string>> others;
    for (const auto& [key, value] : all)
        if (!Is_Declared(key)) others.emplace_back(key.size() + Prefs_Value_To_Json(value).size(), key);
    std::sort(others.begin(), others.end(), std::greater<>());
    // Each entry is counted without its quotes and separators, so what stays is never more than `left`.
    size_t left = text.size();
    Prefs_Entries kept = all;
    std::vector<std::string> dropped;
    for (const auto& [size, key] : others) {
        if (left <= limit) break;
        kept.erase(key);
        dropped.push_back(key);
        left -= std::min(left, size);
    }
    const std::string fitted = Prefs_To_Json(kept);
    if (fitted.size() > limit)
        return Fail("the game's own keys alone take " + std::to_string(fitted.size()) + " bytes, more than the " +
                    std::to_string(limit) + " a store file may hold");
    bool told = true;
    for (const auto& key : dropped) told = told && left_out.count(key);
    if (!told) {
        std::string names;
        for (size_t i = 0; i < dropped.size() && i < 5; ++i) names += (i ? ", \"" : "\"") + dropped[i] + "\"";
        if (dropped.size() > 5) names += " and " + std::to_string(dropped.size() - 5) + " more";
        Log_Warning("prefs: " + path + ": a save of " + std::to_string(text.size()) + " bytes would pass the " +
                    std::to_string(limit) +
                    " bytes a store file may hold; keys the game does not read are left out: " + names);
        left_out.insert(dropped.begin(), dropped.end());
    }
    text = fitted;
    return true;
}

bool File_Prefs_Store::Write(const Prefs_Entries& all, const std::set<std::string>&) {
    if (!can_write) return Fail("the existing file could not be read or moved aside");
    std::string text = Prefs_To_Json(all);
    if (text.size() > static_cast<size_t>(Max_File_Size) && !Fit_Within_Limit(all, text)) return false;
    std::string folder = Folder_Of(file);
    std::string error;
    if (!Make_Folders(folder, error)) return Fail("cannot create " + folder + ": " + error);

    // Named after this process, so two games sharing a file never write into each other's temporary.
    std::string temporary = Temporary_Path(file);
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail("cannot create " + temporary + ": " + std::strerror(errno));
    // The replacement keeps the permissions the player gave the file (a private 0600 stays private).
    struct stat old_file;
    bool ok = stat(file.c_str(), &old_file) != 0 || fchmod(fd, old_file.st_mode & 07777) == 0;
    ok = ok && Write_All(fd, text) && fsync(fd) == 0;
    int write_errno = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        write_errno = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        return Fail("writing " + temporary + ": " + std::strerror(write_errno));
    }
    if (before_rename && !before_rename()) return false;
    if (rename(temporary.c_str(), file.c_str()) != 0) {
        int rename_errno = errno;
        unlink(temporary.c_str());
        return Fail("renaming " + temporary + ": " + std::strerror(rename_errno));
    }
    // Makes the rename itself durable; the new file is already whole, so a failure here is not an error.
    int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        fsync(folder_fd);
        close(folder_fd);
    }
    if (failing) Log_Info("prefs: saved " + path + " again");
    failing = false;
    return true;
}

}  // namespace engine
