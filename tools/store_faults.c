// Preloaded into the game by the crash test: counts the file operations on the store (opening it or its
// temporary for writing, writing, syncing and closing such a file, renaming onto the store, syncing the
// store's folder) and acts on the Nth, as SQLite's I/O error tests do.
//   ZORV_FAULT_STORE  the store's path; operations on it and on files whose names begin with it count
//   ZORV_FAULT_AT     N: the operation to act on (none: only count)
//   ZORV_FAULT_MODE   kill: the process dies by SIGKILL just before it; eio or enospc: it fails so, once;
//                     powercut: the power goes just before it: what was not yet synced is lost (a file's
//                     data not synced since it was written, a rename not followed by a sync of its folder)
//                     and then the process dies by SIGKILL
//   ZORV_FAULT_LOG    a file that gets one line per operation ("3 rename"), and after each rename onto
//                     the store the store's new content on a line of its own ("= {...}")
//
// The power cut's disk: the store as the test wrote it is on disk. A file opened for writing with O_TRUNC
// holds nothing on disk until an fsync of it, then what it held at that fsync. A rename onto the store is
// on disk once the folder is synced, and brings the data its file had on disk then.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static const char* store;
static char folder[4096];
static long fault_at = -1, count;
static int fault_errno, kill_mode, power_cut, initialised;
static int watched[1024];  // fds opened on the store or its temporary
static int folder_fds[1024];  // fds opened on the store's folder
static char* watched_path[1024];
static FILE* log_file;

// What a power cut leaves: the text of a file on disk, NULL for nothing.
struct Text {
    char* bytes;
    size_t size;
};
static struct Text on_disk_store;          // what the store holds on disk
static char* synced_path;                  // the file (a temporary) whose data on disk is `synced`
static struct Text synced;
static struct Text renamed;                // the data a rename not yet synced would bring to the store
static int rename_pending;

static struct Text Read_Text(const char* path);

static void Init(void) {
    if (initialised) return;
    initialised = 1;
    store = getenv("ZORV_FAULT_STORE");
    if (store) on_disk_store = Read_Text(store);
    const char* at = getenv("ZORV_FAULT_AT");
    const char* mode = getenv("ZORV_FAULT_MODE");
    if (at) fault_at = atol(at);
    if (mode && strcmp(mode, "kill") == 0) kill_mode = 1;
    if (mode && strcmp(mode, "eio") == 0) fault_errno = EIO;
    if (mode && strcmp(mode, "enospc") == 0) fault_errno = ENOSPC;
    if (mode && strcmp(mode, "powercut") == 0) power_cut = 1;
    const char* log = getenv("ZORV_FAULT_LOG");
    if (log) log_file = fopen(log, "w");
    if (store) {
        snprintf(folder, sizeof folder, "%s", store);
        char* slash = strrchr(folder, '/');
        if (slash) *slash = 0;
        else strcpy(folder, ".");
    }
}

static struct Text Read_Text(const char* path) {
    struct Text text = {NULL, 0};
    FILE* in = fopen(path, "rb");
    if (!in) return text;
    size_t room = 4096;
    text.bytes = malloc(room);
    for (size_t got; (got = fread(text.bytes + text.size, 1, room - text.size, in)) > 0;) {
        text.size += got;
        if (text.size == room) text.bytes = realloc(text.bytes, room *= 2);
    }
    fclose(in);
    return text;
}

static void Drop_Text(struct Text* text) {
    free(text->bytes);
    text->bytes = NULL;
    text->size = 0;
}

static void Cut_Power(void) {
    const int fd = NEXT(open)(store, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        if (on_disk_store.size) NEXT(write)(fd, on_disk_store.bytes, on_disk_store.size);
        NEXT(close)(fd);
    }
    // A temporary's name was never synced into the folder: gone with the power.
    for (int i = 0; i < 1024; ++i)
        if (watched_path[i] && strcmp(watched_path[i], store) != 0) unlink(watched_path[i]);
    if (synced_path && strcmp(synced_path, store) != 0) unlink(synced_path);
    raise(SIGKILL);
}

static int Store_Path(const char* path) { return store && path && strncmp(path, store, strlen(store)) == 0; }

static void Copy_Store(void) {
    FILE* in = fopen(store, "r");
    if (!in) return;
    fputs("= ", log_file);
    for (int c; (c = fgetc(in)) != EOF;)
        if (c != '\n') fputc(c, log_file);
    fputc('\n', log_file);
    fclose(in);
}

// 1: the operation fails with errno set; 0: it goes ahead.
static int Operation(const char* what) {
    Init();
    ++count;
    if (log_file) {
        fprintf(log_file, "%ld %s\n", count, what);
        fflush(log_file);
    }
    if (count != fault_at) return 0;
    if (kill_mode) raise(SIGKILL);
    if (power_cut) Cut_Power();
    if (!fault_errno) return 0;
    errno = fault_errno;
    return 1;
}

static int Watch(int fd, const char* path, int flags) {
    if (fd < 0 || fd >= 1024) return fd;
    watched[fd] = 1;
    free(watched_path[fd]);
    watched_path[fd] = strdup(path);
    if (flags & O_TRUNC) {
        // A new file holds nothing on disk until it is synced.
        if (strcmp(path, store) == 0) Drop_Text(&on_disk_store);
        free(synced_path);
        synced_path = strdup(path);
        Drop_Text(&synced);
    }
    return fd;
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
    va_end(args);
    Init();
    const int writing = (flags & (O_WRONLY | O_RDWR)) != 0;
    if (writing && Store_Path(path)) {
        if (Operation("open")) return -1;
        return Watch(NEXT(open)(path, flags, mode), path, flags);
    }
    const int fd = NEXT(open)(path, flags, mode);
    if (fd >= 0 && fd < 1024) folder_fds[fd] = store && (flags & O_DIRECTORY) && strcmp(path, folder) == 0;
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
    va_end(args);
    return open(path, flags, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
    if (fd >= 0 && fd < 1024 && watched[fd] && Operation("write")) return -1;
    return NEXT(write)(fd, data, size);
}

int fsync(int fd) {
    if (fd >= 0 && fd < 1024 && folder_fds[fd]) {
        if (Operation("folder sync")) return -1;
        const int result = NEXT(fsync)(fd);
        if (result == 0 && rename_pending) {
            Drop_Text(&on_disk_store);
            on_disk_store = renamed;
            renamed.bytes = NULL;
            renamed.size = 0;
            rename_pending = 0;
        }
        return result;
    }
    if (fd >= 0 && fd < 1024 && watched[fd] && Operation("fsync")) return -1;
    const int result = NEXT(fsync)(fd);
    if (result == 0 && fd >= 0 && fd < 1024 && watched[fd] && watched_path[fd]) {
        free(synced_path);
        synced_path = strdup(watched_path[fd]);
        Drop_Text(&synced);
        synced = Read_Text(watched_path[fd]);
    }
    return result;
}

int close(int fd) {
    if (fd >= 0 && fd < 1024 && folder_fds[fd]) folder_fds[fd] = 0;
    if (fd >= 0 && fd < 1024 && watched[fd]) {
        watched[fd] = 0;
        free(watched_path[fd]);
        watched_path[fd] = NULL;
        const int failed = Operation("close");
        const int saved = errno;
        const int result = NEXT(close)(fd);
        if (failed) errno = saved;
        return failed ? -1 : result;
    }
    return NEXT(close)(fd);
}

int rename(const char* from, const char* to) {
    Init();
    if (!Store_Path(to)) return NEXT(rename)(from, to);
    if (Operation("rename")) return -1;
    const int result = NEXT(rename)(from, to);
    if (result == 0) {
        // On disk once the folder is synced, with what `from` then holds on disk.
        Drop_Text(&renamed);
        if (synced_path && strcmp(synced_path, from) == 0) {
            renamed = synced;
            synced.bytes = NULL;
            synced.size = 0;
            free(synced_path);
            synced_path = NULL;
        }
        rename_pending = 1;
    }
    if (result == 0 && log_file) {
        Copy_Store();
        fflush(log_file);
    }
    return result;
}
