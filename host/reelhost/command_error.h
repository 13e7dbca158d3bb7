// A command that cannot do its work throws this; main prints it as one line.
#pragma once

#include <stdexcept>

namespace reelhost {

struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace reelhost
