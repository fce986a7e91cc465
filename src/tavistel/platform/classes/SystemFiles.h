// The few calls on the system's files that the standard library does not make: opening for
// writing only, creating a file that must not exist yet, asking whether a file may be written,
// and syncing a file and a folder to the disk. POSIX and Windows; the only system-dependent
// part of the streams. Every call returns 0 or a descriptor on success and -1 with errno set
// otherwise.
#pragma once

#include <cstdio>
#include <string>

namespace tav::files {

// Opens Path for writing only, creating it when it is not there and truncating it otherwise,
// through symbolic links, as the shell's > does: a FIFO waits here for its reader.
int OpenForWriting(const std::string& Path);
// Creates Path for writing only, failing when anything (a symbolic link too) is there already.
int CreateNew(const std::string& Path);
// Whether the process may write the existing file Path (0) or not (-1).
int MayWrite(const std::string& Path);
// Flushes what the system holds of the open file to the disk.
int SyncFile(std::FILE* File);
// Flushes the folder's entries (a rename made in it) to the disk; nothing on Windows, whose
// rename is complete when it returns.
int SyncFolder(const std::string& Folder);
// A buffered stream that writes the descriptor; it closes it when closed.
std::FILE* WritingStream(int Descriptor);
void CloseDescriptor(int Descriptor);

} // namespace tav::files
