/*
 * Turns the module's push of cells into a pull by the caller. The constructor describes the strip
 * on the calling thread, then starts a second thread with a module and host of its own. Finished
 * cells pass through the single slot ready_, guarded by lock_, and changed_ wakes whichever side
 * waits. The end, a failure and a stop are kept under the same lock, so next() and the destructor
 * never touch the host.
 */
#include "frame_cursor.h"

#include <memory>

#include "frame_store.h"
#include "host_error.h"
#include "module_loader.h"
#include "result_names.h"

namespace reelpy {

// A cell's encoder that gathers the cell and hands it over when it is whole.
class FrameCursor::HandOff : public host::RowSink {
public:
    HandOff(FrameCursor& cursor, size_t cellBytes) : cursor_(cursor), cellBytes_(cellBytes) {
        cell_.reserve(cellBytes);
    }
    void begin(const host::ImageShape&) override {}
    void putRows(const uint8_t* rows, int32_t count) override {
        const size_t bytes = size_t(count) * size_t(cursor_.described_.plan.rowBytes);
        // cell_ never grows past cellBytes_, so this unsigned subtraction cannot wrap and the
        // insert stays within the reserved block.
        if (bytes > cellBytes_ - cell_.size()) throw host::HostError("a cell came with more rows than it holds");
        cell_.insert(cell_.end(), rows, rows + bytes);
    }
    void finish() override { cursor_.handOver(std::move(cell_)); }

private:
    FrameCursor& cursor_;
    size_t cellBytes_;
    std::vector<uint8_t> cell_;
};

namespace {

Description describeStrip(const std::string& strip) {
    std::unique_ptr<host::Module> module = host::Module::load("");
    host::Host host(*module);
    return describe(host, strip);
}

}  // namespace

// Members are initialised in the order they are declared, and open_ is declared last: run() uses
// the others from its first moment.
FrameCursor::FrameCursor(const std::string& strip)
    : strip_(strip), described_(describeStrip(strip)), open_([this] { run(); }) {}

FrameCursor::~FrameCursor() {
    {
        std::lock_guard<std::mutex> held(lock_);
        stopped_ = true;
    }
    changed_.notify_all();
    open_.join();
}

void FrameCursor::run() {
    std::optional<Refusal> failure;
    try {
        std::unique_ptr<host::Module> module = host::Module::load("");
        host::Host host(*module);
        host.cancelRequested = [this] {
            std::lock_guard<std::mutex> held(lock_);
            return stopped_;
        };
        const size_t cellBytes = size_t(described_.plan.cellBytes);
        reelhost::FrameStore store(described_.layout, true,
                                   [&](int32_t) { return std::make_unique<HandOff>(*this, cellBytes); });
        host::Document doc;
        reelhost::requireSuccess(host.open(strip_, doc, store), host, described_.plan, strip_);
    } catch (...) {
        // An exception that left the thread's function would end the process, so each one is kept
        // as a Refusal for next() to throw.
        failure = refusalOf("cannot read the frames of " + strip_, std::current_exception());
    }
    std::lock_guard<std::mutex> held(lock_);
    ended_ = true;
    failure_ = std::move(failure);
    changed_.notify_all();
}

void FrameCursor::handOver(std::vector<uint8_t> cell) {
    std::unique_lock<std::mutex> held(lock_);
    changed_.wait(held, [this] { return !ready_ || stopped_; });
    if (stopped_) throw host::HostError("the iteration was closed");
    ready_ = std::move(cell);
    changed_.notify_all();
}

std::optional<std::vector<uint8_t>> FrameCursor::next() {
    std::unique_lock<std::mutex> held(lock_);
    changed_.wait(held, [this] { return ready_ || ended_; });
    // The last cell may still wait here when ended_ is set, so ready_ is tested first.
    if (ready_) {
        std::optional<std::vector<uint8_t>> cell = std::move(ready_);
        // A moved-from optional still holds a value, here an empty vector; without the reset
        // handOver() would go on waiting.
        ready_.reset();
        changed_.notify_all();
        return cell;
    }
    // A stop makes handOver() throw, which run() records as a failure; stopped_ keeps that one
    // from being raised.
    if (failure_ && !stopped_) throw RefusalError(*failure_);
    return std::nullopt;
}

}  // namespace reelpy
