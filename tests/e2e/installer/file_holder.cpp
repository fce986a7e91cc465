// Holds a file open as a program that reads it and lets nobody rename or delete it (no
// FILE_SHARE_DELETE), which a running program's loader does not do.
// Usage: file_holder PATH
//   Prints "held" once the file is open, and closes it and exits when its standard input ends;
//   exit code 1 when the file cannot be opened.
#define WIN32_LEAN_AND_MEAN
#include <cstdio>
#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: file_holder PATH\n");
        return 2;
    }
    const HANDLE file =
        CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    std::printf("held\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    CloseHandle(file);
    return 0;
}
