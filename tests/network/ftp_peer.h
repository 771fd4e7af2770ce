// The test FTP server (ftp_server.py under /usr/bin/python3) on a free loopback
// port, with the box's port 21 mapped to it while it runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace ftptest {

class FtpPeer {
  public:
    // Serves the host folder; options are those of ftp_server.py.
    FtpPeer(const std::string& folder, const std::vector<std::string>& options);
    ~FtpPeer();
    FtpPeer(const FtpPeer&) = delete;
    FtpPeer& operator=(const FtpPeer&) = delete;

    bool ready() const { return port_ > 0; }
    int port() const { return port_; }
    // Stops the server; the command lines it received, one per line.
    std::string Commands();

  private:
    void Stop();
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
    std::string seen_;
};

}  // namespace ftptest
