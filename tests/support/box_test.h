// Helpers shared by the tests: a temporary box root per test, a bounded wait,
// and the real box program started as a child process.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "box_state.h"

namespace boxtest {

// A fresh box root under the host's temporary folder; removed afterwards.
class TempRoot {
  public:
    explicit TempRoot(bool make_current = true);
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::string& dir() const { return dir_; }
    // Host path of a box path inside this root.
    std::string path(const std::string& box_path) const { return dir_ + box_path; }
    void write(const std::string& box_path, const std::string& bytes) const;
    std::string read(const std::string& box_path) const;
    bool exists(const std::string& box_path) const;

  private:
    std::string dir_;
};

// Copies a host file (a generated media fixture) to a box path of the root,
// making its folders; an older copy is replaced.
void PlaceFile(const TempRoot& root, const std::string& host_file, const std::string& box_path);
// Places the files of a host folder (large generated data, the fonts) in a box
// folder of the root as hard links, copies where the file systems differ. A
// link out of the root would not do: box paths resolve inside the root.
void PlaceTree(const TempRoot& root, const std::string& host_dir, const std::string& box_dir);

// A FIFO at a box path of the root in place of whatever was there, its folders made.
void PlaceFifo(const TempRoot& root, const std::string& box_path);
// Runs f with a time limit of 3 s; true when it returned in time. A call blocked
// on the FIFO at the box path is released by opening its other end, so a
// failure cannot hang the test.
bool ReturnsInTime(const std::function<void()>& f, const TempRoot& root, const std::string& fifo_box_path);

// Polls cond until it holds or the time (host milliseconds) runs out.
bool WaitFor(const std::function<bool()>& cond, int timeout_ms = 10000);
// Exactly what the call printed on standard output.
std::string Printed(const std::function<void()>& call);

// Path of a program built by the project (relative to the build folder).
std::string BuiltProgram(const std::string& relative);
// Copies a host file into the host folder (made when missing) under `name`
// for people to look at: through a copy of this process renamed into place, so
// tests running side by side may keep the same name. False with a failure recorded.
bool KeepFile(const std::string& host_file, const std::string& folder, const std::string& name);

// The host box (tools/kx20-hostbox: the product with the operator's "bbe open")
// running on a root.
class BoxProcess {
  public:
    BoxProcess(const TempRoot& root, std::map<std::string, std::string> env = {});
    ~BoxProcess();
    bool running();
    // Everything the program printed so far (standard output then error).
    std::string out() const;
    std::string err() const;
    bool WaitForOutput(const std::string& text, int timeout_ms = 10000);
    void Signal(int sig);
    // Exit status, or -1000 - signal when killed by a signal; waits at most timeout.
    int Wait(int timeout_ms = 10000);
    std::string Control(const std::string& line) const;
    pid_t pid() const { return pid_; }

  private:
    std::string root_;
    std::string out_path_, err_path_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool exited_ = false;
};

}  // namespace boxtest
