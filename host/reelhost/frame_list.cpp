/*
 * Turns command line arguments into a flat list of image paths whose order is the frame order.
 * expandFrameArguments looks at what each argument is on disk and hands it to directoryImages, to
 * numberedImages or straight to the list. A directory is listed and sorted with numericOrder,
 * while a pattern is expanded by numberedName for one number after another until a file is
 * missing. Results are appended in argument order, and duplicates are kept.
 */
#include "frame_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "host_error.h"

namespace reelhost {

namespace fs = std::filesystem;

namespace {

// Runs of digits compare by their value, everything else byte by byte.
bool numericOrder(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t endA = a.find_first_not_of("0123456789", i), endB = b.find_first_not_of("0123456789", j);
            std::string x = a.substr(i, endA - i), y = b.substr(j, endB - j);
            // A run of zeros alone gives npos, which min turns into the whole length, so the value
            // zero becomes an empty string.
            x.erase(0, std::min(x.find_first_not_of('0'), x.size()));
            y.erase(0, std::min(y.find_first_not_of('0'), y.size()));
            // Without leading zeros the longer run is the larger number, so 9 sorts before 10.
            // Comparing text instead of converting it means that no run of digits is too long.
            if (x.size() != y.size()) return x.size() < y.size();
            if (x != y) return x < y;
            i = endA == std::string::npos ? a.size() : endA;
            j = endB == std::string::npos ? b.size() : endB;
        } else {
            // Compared as unsigned, so that bytes of UTF-8 letters sort after ASCII whether or not
            // char is signed.
            if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
        }
    }
    // A name that is the beginning of the other comes first. Names that differ only in leading
    // zeros fall back to byte order, frame_01 before frame_1, so that the sort has a fixed result
    // for them.
    return a.size() - i < b.size() - j || (a.size() - i == b.size() - j && a < b);
}

std::vector<std::string> directoryImages(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code error;
    // An error also ends the loop, so it must be tested afterwards, or a partly read directory
    // would pass for a complete one.
    for (fs::directory_iterator it(fs::u8path(directory), error), end; !error && it != end; it.increment(error))
        if (isFrameImage(it->path().filename().u8string()) && it->is_regular_file())
            names.push_back(it->path().filename().u8string());
    if (error) throw host::HostError("cannot list " + directory + ": " + error.message());
    if (names.empty()) throw host::HostError(directory + " holds no .png or .pam images");
    std::sort(names.begin(), names.end(), numericOrder);
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(inFolder(directory, name));
    return paths;
}

// The first number that exists among 0 to 4, then every next one that exists.
std::vector<std::string> numberedImages(const std::string& pattern) {
    std::vector<std::string> paths;
    std::string name;
    // Files numbered 2, 3 and 5 give first = 2 and then the list 2, 3: the missing 4 ends it.
    int first = 0;
    while (first <= 4 && numberedName(pattern, first, &name) && !fs::exists(fs::u8path(name))) ++first;
    if (first > 4) throw host::HostError("no file matches " + pattern + " (looked for the numbers 0 to 4)");
    // The bound keeps ++number from overflowing.
    for (int number = first; number < INT32_MAX && numberedName(pattern, number, &name) && fs::exists(fs::u8path(name)); ++number)
        paths.push_back(name);
    return paths;
}

}  // namespace

std::string inFolder(const std::string& folder, const std::string& name) {
    const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    return folder + (separated ? "" : "/") + name;
}

bool isFrameImage(const std::string& name) {
    std::string extension = fs::u8path(name).extension().u8string();
    // tolower is undefined for negative values, which a plain char above 127 can have.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".png" || extension == ".pam";
}

bool numberedName(const std::string& pattern, int number, std::string* name) {
    std::string result;
    bool converted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            result += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            result += '%';
            ++i;
            continue;
        }
        size_t end = i + 1;
        bool zeros = end < pattern.size() && pattern[end] == '0';
        while (end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end]))) ++end;
        // The 0 flag is not part of the width: %04d gives the flag and "4", %10d no flag and "10",
        // %d an empty width. The limit of two digits below keeps stoi in range.
        std::string width = pattern.substr(i + 1 + (zeros ? 1 : 0), end - i - 1 - (zeros ? 1 : 0));
        if (converted || end == pattern.size() || pattern[end] != 'd' || width.size() > 2)
            throw host::HostError(pattern + ": a pattern holds one number, as %d or %04d, and %% for a percent sign");
        std::string digits = std::to_string(number);
        size_t wanted = width.empty() ? 0 : size_t(std::stoi(width));
        // Number 7 becomes 0007 with %04d and three spaces and a 7 with %4d. A number longer than
        // the width is kept whole.
        if (digits.size() < wanted) digits.insert(0, wanted - digits.size(), zeros ? '0' : ' ');
        result += digits;
        converted = true;
        // Leaves i on the d, which the loop's own step then passes.
        i = end;
    }
    *name = result;
    return converted;
}

std::vector<std::string> expandFrameArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> paths;
    for (const std::string& argument : arguments) {
        std::string unused;
        std::vector<std::string> found;
        std::error_code error;  // a name that cannot be looked at (a link loop) is named when it is checked
        // The disk is asked before the text is read as a pattern, so an existing file with a
        // percent sign in its name is taken as it is.
        const fs::file_status status = fs::status(fs::u8path(argument), error);
        if (fs::is_directory(status)) found = directoryImages(argument);
        else if (status.type() == fs::file_type::not_found && numberedName(argument, 0, &unused))
            found = numberedImages(argument);
        else found = {argument};  // a file that is missing or unreadable is named when it is opened
        paths.insert(paths.end(), found.begin(), found.end());
    }
    return paths;
}

}  // namespace reelhost
