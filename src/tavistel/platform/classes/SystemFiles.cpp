/*
 * Implements each call twice behind the same signatures, once on the Windows C runtime and once on
 * POSIX, and leaves the system's result and errno for the caller to read.
 */
#include "tavistel/platform/classes/SystemFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tav::files {

#ifdef _WIN32

int OpenForWriting(const std::string& Path) {
    // _O_BINARY keeps the C runtime from writing each \n as \r\n.
    return _open(Path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}

int CreateNew(const std::string& Path) {
    return _open(Path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

int MayWrite(const std::string& Path) {
    return _access(Path.c_str(), 2);
}

int SyncFile(std::FILE* File) {
    return _commit(_fileno(File));
}

int SyncFolder(const std::string&) {
    return 0;
}

std::FILE* WritingStream(int Descriptor) {
    return _fdopen(Descriptor, "wb");
}

void CloseDescriptor(int Descriptor) {
    _close(Descriptor);
}

#else

int OpenForWriting(const std::string& Path) {
    return open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int CreateNew(const std::string& Path) {
    // O_EXCL makes the check and the creation one step: a name already taken fails with EEXIST, on
    // which TFileStream tries another.
    return open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int MayWrite(const std::string& Path) {
    return access(Path.c_str(), W_OK);
}

int SyncFile(std::FILE* File) {
    return fsync(fileno(File));
}

int SyncFolder(const std::string& Folder) {
    const int folder = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return -1;
    const int synced = fsync(folder);
    // close may overwrite errno, so the error of fsync is kept across it.
    const int error = errno;
    close(folder);
    errno = error;
    return synced;
}

std::FILE* WritingStream(int Descriptor) {
    return fdopen(Descriptor, "wb");
}

void CloseDescriptor(int Descriptor) {
    close(Descriptor);
}

#endif

} // namespace tav::files
