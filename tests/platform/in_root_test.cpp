// Box paths stay beneath the root: a link or ".." on a disk never leads a seam
// call or a simulated shell command to a file outside it, while the links of
// the box itself (/mnt/vod_tarn, a mounted disk, the serial lines) still work.
// Every case runs with openat2 and with the component walk that stands in for it.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "box_test.h"
#include "host.h"
#include "host_pty.h"

namespace fs = std::filesystem;
using boxtest::TempRoot;

namespace {

constexpr char kOutsideBytes[] = "outside bytes, not the box's";

// A folder beside the root that nothing of the box may change or read.
class Outside {
  public:
    Outside() {
        std::string tmpl = (fs::temp_directory_path() / "kx20-outside-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = tmpl;
        write("victim", kOutsideBytes);
        fs::create_directories(dir_ + "/folder");
        write("folder/kept", kOutsideBytes);
    }
    ~Outside() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Every name and its bytes.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir_)) {
            std::string rel = fs::relative(e.path(), dir_).string();
            if (e.is_symlink()) out[rel] = "link";
            else if (e.is_directory()) out[rel] = "folder";
            else if (!e.is_regular_file()) out[rel] = "special";  // never opened: a FIFO would wait
            else out[rel] = read(e.path().string());
        }
        return out;
    }

  private:
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    static std::string read(const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::string dir_;
};

// The outside name as a link placed in the root: absolute, or relative with
// more ".." than the root is deep.
std::string link_target(const Outside& out, const std::string& name, bool absolute) {
    if (absolute) return out.path(name);
    std::string up;
    for (int i = 0; i < 40; ++i) up += "../";
    return up + out.path(name).substr(1);
}

class InRoot : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { Host_UseComponentWalk(GetParam()); }
    void TearDown() override { Host_UseComponentWalk(false); }
    void place_link(const std::string& box_path, const std::string& target) {
        fs::create_directories(fs::path(root.path(box_path)).parent_path());
        ASSERT_EQ(0, symlink(target.c_str(), root.path(box_path).c_str())) << box_path;
    }
    // Every regular file of the root holding the outside bytes.
    std::string outside_bytes_in_root() const {
        std::string found;
        for (const auto& e : fs::recursive_directory_iterator(root.dir())) {
            if (fs::is_symlink(e.symlink_status()) || !e.is_regular_file()) continue;
            std::ifstream f(e.path(), std::ios::binary);
            std::stringstream ss;
            ss << f.rdbuf();
            if (ss.str().find(kOutsideBytes) != std::string::npos) found += e.path().string() + " ";
        }
        return found;
    }
    TempRoot root;
    Outside out;
};

std::string read_fd(int fd) {
    std::string s;
    char buf[256];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, size_t(n));
    return s;
}

// Each seam call through a link out of the root, or through "..": the outside
// stays as it was and no outside byte is read.
TEST_P(InRoot, NoSeamCallReachesOutside) {
    const auto before = out.snapshot();
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    for (bool absolute : {true, false}) {
        SCOPED_TRACE(absolute ? "absolute links" : "relative links");
        std::error_code ec;
        fs::remove_all(root.path("/mnt/net1/vod_tarn"), ec);
        root.write("/mnt/net1/vod_tarn/box.txt", "box");
        place_link("/mnt/net1/vod_tarn/file_link", link_target(out, "victim", absolute));
        place_link("/mnt/net1/vod_tarn/folder_link", link_target(out, "folder", absolute));
        const std::string up = "/mnt/vod_tarn/" + std::string(link_target(out, "victim", false));

        const Case cases[] = {
            {"open for writing a link", [] {
                 int fd = Box_open("/mnt/vod_tarn/file_link", O_WRONLY | O_TRUNC | O_CREAT, 0644);
                 if (fd >= 0) {
                     EXPECT_EQ(Box_write(fd, "box", 3), 3);
                     close(fd);
                 }
             }},
            {"fopen w of a link", [] {
                 if (FILE* f = Box_fopen("/mnt/vod_tarn/file_link", "wb")) {
                     fputs("box", f);
                     fclose(f);
                 }
             }},
            {"fopen a of a link", [] {
                 if (FILE* f = Box_fopen("/mnt/vod_tarn/file_link", "ab")) {
                     fputs("box", f);
                     fclose(f);
                 }
             }},
            {"open for reading a link", [] {
                 int fd = Box_open("/mnt/vod_tarn/file_link", O_RDONLY);
                 if (fd >= 0) {
                     EXPECT_EQ(read_fd(fd).find(kOutsideBytes), std::string::npos);
                     close(fd);
                 }
             }},
            {"open through \"..\"", [up] {
                 int fd = Box_open(up.c_str(), O_RDWR | O_TRUNC);
                 if (fd >= 0) {
                     EXPECT_EQ(read_fd(fd).find(kOutsideBytes), std::string::npos);
                     close(fd);
                 }
             }},
            {"open in a linked folder", [] {
                 int fd = Box_open("/mnt/vod_tarn/folder_link/kept", O_WRONLY | O_TRUNC);
                 if (fd >= 0) close(fd);
                 fd = Box_open("/mnt/vod_tarn/folder_link/new", O_WRONLY | O_CREAT | O_EXCL, 0644);
                 if (fd >= 0) close(fd);
             }},
            {"rename into a linked folder", [] {
                 Box_rename("/mnt/vod_tarn/box.txt", "/mnt/vod_tarn/folder_link/kept");
                 Box_rename("/mnt/vod_tarn/box.txt", "/mnt/vod_tarn/folder_link/moved");
             }},
            {"rename out of a linked folder", [] { Box_rename("/mnt/vod_tarn/folder_link/kept", "/mnt/vod_tarn/taken"); }},
            {"unlink in a linked folder", [] { Box_unlink("/mnt/vod_tarn/folder_link/kept"); }},
            {"unlink through \"..\"", [up] { Box_unlink(up.c_str()); }},
            {"link into a linked folder", [] {
                 Box_link("/mnt/vod_tarn/box.txt", "/mnt/vod_tarn/folder_link/linked");
             }},
            {"link of an outside file", [] { Box_link("/mnt/vod_tarn/folder_link/kept", "/mnt/vod_tarn/taken2"); }},
            {"mkdir in a linked folder", [] { Box_mkdir("/mnt/vod_tarn/folder_link/made", 0755); }},
            {"opendir of a linked folder", [] {
                 if (DIR* d = Box_opendir("/mnt/vod_tarn/folder_link")) {
                     while (struct dirent* e = readdir(d)) EXPECT_STRNE(e->d_name, "kept");
                     closedir(d);
                 }
             }},
            {"stat and access of a link", [] {
                 struct stat st;
                 EXPECT_NE(Box_stat("/mnt/vod_tarn/file_link", &st), 0);
                 EXPECT_FALSE(Box_Exists("/mnt/vod_tarn/folder_link/kept"));
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            c.call();
            EXPECT_EQ(out.snapshot(), before);
            EXPECT_EQ(outside_bytes_in_root(), "");
        }
    }
}

// The box's own links resolve inside the root: /mnt/vod_tarn (relative as laid
// out, or absolute as on the box), a link to an absolute box path, ".." that
// stays inside, a new file through a link whose target is still missing, and the
// serial line's pseudo-terminal.
TEST_P(InRoot, TheBoxsOwnLinksResolveInsideTheRoot) {
    for (bool absolute : {false, true}) {
        SCOPED_TRACE(absolute ? "/mnt/vod_tarn -> /mnt/net1/vod_tarn" : "/mnt/vod_tarn -> net1/vod_tarn");
        std::error_code ec;
        fs::remove(root.path("/mnt/vod_tarn"), ec);
        place_link("/mnt/vod_tarn", absolute ? "/mnt/net1/vod_tarn" : "net1/vod_tarn");

        int fd = Box_open("/mnt/vod_tarn/a.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << strerror(errno);
        EXPECT_EQ(Box_write(fd, "abc", 3), 3);
        close(fd);
        EXPECT_EQ(root.read("/mnt/net1/vod_tarn/a.txt"), "abc");
        EXPECT_EQ(Box_rename("/mnt/vod_tarn/a.txt", "/mnt/vod_tarn/b.txt"), 0);
        EXPECT_EQ(Box_link("/mnt/vod_tarn/b.txt", "/mnt/vod_tarn/c.txt"), 0);
        EXPECT_EQ(Box_unlink("/mnt/vod_tarn/c.txt"), 0);
        EXPECT_EQ(Box_mkdir("/mnt/vod_tarn/kx20/", 0755), 0);
        EXPECT_TRUE(fs::is_directory(root.path("/mnt/net1/vod_tarn/kx20")));
        EXPECT_EQ(Box_fsyncdir("/mnt/vod_tarn"), 0);
        struct stat st;
        EXPECT_EQ(Box_stat("/mnt/vod_tarn/b.txt", &st), 0);
        EXPECT_EQ(st.st_size, 3);
        struct statfs sfs;
        EXPECT_EQ(Box_statfs("/mnt/vod_tarn", &sfs), 0);
        DIR* d = Box_opendir("/mnt/vod_tarn/");
        ASSERT_NE(d, nullptr);
        bool seen = false;
        while (struct dirent* e = readdir(d)) seen = seen || strcmp(e->d_name, "b.txt") == 0;
        closedir(d);
        EXPECT_TRUE(seen);

        // A link to an absolute box path, and ".." inside the root.
        place_link("/mnt/net1/vod_tarn/alias.txt", "/mnt/net1/vod_tarn/b.txt");
        FILE* f = Box_fopen("/mnt/vod_tarn/alias.txt", "rb");
        ASSERT_NE(f, nullptr);
        char buf[8] = {};
        EXPECT_EQ(fread(buf, 1, sizeof buf, f), 3u);
        fclose(f);
        EXPECT_STREQ(buf, "abc");
        EXPECT_TRUE(Box_Exists("/mnt/net1/../net1/vod_tarn/b.txt"));
        EXPECT_TRUE(Box_Exists("/mnt/vod_tarn/../vod_tarn/b.txt")) << "\"..\" of the link's folder, as the kernel walks it";
        EXPECT_TRUE(Box_Exists("/../../mnt/vod_tarn/b.txt")) << "\"..\" at the root stays at the root";

        // A new file through a link to a name not made yet lands where the link points in the root.
        place_link("/tmp/pending", "/mnt/vod_tarn/made.txt");
        fd = Box_open("/tmp/pending", O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0) << strerror(errno);
        close(fd);
        EXPECT_TRUE(fs::is_regular_file(root.path("/mnt/net1/vod_tarn/made.txt")));

        for (const char* name : {"a.txt", "b.txt", "alias.txt", "made.txt"}) fs::remove(root.path("/mnt/net1/vod_tarn/") + name, ec);
        fs::remove(root.path("/mnt/net1/vod_tarn/kx20"), ec);
        fs::remove(root.path("/tmp/pending"), ec);
    }

    // A mounted disk is a link into dev/: a file on it opens.
    root.write("/dev/sdb1.d/song_kx20.txt", "disk");
    ASSERT_EQ(Box_mkdir("/mnt/net2", 0755), 0);
    ASSERT_EQ(Box_System("mount /dev/sdb1 /mnt/net2"), 0);
    int fd = Box_open("/mnt/net2/song_kx20.txt", O_RDONLY);
    ASSERT_GE(fd, 0) << strerror(errno);
    EXPECT_EQ(read_fd(fd), "disk");
    close(fd);
    EXPECT_EQ(Box_System("umount /mnt/net2"), 0);

    // The serial line: its box path is a link to the host's pseudo-terminal.
    Host_Pty pty;
    ASSERT_EQ(Host_Pty_Open("/dev/ttyS1", &pty), 0);
    fd = Box_open("/dev/ttyS1", O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0) << strerror(errno);
    EXPECT_EQ(Box_write(fd, "x", 1), 1);
    char c = 0;
    EXPECT_EQ(read(pty.master, &c, 1), 1);
    EXPECT_EQ(c, 'x');
    close(fd);
    Host_Pty_Close(&pty);
}

// The kernel refuses a ".." lookup (a mounted disk is a relative link into
// dev/) when a rename ran anywhere meanwhile; other programs' renames must not
// make a file on a disk look missing.
TEST_P(InRoot, OpensThroughAMountedDiskHoldWhileFilesAreRenamed) {
    root.write("/dev/sdb.d/vod_tarn/song_kx20.txt", "disk");
    ASSERT_EQ(Box_mkdir("/mnt/net2", 0755), 0);
    ASSERT_EQ(Box_System("mount /dev/sdb /mnt/net2"), 0);
    std::atomic<bool> stop{false};
    std::thread renamer([&] {
        std::string a = out.path("a"), b = out.path("b");
        std::ofstream(a) << "x";
        while (!stop) {
            rename(a.c_str(), b.c_str());
            rename(b.c_str(), a.c_str());
        }
    });
    int missing = 0;
    for (int i = 0; i < 20000; ++i)
        if (!Box_Exists("/mnt/net2/vod_tarn/song_kx20.txt")) ++missing;
    stop = true;
    renamer.join();
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(Box_System("umount /mnt/net2"), 0);
}

// The shell hook's file commands act inside the root: a redirection, a copy, a
// move, a removal, a mkdir or a touch through a link out of it changes nothing
// outside, and a copied tree keeps its links as links without reading their
// targets.
TEST_P(InRoot, ShellCommandsStayInsideTheRoot) {
    const auto before = out.snapshot();
    for (bool absolute : {true, false}) {
        SCOPED_TRACE(absolute ? "absolute links" : "relative links");
        std::error_code ec;
        fs::remove_all(root.path("/mnt/net1/vod_tarn"), ec);
        fs::remove_all(root.path("/mnt/stick"), ec);
        root.write("/mnt/net1/vod_tarn/src.txt", "box");
        root.write("/mnt/stick/song.txt", "stick");
        place_link("/mnt/stick/secret", link_target(out, "victim", absolute));
        place_link("/mnt/stick/away", link_target(out, "folder", absolute));
        place_link("/mnt/net1/vod_tarn/file_link", link_target(out, "victim", absolute));
        place_link("/mnt/net1/vod_tarn/folder_link", link_target(out, "folder", absolute));

        const char* commands[] = {
            "echo box > /mnt/vod_tarn/file_link",
            "echo box >> /mnt/vod_tarn/file_link",
            "echo box > /mnt/vod_tarn/folder_link/kept",
            "cp /mnt/vod_tarn/src.txt /mnt/vod_tarn/file_link",
            "cp /mnt/vod_tarn/src.txt /mnt/vod_tarn/folder_link",
            "cp /mnt/stick/secret /mnt/vod_tarn/copied.txt",
            "cp -r /mnt/stick /mnt/vod_tarn/stick_copy",
            "cp -r /mnt/stick/away /mnt/vod_tarn/away_copy",
            "mv /mnt/vod_tarn/src.txt /mnt/vod_tarn/folder_link/moved",
            "mv /mnt/vod_tarn/folder_link/kept /mnt/vod_tarn/taken",
            "mkdir -p /mnt/vod_tarn/folder_link/a/b",
            "mkdir /mnt/vod_tarn/folder_link/c",
            "touch /mnt/vod_tarn/folder_link/t",
            "mknod /mnt/vod_tarn/folder_link/pipe c 10 1",
            "rm -f /mnt/vod_tarn/folder_link/kept",
            "rm -rf /mnt/vod_tarn/folder_link/",
            "rm -rf /mnt/stick",
        };
        for (const char* command : commands) {
            SCOPED_TRACE(command);
            Box_System(command);
            EXPECT_EQ(out.snapshot(), before);
            EXPECT_EQ(outside_bytes_in_root(), "");
        }
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root.path("/mnt/net1/vod_tarn/stick_copy/secret"))));
        EXPECT_EQ(root.read("/mnt/net1/vod_tarn/stick_copy/song.txt"), "stick");
        EXPECT_FALSE(fs::exists(fs::symlink_status(root.path("/mnt/stick")))) << "rm -rf removed the tree";
        EXPECT_FALSE(fs::exists(fs::symlink_status(root.path("/mnt/net1/vod_tarn/folder_link"))))
            << "rm -rf removed the link itself";
    }
    // The commands still work inside the root.
    ASSERT_EQ(Box_System("mkdir -p /mnt/vod_tarn/x/y && echo hi > /mnt/vod_tarn/x/y/f && cp /mnt/vod_tarn/x/y/f /mnt/vod_tarn/x/g"), 0);
    EXPECT_EQ(root.read("/mnt/net1/vod_tarn/x/g"), "hi\n");
    ASSERT_EQ(Box_System("cp -r /mnt/vod_tarn/x /tmp/x && rm -r /mnt/vod_tarn/x && mv /tmp/x /tmp/z"), 0);
    EXPECT_EQ(root.read("/tmp/z/y/f"), "hi\n");
    EXPECT_FALSE(fs::exists(root.path("/mnt/net1/vod_tarn/x")));
    EXPECT_NE(Box_System("rm -rf /"), 0);
    EXPECT_NE(Box_System("rm -rf /mnt/.."), 0);
    EXPECT_TRUE(fs::is_directory(root.path("/mnt/net1/vod_tarn")));
}

INSTANTIATE_TEST_SUITE_P(Resolution, InRoot, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ComponentWalk" : "Openat2"; });

}  // namespace
