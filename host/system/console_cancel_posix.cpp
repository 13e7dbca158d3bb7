#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <thread>

#include "system.h"

namespace reelhost {

namespace {

// SIGQUIT asks to quit now; the others leave time to stop cleanly. A signal
// ignored when the process started (nohup's SIGHUP, SIGINT in a script's
// background job) stays ignored, as the one who started it asked.
sigset_t cancelSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction current;
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) sigaddset(&set, signal);
    }
    return set;
}

}  // namespace

void holdCancelSignals() {
    const sigset_t set = cancelSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// The signals are blocked in this thread and so in every thread it starts
// later; one thread of its own takes them with sigwait, where any call is safe.
void installSystemHandlers(CancelArrived arrived) {
    // A closed pipe becomes a write error with its reason, and the run ends
    // through the failure's cleanup instead of being killed.
    signal(SIGPIPE, SIG_IGN);
    holdCancelSignals();
    const sigset_t set = cancelSignals();
    std::thread([set, arrived] {
        for (;;) {
            int received = 0;
            if (sigwait(&set, &received) == 0) arrived(received == SIGQUIT, 128 + received);
        }
    }).detach();
}

void writeErrorText(const char* text) {
    ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

}  // namespace reelhost
