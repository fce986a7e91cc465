// Stands in for XScreenSaver in the end-to-end tests: a black top-level window, as XScreenSaver
// hands its display modes, on the display that DISPLAY names. Prints the window's id once the
// server has it, then answers one command a line on its standard input:
//   resize W H       the window takes that size                      -> "resized"
//   grab             takes the keyboard and lets it go again         -> "grabbed" or "refused"
//   cover X Y W H    another window, blue, above everything there    -> its id
//   destroy          the window goes                                 -> "destroyed"
// Its windows go when its standard input ends.
// Usage: saver_window X Y W H
#include "tavistel/backends/x11/X11Peer.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>

namespace {

void Answer(const std::string& text) {
    std::cout << text << std::endl;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: saver_window X Y W H\n");
        return 2;
    }
    try {
        tav::X11Peer program("");
        const int x = std::stoi(argv[1]);
        const int y = std::stoi(argv[2]);
        tav::TRect bounds{x, y, x + std::stoi(argv[3]), y + std::stoi(argv[4])};
        const tav::HWND window = program.CreateWindow("XScreenSaver", "screensaver", bounds);
        program.FillWindow(window, 0x000000);
        Answer(std::to_string(window));
        for (std::string line; std::getline(std::cin, line);) {
            std::istringstream words(line);
            std::string command;
            words >> command;
            if (command == "resize") {
                int width = 0;
                int height = 0;
                words >> width >> height;
                bounds.Right = bounds.Left + width;
                bounds.Bottom = bounds.Top + height;
                program.MoveWindow(window, bounds);
                Answer("resized");
            } else if (command == "grab") {
                Answer(program.TryKeyboardGrab(window) ? "grabbed" : "refused");
            } else if (command == "cover") {
                int left = 0;
                int top = 0;
                int width = 0;
                int height = 0;
                words >> left >> top >> width >> height;
                const tav::HWND cover = program.CreateWindow(
                    "Notification", "notification", {left, top, left + width, top + height});
                program.FillWindow(cover, 0x0000FF);
                Answer(std::to_string(cover));
            } else if (command == "destroy") {
                program.DestroyWindow(window);
                Answer("destroyed");
            } else {
                Answer("unknown command: " + line);
            }
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "saver_window: %s\n", e.what());
        return 1;
    }
}
