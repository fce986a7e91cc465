#include "tavistel/backends/x11/SignalPipe.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tav {

namespace {

std::atomic<int> writeEnd{-1};

extern "C" void OnSignal(int) {
    const int fd = writeEnd.load();
    if (fd < 0) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
}

} // namespace

SignalPipe::SignalPipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    read_ = ends[0];
    write_ = ends[1];
    previousWrite_ = writeEnd.exchange(write_);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousTerm_);
    sigaction(SIGINT, &action, &previousInt_);
}

SignalPipe::~SignalPipe() {
    if (read_ < 0) return;
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGINT, &previousInt_, nullptr);
    writeEnd.store(previousWrite_);
    close(read_);
    close(write_);
}

bool SignalPipe::Take() {
    bool came = false;
    char buffer[64];
    while (read_ >= 0 && read(read_, buffer, sizeof buffer) > 0) came = true;
    return came;
}

} // namespace tav
