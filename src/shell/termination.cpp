/*
 * Turns SIGTERM into the Qt signal requested through a self-pipe: the handler only writes a byte
 * to a socket pair, and a notifier on the read end drains it in the event loop and emits. The
 * constructor installs the handler and the destructor puts the previous one back.
 */
#include "shell/termination.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

namespace {

// The handler may only write a byte; the loop reads it when control is back.
int g_pipe[2] = {-1, -1};
struct sigaction g_previous {};

void OnTerminate(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

TerminationWatch::TerminationWatch(QObject* parent) : QObject(parent) {
    // On failure no handler is installed and notifier_ stays null, so the destructor does nothing.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) return;
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // The read end is non-blocking, so draining stops once it is empty, and several quick
        // signals give one requested.
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        emit requested();
    });
    struct sigaction sa {};
    sa.sa_handler = &OnTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, &g_previous);
}

TerminationWatch::~TerminationWatch() {
    if (!notifier_) return;
    // The old handler comes back before the pair is closed, so OnTerminate never writes to a
    // closed descriptor.
    sigaction(SIGTERM, &g_previous, nullptr);
    delete notifier_;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}
