// Times a program's start to its first window on the screen, as the X server reports it.
//   bench_mapwait NAME_PREFIX PROGRAM [ARG...]
// Starts PROGRAM and prints the milliseconds from just before the start to the MapNotify of the
// first top-level window whose name begins with NAME_PREFIX; then ends PROGRAM with SIGTERM and
// waits for it. Exits 1 when PROGRAM ends first or no such window comes within 60 s.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The window's name (_NET_WM_NAME, else WM_NAME) begins with prefix.
static int nameBegins(Display* display, Window window, const char* prefix)
{
    const Atom atoms[2] = {XInternAtom(display, "_NET_WM_NAME", False), XA_WM_NAME};
    for (int i = 0; i < 2; ++i) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = NULL;
        if (XGetWindowProperty(display, window, atoms[i], 0, 256, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data) {
            const int match =
                format == 8 && count >= strlen(prefix) &&
                strncmp(reinterpret_cast<const char*>(data), prefix, strlen(prefix)) == 0;
            XFree(data);
            if (count > 0) return match;
        }
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s NAME_PREFIX PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no display\n");
        return 2;
    }
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    double mapped = -1;
    while (mapped < 0) {
        if (nowMs() - start > 60000) break;
        if (!XPending(display)) {
            struct pollfd p = {ConnectionNumber(display), POLLIN, 0};
            poll(&p, 1, 100);
            if (waitpid(child, NULL, WNOHANG) == child) {
                fprintf(stderr, "the program ended before its window showed\n");
                return 1;
            }
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect &&
            nameBegins(display, event.xmap.window, argv[1]))
            mapped = nowMs();
    }
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    if (mapped < 0) {
        fprintf(stderr, "no window named \"%s...\" within 60 s\n", argv[1]);
        return 1;
    }
    printf("%.2f\n", mapped - start);
    return 0;
}
