// The host of one call from Python: the module (linked in) and a host::Host
// that drives it, with the call's progress callback and Ctrl-C. Created and
// finished with the GIL held; the host runs without it, and takes it back
// only to run Python code.
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>

#include "host.h"
#include "module_loader.h"
#include "refusal.h"

namespace reelpy {

class PythonHost {
public:
    // progress: None, or a callable (done, total) that the module's progress
    // reports call. What it raises cancels the call and is raised in its place;
    // so does Ctrl-C on Python's main thread.
    explicit PythonHost(pybind11::object progress = pybind11::none());
    ~PythonHost();
    host::Host& host() { return *host_; }
    // With the GIL, after the call failed: raises what the callback or a
    // signal handler raised, if it did.
    void raiseCallbackError();

private:
    void keep(pybind11::error_already_set&& error);

    std::unique_ptr<host::Module> module_;
    std::unique_ptr<host::Host> host_;
    pybind11::object progress_;
    std::optional<pybind11::error_already_set> raised_;
};

// Runs work as refusing does, on a host made for it; a callback's error comes
// before the module's refusal it caused.
template <typename Work>
auto withHost(const std::string& task, pybind11::object progress, Work&& work) {
    PythonHost host(std::move(progress));
    try {
        return refusing(task, [&] { return work(host.host()); });
    } catch (...) {
        host.raiseCallbackError();
        throw;
    }
}

}  // namespace reelpy
