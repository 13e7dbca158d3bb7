#include "refusal.h"

#include <new>

namespace reelpy {

Refusal refusalOf(const std::string& task, std::exception_ptr error) {
    // The same words as reelhost's command line for each kind of failure.
    try {
        std::rethrow_exception(error);
    } catch (const host::HostError& e) {
        return Refusal{task + ": " + e.what(), host::takeSystemFailure()};
    } catch (const std::bad_alloc&) {
        return Refusal{task + ": there is not enough memory", 0};
    } catch (const std::exception& e) {
        return Refusal{task + ": an unexpected failure (" + e.what() + ")", 0};
    } catch (...) {
        return Refusal{task + ": an unexpected failure", 0};
    }
}

}  // namespace reelpy
