#include "tavistel/backends/x11/SignalPipe.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tav {

namespace {

std::atomic<int> writeEnd{-1};

extern "C" void OnSignal(int signal) {
    const int fd = writeEnd.load();
    if (fd < 0) return;
    const auto byte = static_cast<unsigned char>(signal);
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

int SignalPipe::Take() {
    int came = 0;
    unsigned char buffer[64];
    ssize_t count = 0;
    while (read_ >= 0 && (count = read(read_, buffer, sizeof buffer)) > 0) came = buffer[count - 1];
    return came;
}

} // namespace tav
