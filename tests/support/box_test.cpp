/*
 * Gives a test a throwaway box root, fills it with files, and runs in-process calls or the real
 * box program against it. Box paths become host paths by prefixing the root's directory, a mapping
 * the placing helpers share with TempRoot's own methods. BoxProcess sends the child's output to
 * two files beside the root, and its waiting methods poll those files and the child's state.
 * running() reaps a child that has ended, and the state it stores steers Wait, Signal and the
 * destructor.
 */
#include "box_test.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "core/kx20.h"
#include "host.h"

namespace fs = std::filesystem;

namespace boxtest {

TempRoot::TempRoot(bool make_current) {
    std::string tmpl = (fs::temp_directory_path() / "kx20-root-XXXXXX").string();
    char* d = mkdtemp(tmpl.data());
    if (!d) throw std::runtime_error("mkdtemp failed");
    dir_ = d;
    if (make_current) {
        if (Box_SetRoot(dir_.c_str()) != 0) throw std::runtime_error("Box_SetRoot failed");
    } else {
        // Lay the skeleton out the same way without making this root current.
        fs::create_directories(dir_ + "/tmp");
        fs::create_directories(dir_ + "/dev");
        fs::create_directories(dir_ + "/proc");
        fs::create_directories(dir_ + "/sys");
        fs::create_directories(dir_ + "/etc");
        fs::create_directories(dir_ + "/mnt/net1/vod_tarn");
        fs::create_directories(dir_ + "/mnt/prog_tarn");
        // The link target is relative, so it resolves from /mnt inside this root; an absolute one
        // would lead to the host's own /mnt.
        fs::create_directory_symlink("net1/vod_tarn", dir_ + "/mnt/vod_tarn");
    }
}

void PlaceFile(const TempRoot& root, const std::string& host_file, const std::string& box_path) {
    fs::create_directories(fs::path(root.path(box_path)).parent_path());
    fs::copy_file(host_file, root.path(box_path), fs::copy_options::overwrite_existing);
}

void PlaceTree(const TempRoot& root, const std::string& host_dir, const std::string& box_dir) {
    fs::path to = root.path(box_dir);
    fs::create_directories(to);
    for (const auto& e : fs::recursive_directory_iterator(host_dir)) {
        fs::path dest = to / fs::relative(e.path(), host_dir);
        std::error_code ec;
        if (e.is_directory()) {
            fs::create_directories(dest);
            continue;
        }
        // create_hard_link fails when the name exists, so an old entry goes first. This also keeps
        // the fallback copy from writing through an earlier hard link into its source file.
        fs::remove(dest, ec);
        fs::create_hard_link(e.path(), dest, ec);
        if (ec) fs::copy_file(e.path(), dest, fs::copy_options::overwrite_existing);
    }
}

void PlaceFifo(const TempRoot& root, const std::string& box_path) {
    std::string p = root.path(box_path);
    fs::create_directories(fs::path(p).parent_path());
    unlink(p.c_str());
    if (mkfifo(p.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo " << p;
}

bool ReturnsInTime(const std::function<void()>& f, const TempRoot& root, const std::string& fifo_box_path) {
    auto done = std::async(std::launch::async, f);
    if (done.wait_for(std::chrono::seconds(3)) == std::future_status::ready) return true;
    // A reader blocked in opening the FIFO lets this open succeed, and the close then gives it end
    // of file. With no reader, O_NONBLOCK makes the open fail at once instead of hanging here.
    int fd = open(root.path(fifo_box_path).c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
    done.wait();
    return false;
}

TempRoot::~TempRoot() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void TempRoot::write(const std::string& box_path, const std::string& bytes) const {
    fs::path p = path(box_path);
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string TempRoot::read(const std::string& box_path) const {
    std::ifstream f(path(box_path), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool TempRoot::exists(const std::string& box_path) const {
    return fs::exists(fs::symlink_status(path(box_path)));
}

std::string Printed(const std::function<void()>& call) {
    // Text buffered earlier must go out before the capture starts; the flush after the call brings
    // the call's own text into it.
    fflush(stdout);
    testing::internal::CaptureStdout();
    call();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

bool WaitFor(const std::function<bool()>& cond, int timeout_ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A last check after the deadline, so a condition that came true during the final sleep counts
    // and a timeout of 0 still tests once.
    return cond();
}

std::string BuiltProgram(const std::string& relative) { return std::string(KX20_BINARY_DIR) + "/" + relative; }

static std::string slurp(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

BoxProcess::BoxProcess(const TempRoot& root, std::map<std::string, std::string> env) : root_(root.dir()) {
    // For a root /tmp/kx20-root-abc123 this resolves to /tmp/kx20-root-abc123.out, outside the
    // root, so removing the root does not remove it; the destructor does.
    out_path_ = root_ + "/../" + fs::path(root_).filename().string() + ".out";
    err_path_ = root_ + "/../" + fs::path(root_).filename().string() + ".err";
    std::string program = BuiltProgram("tools/kx20-hostbox/kx20-hostbox");
    pid_ = fork();
    if (pid_ == 0) {
        int o = open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int n = open("/dev/null", O_RDONLY);
        dup2(n, 0);
        dup2(o, 1);
        dup2(e, 2);
        // A signal mask survives exec, so signals blocked in the test process would stay blocked
        // in the program without this reset.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        setenv("KX20_BOX_ROOT", root_.c_str(), 1);
        for (auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        execl(program.c_str(), program.c_str(), (char*)nullptr);
        // _exit skips the exit handlers and stdio buffers inherited from the test process; Wait
        // then reports the failed start as 127.
        _exit(127);
    }
}

BoxProcess::~BoxProcess() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    unlink(out_path_.c_str());
    unlink(err_path_.c_str());
}

bool BoxProcess::running() {
    if (exited_) return false;
    int st;
    // A child's status can be collected only once, so it is kept in status_; exited_ then stops
    // later calls from signalling a pid the system may have reused.
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
        exited_ = true;
        status_ = st;
        return false;
    }
    return true;
}

std::string BoxProcess::out() const { return slurp(out_path_); }
std::string BoxProcess::err() const { return slurp(err_path_); }

bool BoxProcess::WaitForOutput(const std::string& text, int timeout_ms) {
    // The wait also ends when the program does, so an early exit does not use up the timeout. The
    // second search decides the result and catches text printed just before the exit.
    return WaitFor([&] { return out().find(text) != std::string::npos || !running(); }, timeout_ms) &&
           out().find(text) != std::string::npos;
}

void BoxProcess::Signal(int sig) {
    if (pid_ > 0 && !exited_) kill(pid_, sig);
}

int BoxProcess::Wait(int timeout_ms) {
    // On a timeout the child is left running. Otherwise exit code 3 gives 3, and death by SIGKILL
    // (9) gives -1009.
    if (!WaitFor([&] { return !running(); }, timeout_ms)) return -2000;
    if (WIFEXITED(status_)) return WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) return -1000 - WTERMSIG(status_);
    return -3000;
}

std::string BoxProcess::Control(const std::string& line) const {
    return Host_Control_Request(root_ + "/tmp/kx20.ctl", line);
}

bool KeepFile(const std::string& host_file, const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The partial copy lies in the target folder so the rename stays within one file system and
    // swaps the file in whole.
    const fs::path part = fs::path(folder) / (name + "." + std::to_string(getpid()) + ".part");
    fs::copy_file(host_file, part, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(part, fs::path(folder) / name, ec);
    EXPECT_FALSE(ec) << host_file << " -> " << folder << "/" << name << ": " << ec.message();
    return !ec;
}

}  // namespace boxtest
