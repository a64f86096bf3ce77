// The registry's file steps over POSIX. A damaged file is kept by a hard link where possible: it
// takes no room, so it works on a full disk, and the file never leaves its name.
#include "platform/win32/registry_disk.h"

#include "platform/seams/failure_injection.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace win32::registry {
namespace {

std::string asideName(const std::string &path, long n) {
    return path + ".damaged-" + std::to_string(n);
}

// The numbers N of the "<path>.damaged-N" names in use, lowest first.
std::vector<long> asideNumbers(const std::string &path) {
    std::vector<long> numbers;
    const std::string prefix = path.substr(path.rfind('/') + 1) + ".damaged-";
    DIR *dir = ::opendir(FolderOf(path).c_str());
    if (!dir)
        return numbers;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            !std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                         [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        errno = 0;
        const long n = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (errno == 0 && n > 0)
            numbers.push_back(n);
    }
    ::closedir(dir);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The number after the newest kept, so that the highest number is always the newest copy; 0
// when the numbers have run out.
long nextAsideNumber(const std::vector<long> &numbers) {
    const long last = numbers.empty() ? 0 : numbers.back();
    return last == LONG_MAX ? 0 : last + 1;
}

// Removes the oldest copies of damaged files beyond the newest kKeptDamagedCopies, of the copies
// numbered `numbers` (lowest first). Only regular files are removed: a pipe, a device or a folder
// moved aside is the user's to clear away.
void removeOldCopies(const std::string &path, const std::vector<long> &numbers) {
    int kept = 0;
    for (auto n = numbers.rbegin(); n != numbers.rend(); ++n) {
        const std::string aside = asideName(path, *n);
        struct stat info;
        if (::lstat(aside.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (++kept > kKeptDamagedCopies)
            ::unlink(aside.c_str());
    }
}

// Copies the regular file at `from` into the new file `to`, flushed to the disk; nothing is left
// at `to` when that fails.
bool copyFile(const std::string &from, const std::string &to, std::string *why) {
    if (seams::ShouldFail("RegistryCopy")) {
        *why = "the copy cannot be written";
        return false;
    }
    const int source = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (source < 0) {
        *why = std::strerror(errno);
        return false;
    }
    const int target = CreateFresh(to);
    bool copied = target >= 0;
    char chunk[65536];
    while (copied) {
        const ssize_t got = ::read(source, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            copied = got == 0 && ::fsync(target) == 0;
            break;
        }
        copied = WriteAll(target, std::string_view(chunk, static_cast<std::size_t>(got)));
    }
    *why = copied ? "" : std::strerror(errno);
    ::close(source);
    if (target >= 0) {
        ::close(target);
        if (!copied)
            ::unlink(to.c_str());
    }
    return copied;
}

} // namespace

std::string FolderOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

bool MakeFolders(const std::string &folder) {
    std::string partial;
    for (std::size_t i = 0; i <= folder.size(); ++i) {
        if (i == folder.size() || (folder[i] == '/' && i > 0)) {
            partial = folder.substr(0, i);
            if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}

void SyncFolder(const std::string &folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

int CreateFresh(const std::string &path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string KeepDamagedCopy(const std::string &path, std::string *why) {
    // A store kept as a link to a file elsewhere: the file it links to is what is kept.
    struct stat original;
    if (::stat(path.c_str(), &original) != 0) {
        *why = errno == ENOENT ? "" : std::strerror(errno);
        return {};
    }
    std::vector<long> numbers = asideNumbers(path);
    for (long n : numbers) {
        const std::string aside = asideName(path, n);
        struct stat info;
        if (::lstat(aside.c_str(), &info) == 0 && info.st_dev == original.st_dev &&
            info.st_ino == original.st_ino)
            return aside;
    }
    const long next = nextAsideNumber(numbers);
    if (next == 0) {
        *why = "no .damaged-N name is left";
        return {};
    }
    const std::string aside = asideName(path, next);
    const bool linked =
        !seams::ShouldFail("RegistryLink") &&
        ::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), AT_SYMLINK_FOLLOW) == 0;
    if (!linked && !copyFile(path, aside, why))
        return {};
    SyncFolder(FolderOf(path));
    numbers.push_back(next);
    removeOldCopies(path, numbers);
    return aside;
}

std::string MoveAside(const std::string &path) {
    std::vector<long> numbers = asideNumbers(path);
    const long next = nextAsideNumber(numbers);
    if (next == 0)
        return {};
    const std::string aside = asideName(path, next);
    if (::rename(path.c_str(), aside.c_str()) != 0)
        return {};
    SyncFolder(FolderOf(path));
    numbers.push_back(next);
    removeOldCopies(path, numbers);
    return aside;
}

} // namespace win32::registry
