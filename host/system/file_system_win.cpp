#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>

#include "host_error.h"
#include "system.h"

namespace reelhost {

namespace {

std::wstring wide(const std::string& path) { return host::wideFromUtf8(path); }

// A file that another process holds open for a moment (another run checking
// whether it is one of its inputs, a virus scanner) cannot be replaced or
// linked until it lets go: the call is tried again for up to two seconds.
template <typename Call>
bool retried(const Call& call) {
    for (int attempt = 0;; ++attempt) {
        if (call()) return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 40) return false;
        Sleep(50);
        SetLastError(error);
    }
}

}  // namespace

std::FILE* openStdioFile(const std::string& path, const char* mode, std::string& reason) {
    if (mode[0] != 'w') {
        errno = 0;
        std::FILE* file = _wfopen(wide(path).c_str(), L"rb");
        if (!file) reason = host::runtimeErrorText(errno);
        return file;
    }
    // Written files share deletion, so that a run that must end at once can
    // remove them while they are open.
    const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = host::systemErrorText();
        return nullptr;
    }
    errno = 0;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        reason = host::runtimeErrorText(errno);
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (!file) {
        reason = host::runtimeErrorText(errno);
        _close(fd);
    }
    // CREATE_ALWAYS over the reserved temporary file leaves ERROR_ALREADY_EXISTS
    // as the thread's last error, which the runtime would give as the reason of
    // a write cut short.
    SetLastError(ERROR_SUCCESS);
    return file;
}

bool nameListed(const std::string& path) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(wide(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

// Wine shows the file a link names, and renames the link itself: a link
// stays a link natively only. A named pipe or a device is listed but has no
// status under wine. A file that another run puts in place between the look
// at its status and the look at the listing is listed too: it is looked at
// again, else it would be taken for a device and written in place.
OutputTarget resolveOutput(const std::string& path) {
    namespace fs = std::filesystem;
    const auto status = [&] {
        std::error_code error;
        return fs::status(fs::u8path(path), error).type();
    };
    fs::file_type type = status();
    if (type == fs::file_type::not_found || type == fs::file_type::none) {
        if (!nameListed(path)) return {path, OutputTarget::Kind::Missing};
        type = status();
        if (type == fs::file_type::not_found || type == fs::file_type::none) return {path, OutputTarget::Kind::Device};
    }
    switch (type) {
    case fs::file_type::regular: return {path, OutputTarget::Kind::Regular};
    case fs::file_type::directory: return {path, OutputTarget::Kind::Folder};
    default: return {path, OutputTarget::Kind::Device};
    }
}

Folder::Folder(const std::string& path) : path_(path) {
    const HANDLE handle = CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION information;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &information)) {
        const std::string reason = host::systemErrorText();
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        throw host::HostError(reason);
    }
    CloseHandle(handle);
    device_ = information.dwVolumeSerialNumber;
    node_ = (unsigned long long)information.nFileIndexHigh << 32 | information.nFileIndexLow;
}

Folder::~Folder() = default;

std::string Folder::pathOf(const std::string& name) const { return path_ + "/" + name; }

bool Folder::createNew(const std::string& name, const std::string&) {
    const HANDLE handle =
        CreateFileW(wide(pathOf(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return CloseHandle(handle), true;
    if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) return false;
    throw host::HostError(host::systemErrorText());
}

bool Folder::link(const std::string& name, const std::string& newName, bool& taken) {
    const bool linked =
        retried([&] { return CreateHardLinkW(wide(pathOf(newName)).c_str(), wide(pathOf(name)).c_str(), nullptr); });
    taken = !linked && (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS);
    return linked;
}

bool Folder::exchange(const std::string&, const std::string&) { return false; }

std::string Folder::rename(const std::string& from, const std::string& to, bool replace) {
    if (retried([&] {
            return MoveFileExW(wide(pathOf(from)).c_str(), wide(pathOf(to)).c_str(),
                               replace ? MOVEFILE_REPLACE_EXISTING : 0);
        }))
        return "";
    if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)
        return "another run wrote it meanwhile";
    return host::systemErrorText();
}

void Folder::remove(const std::string& name) { DeleteFileW(wide(pathOf(name)).c_str()); }

Folder::Entry Folder::entry(const std::string& name) const {
    const DWORD attributes = GetFileAttributesW(wide(pathOf(name)).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return nameListed(pathOf(name)) ? Entry::Other : Entry::None;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? Entry::Other : Entry::File;
}

bool Folder::sameAs(const Folder& other) const { return device_ == other.device_ && node_ == other.node_; }

bool Folder::before(const Folder& other) const {
    return device_ != other.device_ ? device_ < other.device_ : node_ < other.node_;
}

// A mutex named after the folder's identity, which every process of one wine
// prefix (one Windows session) shares.
CommitLock::CommitLock(const std::vector<const Folder*>& folders) {
    for (const Folder* folder : folders) {
        const std::wstring name = L"reelhost-commit-" + std::to_wstring(folder->device_) + L"-" +
                                  std::to_wstring(folder->node_);
        const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
        const DWORD waited = mutex ? WaitForSingleObject(mutex, INFINITE) : WAIT_FAILED;
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
            const std::string reason = host::systemErrorText();
            if (mutex) CloseHandle(mutex);
            release();
            throw host::HostError("the folder " + folder->path() + " cannot be locked: " + reason);
        }
        held_.push_back(intptr_t(mutex));
    }
}

CommitLock::~CommitLock() { release(); }

void CommitLock::release() {
    for (intptr_t mutex : held_) {
        ReleaseMutex(HANDLE(mutex));
        CloseHandle(HANDLE(mutex));
    }
    held_.clear();
}

}  // namespace reelhost
