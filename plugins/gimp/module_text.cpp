/*
 * Words the last window the watcher recorded as an ending for an error message.
 */
#include "module_text.h"

#include <algorithm>

#include "module_strings.h"

namespace gimpplugin {

std::string moduleSaid(const host::WindowWatcher& watcher) {
    const std::vector<host::ShownWindow>& shown = watcher.windows();
    // A last window flagged about yields no text, even if others came before it.
    if (shown.empty() || shown.back().about) return "";
    for (const ModuleString& string : ModuleStrings)
        if (string.id == shown.back().stringId) {
            std::string text = string.text;
            std::replace(text.begin(), text.end(), '\r', ' ');  // the message box's line breaks
            return "; the module said: " + text;
        }
    // An id not in the table is given as its number.
    return "; the module showed its message " + std::to_string(shown.back().stringId);
}

}  // namespace gimpplugin
