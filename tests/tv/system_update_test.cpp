// System update: finding the instruction file, every command and kind on a
// USB disk in a temporary root, the images through the flash model, and a
// medium that goes away part-way.
#include <linux/cdrom.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "core/flash.h"
#include "flash_control.h"
#include "setup/system_update.h"
#include "tv_rig.h"

namespace fs = std::filesystem;

namespace {

class SystemUpdate : public tvtest::TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        Language('2');
        fs::create_directories(root_.path("/mnt/net2"));
        fs::create_directories(root_.path("/mnt/net3"));
        Disks(3);
        root_.write("/dev/sr0", "");  // a drive without a disc
    }
    void Disks(int count) { root_.write("/tmp/mount_count", std::string(1, char('0' + count))); }
    std::string Log() const { return root_.exists("/tmp/shell.log") ? root_.read("/tmp/shell.log") : ""; }
    void Run(const std::string& line) { Update_Run_Line(line.c_str(), "/mnt/net2/"); }
    bool CdromAsked() const { return Host_Cdrom_Requests(CDROM_DRIVE_STATUS) > 0; }
    // An image on the disk with its checksum file made by the real tool.
    void Image(const std::string& name, const std::string& bytes, bool checksum) {
        root_.write("/mnt/net2/" + name, bytes);
        if (!checksum) return;
        const std::string cmd = "cd " + Box_ShellQuote(root_.path("/mnt/net2")) + " && sha256sum " +
                                Box_ShellQuote(name) + " > " + Box_ShellQuote(name + ".sha256");
        ASSERT_EQ(0, system(cmd.c_str()));
    }
};

TEST_F(SystemUpdate, DiskTwoIsSearchedWithBothNamesBeforeDiskThreeAndNoDiscWhileADiskIsThere) {
    std::string dir;
    bool medium = false;
    EXPECT_EQ(Update_Find_Instruction(dir, &medium), nullptr);
    EXPECT_TRUE(medium) << "disks are there, only the file is missing";
    EXPECT_FALSE(CdromAsked()) << "a mounted USB disk keeps the disc out of the search";

    root_.write("/mnt/net3/r415_inst.txt", "three\n");
    root_.write("/mnt/net2/norvo_inst.txt", "two\n");
    FILE* f = Update_Find_Instruction(dir, &medium);
    ASSERT_NE(f, nullptr);
    char line[16] = "";
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    fclose(f);
    EXPECT_STREQ(line, "two\n");
    EXPECT_EQ(dir, "/mnt/net2/");

    fs::remove(root_.path("/mnt/net2/norvo_inst.txt"));
    f = Update_Find_Instruction(dir, &medium);
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(dir, "/mnt/net3/");

    Disks(1);
    EXPECT_EQ(Update_Find_Instruction(dir, &medium), nullptr);
    EXPECT_FALSE(medium);
    EXPECT_TRUE(CdromAsked()) << "without a USB disk the disc is looked at";
}

TEST_F(SystemUpdate, UpdateKeepsTheOldFileUntilTheNewOneIsInPlace) {
    root_.write("/mnt/vod_tarn/x.bin", "old");
    root_.write("/mnt/net2/x.bin", "new bytes");
    Run("UPDATE file /mnt/vod_tarn/x.bin");
    EXPECT_EQ(root_.read("/mnt/vod_tarn/x.bin"), "new bytes");
    EXPECT_EQ(root_.read("/mnt/vod_tarn/x.bin.ori"), "old");
    EXPECT_NE(Log().find("'cp' '-f' '/mnt/net2/x.bin' '/mnt/vod_tarn/x.bin.new'\n"), std::string::npos);
    EXPECT_FALSE(root_.exists("/mnt/vod_tarn/x.bin.new"));

    // The copy fails: the old file comes back from its ".ori" copy.
    root_.write("/mnt/net2/x.bin", "newer");
    Box_Shell_Register("cp", [](const std::vector<std::string>&) { return 1; });
    Run("update file /mnt/vod_tarn/x.bin");
    Box_Shell_Register("cp", nullptr);
    EXPECT_EQ(root_.read("/mnt/vod_tarn/x.bin"), "new bytes");
    EXPECT_FALSE(root_.exists("/mnt/vod_tarn/x.bin.new"));

    // No target yet: nothing is installed.
    Run("update file /mnt/vod_tarn/y.bin");
    EXPECT_FALSE(root_.exists("/mnt/vod_tarn/y.bin"));
    // A kind in capitals does nothing.
    root_.write("/mnt/vod_tarn/z.bin", "z");
    root_.write("/mnt/net2/z.bin", "zz");
    Run("update FILE /mnt/vod_tarn/z.bin");
    EXPECT_EQ(root_.read("/mnt/vod_tarn/z.bin"), "z");
}

TEST_F(SystemUpdate, TargetsOutsideTheirPlaceAreRefused) {
    root_.write("/mnt/vod_tarn/keep.txt", "keep");
    root_.write("/mnt/net2/keep.txt", "evil");
    root_.write("/mnt/net2/run.sh", "echo hi\n");
    const char* lines[] = {
        "update file /mnt/vod_tarn/../vod_tarn/keep.txt", "copy file keep.txt",  "create file ../keep.txt",
        "delete file /mnt/net2/../vod_tarn/keep.txt",      "execute any /mnt/net2/run.sh",
        "execute any ../net2/run.sh",
    };
    for (const char* l : lines) Run(l);
    EXPECT_EQ(root_.read("/mnt/vod_tarn/keep.txt"), "keep");
    EXPECT_EQ(Log().find("'sh'"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("'cp'"), std::string::npos) << Log();
}

TEST_F(SystemUpdate, CreateCopyAndDeleteFilesAndFolders) {
    root_.write("/mnt/vod_tarn/there.txt", "first");
    root_.write("/mnt/net2/there.txt", "second");
    Run("create file /mnt/vod_tarn/there.txt");
    EXPECT_EQ(root_.read("/mnt/vod_tarn/there.txt"), "first") << "create refuses an existing target";
    root_.write("/mnt/net2/new.txt", "fresh");
    Run("create file /mnt/vod_tarn/new.txt New");
    EXPECT_EQ(root_.read("/mnt/vod_tarn/new.txt"), "fresh");

    Run("copy file /mnt/vod_tarn/there.txt");
    EXPECT_EQ(root_.read("/mnt/vod_tarn/there.txt"), "second");

    Run("create dir /mnt/vod_tarn/d");
    EXPECT_TRUE(fs::is_directory(root_.path("/mnt/vod_tarn/d")));
    root_.write("/mnt/vod_tarn/d/f", "x");
    Run("delete dir /mnt/vod_tarn/d");
    EXPECT_TRUE(fs::is_directory(root_.path("/mnt/vod_tarn/d"))) << "only an empty folder goes";
    Run("delete file /mnt/vod_tarn/d/f");
    Run("Delete dir /mnt/vod_tarn/d");
    EXPECT_FALSE(root_.exists("/mnt/vod_tarn/d"));
    Run("frobnicate file /mnt/vod_tarn/new.txt");
    EXPECT_TRUE(root_.exists("/mnt/vod_tarn/new.txt"));
}

TEST_F(SystemUpdate, ScriptsRunWithTheShellAsOneArgumentEachAndEmptyOnesNot) {
    root_.write("/mnt/net2/empty.sh", "");
    Run("execute any empty.sh");
    EXPECT_EQ(Log().find("'sh'"), std::string::npos);
    root_.write("/mnt/net2/it's;$(x).sh", "echo\n");
    Run("execute x it's;$(x).sh");
    std::string found;
    std::string log = Log();
    for (size_t at = 0; at < log.size();) {
        size_t eol = log.find('\n', at);
        auto words = Box_ShellSplit(log.substr(at, eol - at));
        if (words.size() == 3 && words[0] == "sh") found += words[1] + "|" + words[2] + "\n";
        at = eol + 1;
    }
    EXPECT_EQ(found, "/mnt/net2/it's;$(x).sh|/mnt/net2/\n");
}

TEST_F(SystemUpdate, ImagesGoThroughTheFlashWritersAndABadOneLeavesTheFlashUntouched) {
    ASSERT_EQ(Host_Flash_MakeImage(FLASH_SIZE), 0);
    const std::string blank = Host_Flash_Image();
    std::string logo(4096, '\0');
    for (size_t i = 0; i < logo.size(); ++i) logo[i] = char(i * 7);
    Image("nochk.bin", logo, false);
    Run("update logo nochk.bin");
    EXPECT_EQ(Host_Flash_Image(), blank) << "no checksum file";
    Image("big.bin", std::string(FLASH_LOGO_AREA + 1, 'x'), true);
    Run("update logo big.bin");
    EXPECT_EQ(Host_Flash_Image(), blank) << "larger than the area";
    Image("logo.bin", logo, true);
    Run("update logo /mnt/net2/logo.bin");
    EXPECT_EQ(Host_Flash_Image(), blank) << "an absolute image path is refused";
    Run("update logo logo.bin");
    EXPECT_EQ(Host_Flash_Image().substr(FLASH_LOGO_ADDRESS, logo.size()), logo);
}

// The medium goes away after the first line: the run stops there and returns.
TEST_F(SystemUpdate, AMediumRemovedBetweenLinesEndsTheRunWithoutTheRestartRequest) {
    root_.write("/mnt/net2/r415_inst.txt", "execute any pull.sh\ncreate dir /mnt/vod_tarn/late\n");
    root_.write("/mnt/net2/pull.sh", "umount\n");
    Box_Shell_Register("sh", [this](const std::vector<std::string>&) {
        Disks(1);
        return 0;
    });
    std::atomic<bool> done{false};
    std::thread keys([&] {
        while (!done) {
            uint8_t expected = 0;
            Box_IR.compare_exchange_strong(expected, 13);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    Update_FromUsb();
    done = true;
    keys.join();
    Box_Shell_Register("sh", nullptr);
    EXPECT_NE(Log().find("'sh' '/mnt/net2/pull.sh' '/mnt/net2/'"), std::string::npos);
    EXPECT_FALSE(root_.exists("/mnt/vod_tarn/late"));
}

}  // namespace
