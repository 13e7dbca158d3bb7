/*
 * Asks planStoredGrid for a record's plan and returns it, or throws with the one limit to report
 * worded by refusalText.
 */
#include "record_plan.h"

#include <vector>

#include "host_error.h"

namespace host {

std::string refusalText(const PlanLimit& limit) {
    std::vector<char> text(256);
    const int32_t length = refusalSentence(&limit, text.data(), int32_t(text.size()));
    // A length of 256 or more leaves no room for the ending zero, so a sentence of 300 characters
    // is written again into 301 bytes.
    if (length >= int32_t(text.size())) {
        text.resize(size_t(length) + 1);
        refusalSentence(&limit, text.data(), int32_t(text.size()));
    }
    return text.data();
}

StripPlan planOf(const StripLayout& layout, bool toWrite, const std::string& context) {
    StripPlan plan{};
    const bool planned = planStoredGrid(&layout, &plan);
    // The last branch is reached only when magicRefusal holds RefusedNothing, so there it stands
    // for no refusal.
    const PlanLimit& broken = plan.magicRefusal.refusal != RefusedNothing ? plan.magicRefusal
                              : !planned                                  ? plan.refusal
                              : toWrite                                   ? plan.writeRefusal
                                                                          : plan.magicRefusal;
    if (broken.refusal != RefusedNothing)
        throw HostError(context.empty() ? refusalText(broken) : context + ": " + refusalText(broken));
    return plan;
}

}  // namespace host
