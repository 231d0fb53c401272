/* A preload library that makes one system call of a chosen save fail, as a
 * full disk, a failing disk or a denied access would:
 *
 *   LOTIX_FAULT=OP:N:ERR:FRAGMENT LD_PRELOAD=libfault_inject.so program
 *
 * OP is open, write, fsync or rename; the N-th such call (from 1) on a file
 * whose path contains FRAGMENT fails once with ERR (ENOSPC, EIO or EACCES),
 * and every later call goes through. open counts only opens for writing;
 * write counts write() and fwrite() on a descriptor opened on a matching
 * path (stdio reaches the system through glibc's own calls, which a
 * preloaded write() never sees, so fwrite() is caught where it enters).
 * When the fault fires, "FAULT FIRED OP N PATH" goes to standard output, in
 * line with what the program writes there itself.
 *
 * ERR may also be KILL: a power cut at that call. A write then puts only the
 * first half of its bytes on the file before the process ends with SIGKILL;
 * the other calls end it before they happen.
 *
 * With LOTIX_FAULT_ARMED=0 the rule sleeps until the program under test
 * calls lotix_fault_arm() (found with dlsym), so that it counts the calls of
 * one chosen action only. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kMaxFds = 4096 };

static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static int g_ready, g_op = -1, g_nth, g_err, g_count, g_fired, g_kill, g_armed = 1;
static char g_fragment[512];
static char g_watched[kMaxFds];  /* descriptors opened on a matching path */

enum { OP_OPEN, OP_WRITE, OP_FSYNC, OP_RENAME };

static void Setup(void) {
    if (g_ready) return;
    g_ready = 1;
    const char* rule = getenv("LOTIX_FAULT");
    if (!rule) return;
    char op[16] = {0}, err[16] = {0};
    int nth = 0;
    if (sscanf(rule, "%15[^:]:%d:%15[^:]:%511[^\n]", op, &nth, err, g_fragment) != 4) return;
    g_nth = nth;
    g_err = !strcmp(err, "ENOSPC") ? ENOSPC : !strcmp(err, "EACCES") ? EACCES : EIO;
    g_kill = !strcmp(err, "KILL");
    const char* armed = getenv("LOTIX_FAULT_ARMED");
    g_armed = !(armed && !strcmp(armed, "0"));
    g_op = !strcmp(op, "open") ? OP_OPEN : !strcmp(op, "write") ? OP_WRITE
         : !strcmp(op, "fsync") ? OP_FSYNC : !strcmp(op, "rename") ? OP_RENAME : -1;
}

static int Matches(const char* path) { return path && g_fragment[0] && strstr(path, g_fragment) != NULL; }

__attribute__((visibility("default"))) void lotix_fault_arm(void) {
    pthread_mutex_lock(&g_lock);
    Setup();
    g_armed = 1;
    pthread_mutex_unlock(&g_lock);
}

static void PowerCut(void) {
    raise(SIGKILL);
    for (;;) pause();
}

/* True when this call is the one to fail. */
static int Fire(int op, const char* what) {
    int fire = 0;
    pthread_mutex_lock(&g_lock);
    Setup();
    if (op == g_op && g_armed && !g_fired && ++g_count == g_nth) {
        g_fired = 1;
        fire = 1;
    }
    pthread_mutex_unlock(&g_lock);
    if (fire) {
        char line[700];
        static const char* const names[] = {"open", "write", "fsync", "rename"};
        int n = snprintf(line, sizeof line, "FAULT FIRED %s %d %s\n", names[op], g_nth, what ? what : "");
        ssize_t (*real_write)(int, const void*, size_t) = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
        if (n > 0) (void)real_write(1, line, (size_t)n);
    }
    return fire;
}

static void Watch(int fd, const char* path) {
    if (fd >= 0 && fd < kMaxFds) g_watched[fd] = (char)Matches(path);
}

static int Watched(int fd) { return fd >= 0 && fd < kMaxFds && g_watched[fd]; }

static int ForWriting(int flags) { return (flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT); }

#define REAL(name) static __typeof__(&name) real_##name; if (!real_##name) real_##name = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

static int OpenCommon(const char* name, int dirfd, const char* path, int flags, mode_t mode) {
    Setup();
    if (Matches(path) && ForWriting(flags) && Fire(OP_OPEN, path)) {
        if (g_kill) PowerCut();
        errno = g_err;
        return -1;
    }
    int fd;
    if (dirfd == -100 - 1) {
        int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, name);
        fd = real(path, flags, mode);
    } else {
        int (*real)(int, const char*, int, ...) = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, name);
        fd = real(dirfd, path, flags, mode);
    }
    Watch(fd, path);
    return fd;
}

static mode_t ModeArg(int flags, va_list ap) {
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(ap, int) : 0;
}

int open(const char* path, int flags, ...) {
    va_list ap; va_start(ap, flags); mode_t m = ModeArg(flags, ap); va_end(ap);
    return OpenCommon("open", -101, path, flags, m);
}
int open64(const char* path, int flags, ...) {
    va_list ap; va_start(ap, flags); mode_t m = ModeArg(flags, ap); va_end(ap);
    return OpenCommon("open64", -101, path, flags, m);
}
int openat(int dirfd, const char* path, int flags, ...) {
    va_list ap; va_start(ap, flags); mode_t m = ModeArg(flags, ap); va_end(ap);
    return OpenCommon("openat", dirfd, path, flags, m);
}
int openat64(int dirfd, const char* path, int flags, ...) {
    va_list ap; va_start(ap, flags); mode_t m = ModeArg(flags, ap); va_end(ap);
    return OpenCommon("openat64", dirfd, path, flags, m);
}

static FILE* FopenCommon(const char* name, const char* path, const char* mode) {
    Setup();
    const int writing = strpbrk(mode, "wa+") != NULL;
    if (Matches(path) && writing && Fire(OP_OPEN, path)) {
        if (g_kill) PowerCut();
        errno = g_err;
        return NULL;
    }
    FILE* (*real)(const char*, const char*) = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, name);
    FILE* f = real(path, mode);
    if (f) Watch(fileno(f), path);
    return f;
}
FILE* fopen(const char* path, const char* mode) { return FopenCommon("fopen", path, mode); }
FILE* fopen64(const char* path, const char* mode) { return FopenCommon("fopen64", path, mode); }

int close(int fd) {
    REAL(close);
    if (fd >= 0 && fd < kMaxFds) g_watched[fd] = 0;
    return real_close(fd);
}

int fclose(FILE* f) {
    REAL(fclose);
    if (f) {
        int fd = fileno(f);
        if (fd >= 0 && fd < kMaxFds) g_watched[fd] = 0;
    }
    return real_fclose(f);
}

ssize_t write(int fd, const void* buf, size_t n) {
    REAL(write);
    if (Watched(fd) && Fire(OP_WRITE, "write")) {
        if (g_kill) {
            (void)real_write(fd, buf, n / 2);
            PowerCut();
        }
        errno = g_err;
        return -1;
    }
    return real_write(fd, buf, n);
}

size_t fwrite(const void* buf, size_t size, size_t n, FILE* f) {
    REAL(fwrite);
    if (Watched(fileno(f)) && Fire(OP_WRITE, "fwrite")) {
        if (g_kill) {
            /* What stdio had buffered reaches the file, then half of this. */
            REAL(fflush);
            real_fflush(f);
            ssize_t (*raw)(int, const void*, size_t) = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
            (void)raw(fileno(f), buf, size * n / 2);
            PowerCut();
        }
        errno = g_err;
        return 0;
    }
    return real_fwrite(buf, size, n, f);
}

int fsync(int fd) {
    REAL(fsync);
    if (Watched(fd) && Fire(OP_FSYNC, "fsync")) {
        if (g_kill) PowerCut();
        errno = g_err;
        return -1;
    }
    return real_fsync(fd);
}

int fdatasync(int fd) {
    REAL(fdatasync);
    if (Watched(fd) && Fire(OP_FSYNC, "fdatasync")) {
        if (g_kill) PowerCut();
        errno = g_err;
        return -1;
    }
    return real_fdatasync(fd);
}

int rename(const char* from, const char* to) {
    REAL(rename);
    Setup();
    if ((Matches(from) || Matches(to)) && Fire(OP_RENAME, to)) {
        if (g_kill) PowerCut();
        errno = g_err;
        return -1;
    }
    return real_rename(from, to);
}

int renameat(int fromdir, const char* from, int todir, const char* to) {
    REAL(renameat);
    Setup();
    if ((Matches(from) || Matches(to)) && Fire(OP_RENAME, to)) {
        if (g_kill) PowerCut();
        errno = g_err;
        return -1;
    }
    return real_renameat(fromdir, from, todir, to);
}

int renameat2(int fromdir, const char* from, int todir, const char* to, unsigned flags) {
    REAL(renameat2);
    Setup();
    if ((Matches(from) || Matches(to)) && Fire(OP_RENAME, to)) {
        if (g_kill) PowerCut();
        errno = g_err;
        return -1;
    }
    return real_renameat2(fromdir, from, todir, to, flags);
}
