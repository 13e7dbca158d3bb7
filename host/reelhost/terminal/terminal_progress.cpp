/*
 * Draws a progress bar that rewrites its own line on stderr with a carriage return. The host's
 * callback leads to draw, which remembers the last figure and whether a line is open, and endLine
 * closes it.
 */
#include "terminal_progress.h"

#include <algorithm>
#include <cstdio>

#include "system.h"

namespace reelhost {

namespace {
constexpr int BarWidth = 40;
}

TerminalProgress::TerminalProgress(host::Host& host, std::string label) : host_(host), label_(std::move(label)) {
    if (host::isTerminal(stderr)) host_.onProgress = [this](int32_t done, int32_t total) { draw(done, total); };
}

TerminalProgress::~TerminalProgress() {
    // The callback captured this object, so it must go before the object does.
    host_.onProgress = nullptr;
    endLine();
}

void TerminalProgress::draw(int32_t done, int32_t total) {
    if (total <= 0) return;
    // Clamped to 0..total and multiplied in 64 bits. 1 of 3 gives 333: 13 filled cells and 33.3%.
    int permille = int(int64_t(std::min(std::max(done, 0), total)) * 1000 / total);
    if (permille == lastPermille_) return;  // redraw only when the figure changes
    lastPermille_ = permille;
    int filled = permille * BarWidth / 1000;
    std::fprintf(stderr, "\r%s [%.*s%*s] %3d.%d%%", label_.c_str(), filled, "########################################",
                 BarWidth - filled, "", permille / 10, permille % 10);
    std::fflush(stderr);
    midLine_ = true;
    if (done >= total) endLine();  // later output starts on a line of its own
}

void TerminalProgress::endLine() {
    if (!midLine_) return;
    std::fputc('\n', stderr);
    midLine_ = false;
}

}  // namespace reelhost
