// Smart delete on the disks: the space of a selection, the removal of its
// files, the delete history and the song lists after a deletion, the export of
// delete lists to a stick, the history pages, and failing writes on each.
#include <errno.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "catalogue/list_files.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host_control.h"
#include "import/import.h"
#include "import/smart_delete.h"
#include "kx20_vga/screen_3th.h"
#include "setup/setup.h"
#include "songcat_test.h"

namespace fs = std::filesystem;

namespace {

// A list record typed from its layout: 65 bytes (number 0-4, mode, language,
// name at 7, singer at 27, flags '0' at 61) or 173 (number 0-7, mode,
// language, name at 10, singer at 70, flags at 166); spaces elsewhere, CR LF.
std::string Line(size_t length, const std::string& number, const std::string& name) {
    const bool five = length == 65;
    std::string r(length, ' ');
    r.replace(0, number.size(), number);
    r[number.size()] = '1';
    r[number.size() + 1] = '1';
    r.replace(five ? 7 : 10, name.size(), name);
    r.replace(five ? 27 : 70, 6, "SINGER");
    r[five ? 61 : 166] = '0';
    r.replace(length - 2, 2, "\r\n");
    return r;
}
std::string Line5(const std::string& five, const std::string& name) { return Line(65, five, name); }
std::string Line8(const std::string& eight, const std::string& name) { return Line(173, eight, name); }

// Presses each key until its condition holds (what the page under test
// publishes on the disks), then the next; the last key until the feeder goes.
class KeySteps {
  public:
    struct Step {
        uint8_t key;
        std::function<bool()> done;
    };
    explicit KeySteps(std::vector<Step> steps)
        : steps_(std::move(steps)), t_([this] {
              size_t i = 0;
              while (!stop_) {
                  if (i + 1 < steps_.size() && steps_[i].done && steps_[i].done()) ++i;
                  Box_IR = steps_[i].key;
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          }) {}
    ~KeySteps() {
        stop_ = true;
        t_.join();
        Box_IR = 0;
    }

  private:
    std::vector<Step> steps_;
    std::atomic<bool> stop_{false};
    std::thread t_;
};

class SmartDeleteDisks : public songcat::DiskPages {
  protected:
    void SetUp() override {
        DiskPages::SetUp();
        g_SetupData.Language = '2';
        Change_Message();
        SetupPageFlag = 35;
        new_delete_flag = 3;
        new_delete_process = 0;
        list_output_process = 0;
        delete_list_select = 0;
        delete_total_space = 0;
    }
    void TearDown() override {
        Host_SetFreeSpace("/mnt/net1", -1, 0);
        new_delete_flag = 0;
        new_delete_process = 0;
        list_output_process = 0;
        delete_list_select = 0;
        DiskPages::TearDown();
    }
    // Catalogue records by number with the given flags byte.
    void songs(const std::vector<std::pair<std::string, uint8_t>>& numbers) {
        g_TotalSong = 0;
        delete_list_select = 0;
        for (auto& [n, flag] : numbers) {
            SongData s;
            memset(&s, ' ', sizeof s);
            memcpy(s.number, n.data(), 8);
            s.flag = flag;
            if (flag & 0x10) delete_list_select = uint16_t(delete_list_select + 1);
            g_SongData[g_TotalSong++] = s;
        }
    }
    void file(const std::string& path, size_t size) {
        root.write(path, "");
        fs::resize_file(root.path(path), size);
    }
    uint8_t flag_of(const std::string& number) const {
        const int i = search_song_by_no(g_SongData, g_TotalSong, number.c_str());
        return i < 0 ? 0xFF : g_SongData[i].flag;
    }
    // Disk 2 a stick (no song list), or a song disk.
    void second_disk(bool song_disk) {
        mount_disks(2);
        if (song_disk) write_list(2, "song_kx20.txt", Line5("55555", "SONGDISK"));
    }
};

constexpr uint32_t MB = 1u << 20;

TEST_F(SmartDeleteDisks, SpaceCountsTheFirstFileFoundOfEachSelectedSong) {
    mount_disks(2);
    // 12345678: an .avi and an .mpg on disk 1 (mpg comes first in the order),
    // a bigger copy on disk 2 that is not counted.
    file("/mnt/net1/song/12/34/56/12345678.avi", 9 * MB);
    file("/mnt/net1/song/12/34/56/12345678.mpg", 3 * MB + MB / 2);
    file("/mnt/net2/song/12/34/56/12345678.mpg", 50 * MB);
    // 00012345: only on disk 2, in capitals of a later type.
    file("/mnt/net2/song/1/23/12345.MKV", 2 * MB);
    // 23456789: a type that does not count; 34567890: already deleted.
    file("/mnt/net1/song/23/45/67/23456789.mp3", 7 * MB);
    file("/mnt/net1/song/34/56/78/34567890.mpg", 20 * MB);
    file("/mnt/net1/song/45/67/89/45678901.mpg", 30 * MB);
    songs({{"12345678", 0x10}, {"00012345", 0x11}, {"23456789", 0x10}, {"34567890", 0x30}, {"45678901", 0x01}});
    new_delete_process = 0;
    QVDelete_Calculate_Total_Space();
    EXPECT_EQ(delete_total_space, 3u + 2u);
    // After the deletion the stored figure is shown, not counted again.
    new_delete_process = 1;
    fs::remove(root.path("/mnt/net2/song/1/23/12345.MKV"));
    QVDelete_Calculate_Total_Space();
    EXPECT_EQ(delete_total_space, 5u);
}

TEST_F(SmartDeleteDisks, DeletionRemovesEveryFileOfTheSelectionOnEveryDisk) {
    mount_disks(3);
    const char* gone[] = {"/mnt/net1/song/12/34/56/12345678.mpg", "/mnt/net2/song/12/34/56/12345678.MP4",
                          "/mnt/net3/song/12/34/56/12345678.ts", "/mnt/net3/song/1/23/12345.dat"};
    const char* stay[] = {"/mnt/net1/song/12/34/56/12345679.mpg", "/mnt/net2/song/87/65/43/87654321.mpg",
                          "/mnt/net1/song/1/23/12346.dat"};
    for (const char* p : gone) root.write(p, "x");
    for (const char* p : stay) root.write(p, "x");
    songs({{"12345678", 0x10}, {"00012345", 0x11}, {"87654321", 0x00}, {"12345679", 0x01}, {"00012346", 0x01}});
    {
        // Return at the confirmation: nothing goes.
        KeySteps keys({{KEY_RETURN, nullptr}});
        QVDelete_Execute_List();
    }
    for (const char* p : gone) EXPECT_TRUE(root.exists(p)) << p;
    EXPECT_EQ(new_delete_process, 0);
    EXPECT_EQ(new_delete_flag, 3) << "back in the function menu";
    {
        KeySteps keys({{KEY_PAUSE, [&] { return !root.exists(gone[3]) && !root.exists(gone[0]); }},
                       {KEY_RETURN, nullptr}});
        QVDelete_Execute_List();
    }
    for (const char* p : gone) EXPECT_FALSE(root.exists(p)) << p;
    for (const char* p : stay) EXPECT_TRUE(root.exists(p)) << p;
    EXPECT_EQ(new_delete_process, 1);
    EXPECT_EQ(flag_of("12345678"), 0x30);
    EXPECT_EQ(flag_of("00012345"), 0x31) << "the record's own bits stay";
    EXPECT_EQ(flag_of("87654321"), 0x00);
    EXPECT_EQ(new_delete_flag, 3);
}

// Disk 1 and 2 lists of both kinds; the catalogue is loaded from them.
struct DeletionLists {
    std::string d1_5 = Line5("11111", "ONE") + Line5("22222", "TWO") + Line5("33333", "THREE");
    std::string d1_8 = Line8("12345678", "EIGHT A") + Line8("23456789", "EIGHT B");
    // Disk 2 also holds a record the catalogue did not load (a repeat of
    // 22222 loads once) and one that is no number at all, and a cut-off tail.
    std::string d2_5 = Line5("22222", "TWO AGAIN") + Line5("4x444", "BAD") + Line5("44444", "FOUR") + "44";
    std::string d2_8 = Line8("23456789", "EIGHT B2") + Line8("34567890", "EIGHT C");
};

TEST_F(SmartDeleteDisks, RecordWritesTheHistoryAndDropsOnlyTheDeletedNumbers) {
    mount_disks(2);
    DeletionLists l;
    write_list(1, "song_kx20.txt", l.d1_5);
    write_list(1, "song_kx20_8.txt", l.d1_8);
    write_list(2, "song_kx20.txt", l.d2_5);
    write_list(2, "song_kx20_8.txt", l.d2_8);
    // An older history entry stays in front, and a cut-off record is written over.
    const std::string old5 = Line5("99999", "OLD");
    root.write(kDeleteHistory5, old5 + "999");
    Open_Song();
    ASSERT_EQ(g_TotalSong, 7);
    // The list's ASCII flags byte carries high bits: entering the page clears them.
    QVDelete_Show_Menu();
    for (const char* n : {"00022222", "23456789"}) {
        const int i = search_song_by_no(g_SongData, g_TotalSong, n);
        ASSERT_GE(i, 0) << n;
        g_SongData[i].flag = uint8_t(g_SongData[i].flag | 0x30);
    }
    // Selected but not deleted: stays everywhere.
    g_SongData[search_song_by_no(g_SongData, g_TotalSong, "00011111")].flag |= 0x10;
    QVDelete_Record_SongTxt();
    EXPECT_EQ(root.read(kDeleteHistory5), old5 + Line5("22222", "TWO"));
    EXPECT_EQ(root.read(kDeleteHistory8), Line8("23456789", "EIGHT B"));
    EXPECT_EQ(list_of(1, "song_kx20.txt"), Line5("11111", "ONE") + Line5("33333", "THREE"));
    EXPECT_EQ(list_of(1, "song_kx20_8.txt"), Line8("12345678", "EIGHT A"));
    EXPECT_EQ(list_of(2, "song_kx20.txt"), Line5("4x444", "BAD") + Line5("44444", "FOUR") + "44");
    EXPECT_EQ(list_of(2, "song_kx20_8.txt"), Line8("34567890", "EIGHT C"));
    EXPECT_EQ(g_TotalSong, 5) << "reloaded without the deleted songs";
    EXPECT_EQ(ReadSongTxtFlag, 1);
}

TEST_F(SmartDeleteDisks, FailingWritesLeaveEachFileWholeAndAreReported) {
    DeletionLists l;
    struct Case {
        const char* what;
        std::function<void()> fault;
        bool history5_written, d1_written, d2_written;
    } cases[] = {
        {"main disk writes", [] { Host_SetFault(HostCall::Write, "/mnt/net1/vod_tarn", EIO); }, false, false, true},
        {"history rename", [] { Host_SetFault(HostCall::Rename, kDeleteHistory5, EIO); }, false, true, true},
        {"disk 2 fsync", [] { Host_SetFault(HostCall::Fsync, "/mnt/net2/vod_tarn", EIO); }, true, true, false},
        {"disk 2 list rename", [] { Host_SetFault(HostCall::Rename, "/mnt/net2/vod_tarn/song_kx20.txt", EIO); },
         true, true, false},
        {"main disk full", [] { Host_SetFreeSpace("/mnt/net1", 100, 1 << 30); }, false, false, true},
    };
    for (const Case& c : cases) {
        mount_disks(2);
        write_list(1, "song_kx20.txt", l.d1_5);
        write_list(2, "song_kx20.txt", l.d2_5);
        root.write(kDeleteHistory5, Line5("99999", "OLD"));
        Open_Song();
        QVDelete_Show_Menu();
        g_SongData[search_song_by_no(g_SongData, g_TotalSong, "00022222")].flag |= 0x30;
        c.fault();
        EXPECT_EQ(QVDelete_Write_Records(), -1) << c.what << ": the failure is reported";
        Host_ClearFaults();
        Host_SetFreeSpace("/mnt/net1", -1, 0);
        EXPECT_EQ(root.read(kDeleteHistory5),
                  Line5("99999", "OLD") + (c.history5_written ? Line5("22222", "TWO") : ""))
            << c.what;
        EXPECT_EQ(list_of(1, "song_kx20.txt"), c.d1_written ? Line5("11111", "ONE") + Line5("33333", "THREE") : l.d1_5)
            << c.what;
        EXPECT_EQ(list_of(2, "song_kx20.txt"),
                  c.d2_written ? Line5("4x444", "BAD") + Line5("44444", "FOUR") + "44" : l.d2_5)
            << c.what;
        for (int d = 1; d <= 2; ++d) {
            for (auto& e : fs::directory_iterator(root.path("/mnt/net" + std::to_string(d) + "/vod_tarn")))
                EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << c.what << e.path();
        }
    }
}

TEST_F(SmartDeleteDisks, ExportOfTheSelectionBeforeAndAfterDeleting) {
    second_disk(false);
    // Records 0 and 1 are selected but never exported.
    struct Case {
        const char* what;
        int deleted;
    } cases[] = {{"before deleting", 0}, {"after deleting", 1}};
    for (const Case& c : cases) {
        fs::remove_all(root.path("/mnt/net2/del_song.txt"));
        fs::remove_all(root.path("/mnt/net2/del_song_8.txt"));
        songs({{"00011111", 0x10}, {"11111111", 0x30}, {"00022222", 0x10}, {"22222222", uint8_t(0x30 | 1)},
               {"33333333", 0x00}, {"00044444", uint8_t(c.deleted ? 0x30 : 0x10)}, {"44444444", 0x01}});
        new_delete_process = uint8_t(c.deleted);
        list_output_process = 0;
        {
            KeySteps keys({{KEY_RETURN, nullptr}});
            QVDelete_Output_List(0);
        }
        EXPECT_EQ(root.read("/mnt/net2/del_song.txt"), "22222\r\n44444\r\n") << c.what;
        EXPECT_EQ(root.read("/mnt/net2/del_song_8.txt"), "22222222\r\n") << c.what;
        EXPECT_EQ(list_output_process, 1) << c.what;
        EXPECT_FALSE(root.exists("/mnt/net1/vod_tarn/del_song.txt")) << c.what << ": the staging lists go";
        EXPECT_FALSE(root.exists("/mnt/net1/vod_tarn/del_song_8.txt")) << c.what;
        EXPECT_EQ(new_delete_flag, 3) << c.what << ": back in the function menu";
    }
}

TEST_F(SmartDeleteDisks, ExportOfAThreeAndTwoHistoryReplacesOrAppends) {
    second_disk(false);
    root.write(kDeleteHistory5, Line5("10001", "A") + Line5("10002", "B") + Line5("10003", "C") + "1000");
    root.write(kDeleteHistory8, Line8("20000001", "D") + Line8("20000002", "E"));
    const std::string five = "10001\r\n10002\r\n10003\r\n", eight = "20000001\r\n20000002\r\n";
    struct Case {
        const char* what;
        bool existing;
        uint8_t answer;  // at the question about the stick's lists
        std::string stick5, stick8;
    } cases[] = {
        {"no lists on the stick", false, 0, five, eight},
        {"replace", true, KEY_PAUSE, five, eight},
        {"append", true, KEY_ENTER, "77777\r\n" + five, "88888888\r\n" + eight},
        {"cancel", true, KEY_RETURN, "77777\r\n", "88888888\r\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(root.path("/mnt/net2/del_song.txt"));
        fs::remove_all(root.path("/mnt/net2/del_song_8.txt"));
        if (c.existing) {
            root.write("/mnt/net2/del_song.txt", "77777\r\n");
            root.write("/mnt/net2/del_song_8.txt", "88888888\r\n");
        }
        new_delete_flag = 5;
        {
            std::vector<KeySteps::Step> steps;
            if (c.existing && c.answer != KEY_RETURN)
                steps.push_back({c.answer, [&] { return root.read("/mnt/net2/del_song_8.txt") == c.stick8; }});
            steps.push_back({KEY_RETURN, nullptr});
            KeySteps keys(steps);
            QVDelete_Output_List(1);
        }
        EXPECT_EQ(root.read("/mnt/net2/del_song.txt"), c.stick5) << c.what;
        EXPECT_EQ(root.read("/mnt/net2/del_song_8.txt"), c.stick8) << c.what;
        EXPECT_EQ(SetupPageFlag, 35) << c.what;
        EXPECT_EQ(new_delete_flag, 0) << c.what << ": back on the smart-delete page";
    }
}

TEST_F(SmartDeleteDisks, ExportNeedsAStickAsTheSecondDisk) {
    songs({{"00011111", 0}, {"00011112", 0}, {"00022222", 0x10}});
    struct Case {
        const char* what;
        int disks;
        bool second_is_song_disk;
    } cases[] = {{"one disk", 1, false}, {"a song disk second, the stick third", 3, true}};
    for (const Case& c : cases) {
        if (c.disks > 1) mount_disks(c.disks);
        if (c.second_is_song_disk) write_list(2, "song_kx20.txt", Line5("55555", "SONGDISK"));
        QVDelete_Output_List(0);
        for (int d = 2; d <= 3; ++d) EXPECT_FALSE(root.exists("/mnt/net" + std::to_string(d) + "/del_song.txt")) << c.what;
        EXPECT_EQ(list_output_process, 0) << c.what;
    }
    // A second disk with its song list but without the song folder is a stick.
    mount_disks(2);
    write_list(2, "song_kx20.txt", Line5("55555", "SONGDISK"));
    fs::remove_all(root.path("/mnt/net2/song"));
    EXPECT_TRUE(QVDelete_Stick_Present());
}

TEST_F(SmartDeleteDisks, FailingExportWritesLeaveTheStickAsItWas) {
    second_disk(false);
    songs({{"00011111", 0}, {"00011112", 0}, {"00022222", 0x10}, {"33333333", 0x10}});
    struct Case {
        const char* what;
        std::function<void()> fault;
        uint8_t answer;
    } cases[] = {
        {"staging list cannot be made", [] { Host_SetFault(HostCall::Rename, "/mnt/net1/vod_tarn/del_song.txt", EIO); },
         KEY_PAUSE},
        {"stick rename on replace", [] { Host_SetFault(HostCall::Rename, "/mnt/net2/del_song.txt", EIO); }, KEY_PAUSE},
        {"stick write on append", [] { Host_SetFault(HostCall::Write, "/mnt/net2", EIO); }, KEY_ENTER},
        {"stick fsync on append", [] { Host_SetFault(HostCall::Fsync, "/mnt/net2", EIO); }, KEY_ENTER},
        {"stick full on replace", [] { Host_SetFreeSpace("/mnt/net2", 4, 1 << 30); }, KEY_PAUSE},
    };
    for (const Case& c : cases) {
        root.write("/mnt/net2/del_song.txt", "77777\r\n");
        c.fault();
        list_output_process = 0;
        {
            // The question is answered; once the staging lists appear Return
            // would end a wrongly finished export.
            KeySteps keys({{c.answer, [&] { return root.exists("/mnt/net1/vod_tarn/del_song_8.txt"); }},
                           {KEY_RETURN, nullptr}});
            QVDelete_Output_List(0);
        }
        Host_ClearFaults();
        Host_SetFreeSpace("/mnt/net2", -1, 0);
        EXPECT_EQ(root.read("/mnt/net2/del_song.txt"), "77777\r\n") << c.what;
        EXPECT_EQ(list_output_process, 0) << c.what << ": not exported";
        EXPECT_FALSE(root.exists("/mnt/net1/vod_tarn/del_song.txt")) << c.what;
        EXPECT_EQ(new_delete_flag, 3) << c.what;
    }
}

TEST_F(SmartDeleteDisks, HistoryPagesCountWholeRecordsAndClearOnStart) {
    struct Case {
        std::string five, eight;
        int count;
    } cases[] = {
        {"", "", 0},
        {Line5("10001", "A") + Line5("10002", "B") + Line5("10003", "C") + "10", Line8("20000001", "D") + Line8("20000002", "E"),
         5},
        {std::string(64, '1'), std::string(172, '2'), 0},
    };
    for (const Case& c : cases) {
        fs::remove_all(root.path(kDeleteHistory5));
        fs::remove_all(root.path(kDeleteHistory8));
        if (!c.five.empty()) root.write(kDeleteHistory5, c.five);
        if (!c.eight.empty()) root.write(kDeleteHistory8, c.eight);
        EXPECT_EQ(QVDelete_History_Count(), c.count);
    }
    root.write(kDeleteHistory5, cases[1].five);
    root.write(kDeleteHistory8, cases[1].eight);
    new_delete_flag = 1;
    QVShow_DeleteHistory_List();
    EXPECT_EQ(new_delete_flag, 5);
    EXPECT_EQ(delete_historylist_count, 5);
    EXPECT_EQ(SongListCount, 5);
    EXPECT_EQ(SongTPage, 1);
    // The 5-digit entries first, made into 8-digit numbers.
    const char* want[] = {"00010001", "00010002", "00010003", "20000001", "20000002"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(songcat::Number(g_SongList[i]), want[i]) << i;
    {
        KeySteps keys({{KEY_RETURN, nullptr}});
        QVClean_DeleteHistory_List();
    }
    EXPECT_TRUE(root.exists(kDeleteHistory5)) << "Return keeps the history";
    EXPECT_EQ(new_delete_flag, 0);
    {
        KeySteps keys({{KEY_PAUSE, nullptr}});
        QVClean_DeleteHistory_List();
    }
    EXPECT_FALSE(root.exists(kDeleteHistory5));
    EXPECT_FALSE(root.exists(kDeleteHistory8));
    // An empty history: the notice, Return, the smart-delete page.
    new_delete_flag = 1;
    {
        KeySteps keys({{KEY_RETURN, nullptr}});
        QVShow_DeleteHistory_List();
    }
    EXPECT_EQ(new_delete_flag, 0);
}

TEST_F(SmartDeleteDisks, EnteringThePageClearsTheSelectionAndItsMarks) {
    songs({{"00011111", 0x31}, {"22222222", 0x50}, {"33333333", 0x02}});
    root.write("/mnt/net1/vod_tarn/del_song_8.txt", "22222222\r\n");
    new_delete_flag = 4;
    new_delete_process = 1;
    list_output_process = 1;
    new_delete_method = 2;
    QVDelete_Show_Menu();
    EXPECT_EQ(flag_of("00011111"), 0x01);
    EXPECT_EQ(flag_of("22222222"), 0x00);
    EXPECT_EQ(flag_of("33333333"), 0x02);
    EXPECT_EQ(delete_list_select, 0);
    EXPECT_EQ(new_delete_flag, 0);
    EXPECT_EQ(new_delete_process, 0);
    EXPECT_EQ(list_output_process, 0);
    EXPECT_EQ(new_delete_method, 1);
    EXPECT_EQ(SetupPageFlag, 35);
    EXPECT_FALSE(root.exists("/mnt/net1/vod_tarn/del_song_8.txt"));
}

}  // namespace
