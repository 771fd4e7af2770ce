// A disk can carry links: a save of the box never writes through one to a
// file outside the root, and a list file that is a link out of the root never
// reads one. Every writer kind and a reader, for a link placed at the saved
// file's temporary name, at the file itself, and at a folder on its way.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "catalogue/list_lines.h"
#include "catalogue_test.h"
#include "player/playlist.h"

namespace fs = std::filesystem;

namespace {

const std::string kOutside = "outside bytes, not the box's\r\n";

class RootLinks : public cattest::Box {
  protected:
    void SetUp() override {
        cattest::Box::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "kx20-outside-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        outside_ = tmpl;
        fs::create_directories(outside_ + "/folder");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(outside_, ec);
        cattest::Box::TearDown();
    }
    std::string outside(const std::string& name) const { return outside_ + "/" + name; }
    std::string read_host(const std::string& p) const {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    void write_host(const std::string& p, const std::string& bytes) const {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    void link(const std::string& box_path, const std::string& target) const {
        std::error_code ec;
        fs::remove(root.path(box_path), ec);
        fs::create_directories(fs::path(root.path(box_path)).parent_path());
        ASSERT_EQ(symlink(target.c_str(), root.path(box_path).c_str()), 0) << box_path;
    }
    std::string outside_;
};

// A target outside the root: its absolute host path, or enough ".." to climb
// past the root's top.
std::string out_of_root(const std::string& host_path, bool absolute) {
    if (absolute) return host_path;
    std::string up;
    for (int i = 0; i < 32; ++i) up += "../";
    return up + host_path.substr(1);
}

}  // namespace

TEST_F(RootLinks, NoWriterWritesThroughALinkOutOfTheRoot) {
    struct Writer {
        const char* what;
        std::string path;  // the saved file
        std::function<bool()> save;  // true when the save reported success
        bool replaces;  // saves the whole file anew (rather than appending to it)
    };
    const std::string pad(65, 'P');
    const Writer writers[] = {
        {"durable save (mount count)", "/tmp/mount_count", [] { return Write_File_Atomic("/tmp/mount_count", "1", 1) == 0; },
         true},
        {"durable save (settings)", "/mnt/vod_tarn/setup123456789.dat",
         [] { return Write_File_Atomic("/mnt/vod_tarn/setup123456789.dat", "setup", 5) == 0; }, true},
        {"derived copy (pad songs)", "/mnt/vod_tarn/pad_song_kx20.txt",
         [&] { return Write_Derived_File("/mnt/vod_tarn/pad_song_kx20.txt", pad.data(), pad.size()) == 0; }, true},
        {"derived copy (pad singers)", "/mnt/vod_tarn/pad_singer_kx20.txt",
         [&] { return Write_Derived_File("/mnt/vod_tarn/pad_singer_kx20.txt", pad.data(), 17) == 0; }, true},
        {"play log append", "/mnt/vod_tarn/song123456789_8.txt",
         [] {
             memcpy(g_Play_List[g_cur_point].number, "50012345", 8);
             QVRec_Song();
             return true;
         },
         false},
    };
    enum Place { Temporary, TheFile, Folder };
    for (const Writer& w : writers) {
        for (Place place : {Temporary, TheFile, Folder}) {
            for (bool absolute : {true, false}) {
                SCOPED_TRACE(std::string(w.what) + (place == Temporary ? ": the temporary" : place == TheFile ? ": the file" : ": a folder") +
                             (absolute ? ", absolute link" : ", relative link"));
                std::error_code ec;
                fs::remove_all(root.path("/mnt/net1/vod_tarn"), ec);
                fs::create_directories(root.path("/mnt/net1/vod_tarn"));
                fs::remove(root.path("/tmp/mount_count"), ec);
                fs::remove(root.path("/tmp/mount_count.tmp"), ec);
                write_host(outside("victim"), kOutside);
                write_host(outside("folder/" + fs::path(w.path).filename().string()), kOutside);
                std::string file = w.path;
                if (place == Temporary) {
                    link(w.path + ".tmp", out_of_root(outside("victim"), absolute));
                } else if (place == TheFile) {
                    link(w.path, out_of_root(outside("victim"), absolute));
                } else {
                    // The folder of the file: /tmp is the box's own, so a sub-folder there.
                    if (w.path.rfind("/tmp/", 0) == 0) continue;
                    fs::remove(root.path("/mnt/vod_tarn"), ec);
                    link("/mnt/vod_tarn", out_of_root(outside("folder"), absolute));
                }
                bool saved = w.save();
                EXPECT_EQ(read_host(outside("victim")), kOutside);
                EXPECT_EQ(read_host(outside("folder/" + fs::path(w.path).filename().string())), kOutside);
                if (place == Folder) {
                    fs::remove(root.path("/mnt/vod_tarn"), ec);
                    link("/mnt/vod_tarn", "net1/vod_tarn");
                    continue;
                }
                struct stat st;
                if (w.replaces) {
                    EXPECT_TRUE(saved);
                    ASSERT_EQ(lstat(root.path(file).c_str(), &st), 0);
                    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the saved file is a file of its own";
                } else if (lstat(root.path(file).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                    EXPECT_EQ(root.read(file), "50012345");
                }
            }
        }
    }
}

// A list file that is a link: one out of the root reads as missing; one to a
// box path (absolute, as the box's own links are) reads that file in the root.
TEST_F(RootLinks, AListFileLinkedOutOfTheRootIsNeverReadOutside) {
    const char* list = "/mnt/vod_tarn/song_kx20.txt";
    write_host(outside("victim"), kOutside);
    for (bool absolute : {true, false}) {
        SCOPED_TRACE(absolute ? "absolute link" : "relative link");
        link(list, out_of_root(outside("victim"), absolute));
        FILE* f = Fopen_Regular_File(list);
        std::string got;
        if (f) {
            char buf[256];
            size_t n = fread(buf, 1, sizeof buf, f);
            got.assign(buf, n);
            fclose(f);
        }
        EXPECT_EQ(got.find("outside"), std::string::npos);
        EXPECT_EQ(Open_Regular_File(list), -1);
    }
    root.write("/mnt/net1/vod_tarn/real_list.txt", "in the root\r\n");
    link(list, "/mnt/net1/vod_tarn/real_list.txt");
    FILE* f = Fopen_Regular_File(list);
    ASSERT_NE(f, nullptr);
    char buf[64] = {};
    EXPECT_EQ(fread(buf, 1, sizeof buf - 1, f), 13u);
    fclose(f);
    EXPECT_STREQ(buf, "in the root\r\n");
}
