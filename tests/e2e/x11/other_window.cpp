// Another program's window for the end-to-end tests: a top-level window with the caption (and
// window class) given, on the display that DISPLAY names. Prints its window id once the server
// has it, then keeps it until its standard input ends.
// Usage: other_window CAPTION [CLASS]
#include "tavistel/backends/x11/X11Backend.h"
#include "tavistel/backends/x11/X11Peer.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: other_window CAPTION [CLASS]\n");
        return 2;
    }
    try {
        tav::X11Peer program("");
        const tav::HWND window =
            program.CreateWindow(argc > 2 ? argv[2] : "OtherWindow", argv[1], {40, 30, 192, 142});
        std::printf("%lu\n", static_cast<unsigned long>(window));
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "other_window: %s\n", e.what());
        return 1;
    }
}
