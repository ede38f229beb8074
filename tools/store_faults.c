// Preloaded into the game by the crash test: counts the file operations on the store (opening it or its
// temporary for writing, writing, syncing and closing such a file, renaming onto the store) and acts on
// the Nth, as SQLite's I/O error tests do.
//   ZORV_FAULT_STORE  the store's path; operations on it and on files whose names begin with it count
//   ZORV_FAULT_AT     N: the operation to act on (none: only count)
//   ZORV_FAULT_MODE   kill: the process dies by SIGKILL just before it; eio or enospc: it fails so, once
//   ZORV_FAULT_LOG    a file that gets one line per operation ("3 rename"), and after each rename onto
//                     the store the store's new content on a line of its own ("= {...}")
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

static const char* store;
static long fault_at = -1, count;
static int fault_errno, kill_mode, initialised;
static int watched[1024];  // fds opened on the store or its temporary
static FILE* log_file;

static void Init(void) {
    if (initialised) return;
    initialised = 1;
    store = getenv("ZORV_FAULT_STORE");
    const char* at = getenv("ZORV_FAULT_AT");
    const char* mode = getenv("ZORV_FAULT_MODE");
    if (at) fault_at = atol(at);
    if (mode && strcmp(mode, "kill") == 0) kill_mode = 1;
    if (mode && strcmp(mode, "eio") == 0) fault_errno = EIO;
    if (mode && strcmp(mode, "enospc") == 0) fault_errno = ENOSPC;
    const char* log = getenv("ZORV_FAULT_LOG");
    if (log) log_file = fopen(log, "w");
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
    if (!fault_errno) return 0;
    errno = fault_errno;
    return 1;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static int Watch(int fd) {
    if (fd >= 0 && fd < 1024) watched[fd] = 1;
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
        return Watch(NEXT(open)(path, flags, mode));
    }
    return NEXT(open)(path, flags, mode);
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
    if (fd >= 0 && fd < 1024 && watched[fd] && Operation("fsync")) return -1;
    return NEXT(fsync)(fd);
}

int close(int fd) {
    if (fd >= 0 && fd < 1024 && watched[fd]) {
        watched[fd] = 0;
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
    if (result == 0 && log_file) {
        Copy_Store();
        fflush(log_file);
    }
    return result;
}
