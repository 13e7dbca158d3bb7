/*
 * Carries Python errors across the C++ code between a callback and the call that started it. The
 * progress and signal hooks take the GIL, store what Python raised in raised_, and stop the work
 * by a HostError or by answering true. raiseCallbackError() later throws the stored error in place
 * of the resulting refusal.
 */
#include "python_host.h"

#include "host_error.h"

namespace py = pybind11;

namespace reelpy {

namespace {

bool onMainThread() {
    const py::module_ threading = py::module_::import("threading");
    return threading.attr("current_thread")().is(threading.attr("main_thread")());
}

}  // namespace

PythonHost::PythonHost(py::object progress)
    : module_(host::Module::load("")), host_(std::make_unique<host::Host>(*module_)), progress_(std::move(progress)) {
    if (!progress_.is_none())
        host_->onProgress = [this](int32_t done, int32_t total) {
            py::gil_scoped_acquire gil;
            try {
                progress_(done, total);
            } catch (py::error_already_set& e) {
                keep(std::move(e));
                throw host::HostError("the progress callback raised an error");
            }
        };
    // Signals reach Python's handlers on its main thread only.
    if (onMainThread())
        host_->cancelRequested = [this] {
            py::gil_scoped_acquire gil;
            if (PyErr_CheckSignals() == 0) return false;
            // The default constructor takes the error the signal handler left set and clears
            // Python's indicator.
            keep(py::error_already_set());
            return true;
        };
}

PythonHost::~PythonHost() = default;

void PythonHost::keep(py::error_already_set&& error) {
    // The first error wins; later ones are dropped.
    if (!raised_) raised_.emplace(std::move(error));
}

void PythonHost::raiseCallbackError() {
    if (!raised_) return;
    py::error_already_set error = std::move(*raised_);
    raised_.reset();
    throw error;
}

}  // namespace reelpy
