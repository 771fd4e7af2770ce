/*
 * Runs a Python FTP server as a child process and keeps what it prints, so a test can see which
 * commands reached it. The constructor takes the port from the child's first line and maps port 21
 * to it; without that line the port stays 0 and nothing is mapped. Stopping ends the child, drains
 * its pipe into the same text and then undoes the mapping, and a second stop repeats at most that
 * last step.
 */
#include "ftp_peer.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "host_control.h"

extern char** environ;

namespace ftptest {

FtpPeer::FtpPeer(const std::string& folder, const std::vector<std::string>& options) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> words = {"/usr/bin/python3", std::string(KX20_SOURCE_DIR) + "/tests/network/ftp_server.py",
                                      "--root", folder};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child now holds the only write end, so the reads in Stop end once it exits; with this
    // copy open they would wait for ever.
    close(fds[1]);
    out_ = fds[0];
    if (rc != 0) {
        pid_ = -1;
        return;
    }
    // The first line is the port it listens on.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen_.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        struct pollfd p = {out_, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char b[256];
        const ssize_t n = read(out_, b, sizeof b);
        if (n <= 0) break;
        seen_.append(b, size_t(n));
    }
    const size_t nl = seen_.find('\n');
    if (nl == std::string::npos || seen_.compare(0, 5, "PORT ") != 0) return;
    port_ = atoi(seen_.c_str() + 5);
    seen_.erase(0, nl + 1);
    Host_MapPort(21, port_);
}

void FtpPeer::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Reading to the end before waitpid keeps the child from blocking on a full pipe while it
        // shuts down.
        char b[4096];
        ssize_t n;
        while ((n = read(out_, b, sizeof b)) > 0) seen_.append(b, size_t(n));
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (out_ >= 0) close(out_);
    out_ = -1;
    if (port_ > 0) Host_MapPort(21, 0);
}

std::string FtpPeer::Commands() {
    Stop();
    return seen_;
}

FtpPeer::~FtpPeer() { Stop(); }

}  // namespace ftptest
