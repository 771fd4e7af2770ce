// The peers of the real program's download thread on loopback: the directory
// and cloud server, and the FTP server on a folder beside the root. The box
// finds them through its tables and directory files and the port map.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "box_test.h"
#include "cloud_server.h"
#include "ftp_peer.h"

namespace nettest {

class BoxPeers {
  public:
    // ftp_options: those of ftp_server.py (faults of its transfers).
    explicit BoxPeers(const boxtest::TempRoot& root, const std::vector<std::string>& ftp_options = {})
        : tables_(TestTables()), served_(make_served(root)), server_(tables_, kCloudBoxPort), ftp_(served_, ftp_options) {
        root.write("/etc/kx20/cloud_tables", std::string(reinterpret_cast<const char*>(tables_.key), 256) +
                                                 std::string(reinterpret_cast<const char*>(tables_.order), 256));
        root.write("/etc/kx20/cloud_directory", "127.0.0.1\n");
    }
    ~BoxPeers() { std::filesystem::remove_all(served_); }
    bool ready() const { return ftp_.ready(); }
    CloudServer& server() { return server_; }
    ftptest::FtpPeer& ftp() { return ftp_; }
    // A file the FTP server hands out at ftp://127.0.0.1/<name>.
    std::string Serve(const std::string& name, const std::string& bytes) {
        std::ofstream(served_ + "/" + name, std::ios::binary) << bytes;
        return "ftp://127.0.0.1/" + name;
    }
    // The box's environment: its ports 9980, 7000 and 21 go to the peers.
    std::map<std::string, std::string> Env() const {
        return {{"KX20_PORT_MAP", "9980=" + std::to_string(server_.directory_port()) + ",7000=" +
                                      std::to_string(server_.cloud_port()) + ",21=" + std::to_string(ftp_.port())}};
    }
    const Tables& tables() const { return tables_; }

  private:
    static std::string make_served(const boxtest::TempRoot& root) {
        const std::string served =
            root.dir() + "/../" + std::filesystem::path(root.dir()).filename().string() + ".ftp";
        std::filesystem::create_directories(served);
        return served;
    }
    Tables tables_;
    std::string served_;
    CloudServer server_;
    ftptest::FtpPeer ftp_;
};

}  // namespace nettest
