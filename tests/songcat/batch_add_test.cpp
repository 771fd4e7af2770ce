// Batch add by list file: the list reader, the matching of song files to
// records, the question about numbers already in the catalogue, the copy onto
// the target disk with its list appends, failing writes, and the stick's
// directory browser with its keys.
#include <errno.h>

#include <deque>
#include <filesystem>
#include <utility>

#include "catalogue/list_files.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "host_control.h"
#include "import/batch_add.h"
#include "import/batch_delete.h"
#include "import/copy_engine.h"
#include "import/import.h"
#include "kx20_vga/screen_3th.h"
#include "list_records.h"
#include "setup/setup.h"
#include "songcat_test.h"

namespace fs = std::filesystem;

namespace {

using boxtest::Pattern;
using boxtest::Rec5;
using boxtest::Rec8;

// What the batch asked and showed, as its steps publish them.
struct Seen {
    // Entries are not used up: a key is given again whenever the same stage and number are polled.
    // Browser polls take their keys from the queue below instead.
    std::map<std::pair<int, int>, uint8_t> keys;  // (stage, n) -> key given at that poll
    std::deque<uint8_t> browser;                  // keys for the browser polls, in order
    std::vector<int> browser_at;                  // highlighted entry at each browser poll
    std::vector<std::pair<int, int>> notices;
    std::vector<std::pair<int, uint32_t>> question;  // count shown, box ms
    // Zero means that no record has been reached yet, so just the first one sets it.
    uint32_t first_record_ms = 0;
    // Lets a test act at an exact point of the batch, for instance remove files, set a fault or
    // press a key.
    std::function<void(int stage, int n)> at_poll;
};
// The step watchers are plain functions without an object, so they reach the running test's record
// through this pointer. It is null between tests, and the watchers then do nothing.
Seen* g_seen;

// Plays the user at the batch's polls: notes what was reached and puts the scripted key in Box_IR,
// where the batch looks for it. Stage 1 is the browser with the highlighted index, 2 the question
// with its count, 3 a record about to be handled with its number from 1, and 4 a poll inside a
// copy.
void key_watcher(int stage, int n, int) {
    if (!g_seen) return;
    // Runs before the scripted keys, so a key from the keys map replaces one that the hook has set
    // for the same poll.
    if (g_seen->at_poll) g_seen->at_poll(stage, n);
    if (stage == 2) g_seen->question.push_back({n, Host_MonotonicMs()});
    if (stage == 3 && !g_seen->first_record_ms) g_seen->first_record_ms = Host_MonotonicMs();
    if (stage == 1) {
        // Noted before the key takes effect, so element k is the entry on which key k acts.
        g_seen->browser_at.push_back(n);
        // A script that has run out leaves the browser.
        uint8_t key = KEY_RETURN;
        if (!g_seen->browser.empty()) {
            key = g_seen->browser.front();
            g_seen->browser.pop_front();
        }
        Box_IR = key;
        return;
    }
    auto it = g_seen->keys.find({stage, n});
    if (it != g_seen->keys.end()) Box_IR = it->second;
}
// Keeps the notices in order with their number, which is the record's place in the list counted
// from 1: in a list of 12345, 12346 and 12347, the last is 3. A notice about the list itself
// carries 0.
void notice_watcher(int what, int n, int) {
    if (g_seen) g_seen->notices.push_back({what, n});
}

// Fixture for whole batches: disk 1 at /mnt/net1 receives songs and lists, and /mnt/net2 plays the
// stick. A test writes the lists and files, calls load() and choose(), runs the batch, then
// compares the disk with what the watchers stored in seen.
class BatchAdd : public songcat::AddDelPage {
  protected:
    Seen seen;

    void SetUp() override {
        songcat::AddDelPage::SetUp();
        Change_Message();
        now_get_up_hdd_no = 0;
        Box_IR = 0;
        // 4 GB free of 8, well above the 1024 MB that a target disk has to exceed, so a test meets
        // the shortage only when it sets one.
        Host_SetFreeSpace("/mnt/net1", 4LL << 30, 8LL << 30);
        g_seen = &seen;
        Host_WatchSteps("batch add keys", key_watcher);
        Host_WatchSteps("batch add notice", notice_watcher);
    }
    void TearDown() override {
        // The watchers are removed before g_seen is cleared, and both before the fixture with its
        // record goes away.
        Host_WatchSteps("batch add keys", nullptr);
        Host_WatchSteps("batch add notice", nullptr);
        g_seen = nullptr;
        Host_SetFreeSpace("/mnt/net1", -1, 0);
        usb_AddDel_flag = -1;
        songcat::AddDelPage::TearDown();
    }
    std::string list_of(const std::string& name) const { return root.read("/mnt/net1/vod_tarn/" + name); }
    // The catalogue from the disks' lists, as the box loads it.
    void load() {
        Open_Song();
        // Leaves no key waiting, as the batch would take it at its first poll.
        Box_IR = 0;
    }
    // Highlights a stick directory as the browser would.
    void choose(const std::string& dir) {
        // Lists the parent, "/mnt/net2" for "/mnt/net2/dl", then moves the highlight to the wanted
        // entry. The directory must therefore exist before this is called.
        USBSong_Get_DirList(dir.substr(0, dir.rfind('/')).c_str());
        for (int i = 0; i < usb_dirlist_total_count; ++i)
            if (dir == USB_LIST_DIR[i].path) usb_dirlist_curIndex = i;
        // If no entry matched, the old highlight is still in force and this fails. ASSERT leaves
        // just this helper, so the test itself continues after the failure.
        ASSERT_STREQ(USB_List_Dir_Selected(), dir.c_str());
    }
    // Counts a notice whatever its record number. The tests that care about the number compare the
    // full list instead.
    int notices_of(int what) const {
        return int(std::count_if(seen.notices.begin(), seen.notices.end(), [&](auto& p) { return p.first == what; }));
    }
    // Copies are written under names starting with "s-" and renamed when complete, so a name found
    // here is a leftover. The song directory must exist, as the iterator throws otherwise.
    std::vector<std::string> temporaries() const {
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(root.path("/mnt/net1/song")))
            if (e.path().filename().string().rfind("s-", 0) == 0) out.push_back(e.path().string());
        return out;
    }
};

// The reader returns 1 for a list that was read, 2 for a record without its line end and 0 for a
// file it cannot open. The count covers the whole records before the point where it stopped.
TEST_F(BatchAdd, ListReaderTakesWholeRecordsUpTo900AndFailsOnAMissingLineEnd) {
    std::string many;
    // One record more than the limit, numbered 10000 to 10900, so that exactly the last must be
    // left out.
    for (int i = 0; i < 901; ++i) many += Rec5(std::to_string(10000 + i));
    std::string bad_end = Rec5("11111") + Rec5("22222");
    std::string third = Rec5("33333");
    // A five-digit record is 65 bytes with CR LF at 63 and 64. Swapping the two keeps the length
    // right, so only a check of the bytes themselves finds the fault, after two good records.
    third[63] = '\n';
    third[64] = '\r';
    bad_end += third + Rec5("44444");
    struct Case {
        const char* what;
        std::string bytes;
        int length, result, count;
    } cases[] = {
        {"more than 900 records", many, 65, 1, 900},
        {"a partial last record", Rec5("11111") + Rec5("22222") + std::string(30, '9'), 65, 1, 2},
        {"a record without CR LF", bad_end, 65, 2, 2},
        {"a last record cut before its CR LF", Rec5("11111") + Rec5("22222").substr(0, 64), 65, 1, 1},
        {"eight-digit records", Rec8("12345678") + Rec8("87654321"), 173, 1, 2},
        {"an empty list", "", 65, 1, 0},
    };
    // Sized for the largest result, 900 records of the longer 173-byte kind, since the reader
    // fills the caller's buffer.
    std::vector<char> buffer(900 * 173);
    for (const Case& c : cases) {
        root.write("/mnt/net2/dl/add_song.txt", c.bytes);
        // Starts at -1 to show that the reader sets the count itself, also to 0 for an empty list.
        int count = -1;
        EXPECT_EQ(ReadADDSongTxt("/mnt/net2/dl/add_song.txt", &count, buffer.data(), c.length), c.result) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
        if (count > 0) {
            // The records must arrive unchanged and without gaps, so the buffer equals the start
            // of the file.
            EXPECT_EQ(std::string(buffer.data(), size_t(count) * size_t(c.length)),
                      c.bytes.substr(0, size_t(count) * size_t(c.length)))
                << c.what;
        }
    }
    int count = -1;
    EXPECT_EQ(ReadADDSongTxt("/mnt/net2/dl/none.txt", &count, buffer.data(), 65), 0);
    EXPECT_EQ(count, 0);
}

// A record is known, new or invalid before any copying starts. The comparison uses the eight-digit
// form: 12345 from a five-digit list becomes 00012345 and meets the first catalogue record.
TEST_F(BatchAdd, RecordStatesComeFromTheCatalogueAtTheStart) {
    SongData known[2];
    // The number field is eight bytes without a closing zero, so the rest is filled with blanks
    // and the digits are copied in with memcpy.
    memset(known, ' ', sizeof known);
    memcpy(known[0].number, "00012345", 8);
    memcpy(known[1].number, "12345678", 8);
    // A letter or a blank among the digits makes a record invalid, rather than new.
    const std::string five = Rec5("12345") + Rec5("54321") + Rec5("12a45") + Rec5("1234 ");
    uint8_t states[4] = {9, 9, 9, 9};
    BatchAdd_States(five.data(), 4, 65, known, 2, states);
    EXPECT_EQ(states[0], kBatchKnown);
    EXPECT_EQ(states[1], kBatchNew);
    EXPECT_EQ(states[2], kBatchInvalid);
    EXPECT_EQ(states[3], kBatchInvalid);
    const std::string eight = Rec8("12345678") + Rec8("00012345") + Rec8("12345679") + Rec8("1234567x");
    BatchAdd_States(eight.data(), 4, 173, known, 2, states);
    // Both lengths of list reach the same catalogue record: 00012345 is known here, just as 12345
    // was above.
    EXPECT_EQ(states[0], kBatchKnown);
    EXPECT_EQ(states[1], kBatchKnown);
    EXPECT_EQ(states[2], kBatchNew);
    EXPECT_EQ(states[3], kBatchInvalid);
    // Only the records loaded count: a catalogue of one does not know the second.
    BatchAdd_States(eight.data(), 1, 173, known, 1, states);
    EXPECT_EQ(states[0], kBatchNew);
}

TEST_F(BatchAdd, FilesMatchTheFirstFreeRecordOfTheirExactNumber) {
    // 12345 blank dance type, 12346 a dance, 12348 listed twice, 12349 known.
    const std::string records = Rec5("12345") + Rec5("12346", "D", '1') + Rec5("12347") + Rec5("12348") +
                                Rec5("12348") + Rec5("12349");
    // Set by hand, so the matching is tested apart from the catalogue. The last record is known
    // and takes a file only when overwriting is chosen.
    const uint8_t states[6] = {kBatchNew, kBatchNew, kBatchNew, kBatchNew, kBatchNew, kBatchKnown};
    struct Case {
        const char* what;
        std::vector<std::string> directory;  // in directory order
        int overwrite;
        std::vector<std::string> names;  // per record
        std::vector<int> refused;        // records refused, in order
    } cases[] = {
        {"first of two extensions", {"12345.mpg", "12345.MP4"}, 0, {"12345.mpg", "", "", "", "", ""}, {}},
        {"the other order", {"12345.MP4", "12345.mpg"}, 0, {"12345.MP4", "", "", "", "", ""}, {}},
        {"longer or shorter names", {"00012345.mpg", "1234.mpg", "123456.mpg", "12345", "12345.txt", "12345.mpg.bak"},
         0, {"", "", "", "", "", ""}, {}},
        {"wav without a dance type", {"12345.wav", "12345.mpg"}, 0, {"12345.mpg", "", "", "", "", ""}, {0}},
        {"wav of a dance", {"12346.WAV"}, 0, {"", "12346.WAV", "", "", "", ""}, {}},
        {"any letter case", {"12347.vOb", "12348.Avc"}, 0, {"", "", "12347.vOb", "12348.Avc", "", ""}, {}},
        {"a number listed twice", {"12348.mpg", "12348.dat", "12348.mkv"}, 0, {"", "", "", "12348.mpg", "12348.dat", ""},
         {}},
        {"known kept", {"12349.mp3"}, 0, {"", "", "", "", "", ""}, {}},
        {"known replaced", {"12349.mp3", "12349.wmv"}, 1, {"", "", "", "", "", "12349.mp3"}, {}},
    };
    for (const Case& c : cases) {
        // One slot per record, zeroed at the start: an empty name means that the record is still
        // free. The slots are kept over the whole directory and renewed for each case.
        std::vector<uint8_t> names(6 * kBatchNameSlot, 0);
        std::vector<int> refused;
        // Called once per directory entry, so the order of the directory decides. For 12348,
        // listed twice, the .mpg takes the first record and the .dat the second, and the .mkv
        // finds none free.
        for (const std::string& f : c.directory)
            BatchAdd_Match_Name(f.c_str(), records.data(), 6, 65, states, c.overwrite, names.data(),
                                [&](int i) { refused.push_back(i); });
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&names[size_t(i) * kBatchNameSlot])), c.names[size_t(i)])
                << c.what << " record " << i;
        // A wav file needs a record with a dance type. 12345.wav is reported for record 0, yet the
        // record stays free and the .mpg after it is taken.
        EXPECT_EQ(refused, c.refused) << c.what;
        // Byte 12 of a slot is the mark of a refused wav. It stays set even when a later file
        // fills the record.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(names[size_t(i) * kBatchNameSlot + 12],
                      std::find(c.refused.begin(), c.refused.end(), i) != c.refused.end() ? 1 : 0)
                << c.what << " record " << i;
    }
}

// The plain run from list to reload: files are matched to records, copied to the target, and
// appended to both lists record by record, after which the catalogue is read again.
TEST_F(BatchAdd, StickBatchPlacesFilesAndGrowsTheListsByExactlyTheRecords) {
    write_list(1, "song_kx20.txt", Rec5("11111", "OLD"));
    write_list(1, "NewAddSong.txt", Rec5("11111", "OLD"));
    load();
    ASSERT_EQ(g_TotalSong, 1);
    // Size and seed differ, so two contents mixed up between the songs would be noticed.
    const std::string a = Pattern(300000, 1), b = Pattern(1000, 2);
    // 12347 has no file; 12348 only a file with a longer name; 1234x is no number.
    root.write("/mnt/net2/dl/add_song.txt", Rec5("12345", "ALPHA") + Rec5("12346", "BETA") + Rec5("12347") +
                                                Rec5("12348") + Rec5("1234x"));
    root.write("/mnt/net2/dl/12345.MP4", a);
    root.write("/mnt/net2/dl/12346.mpg", b);
    root.write("/mnt/net2/dl/00012348.mpg", "x");
    root.write("/mnt/net2/dl/1234x.mpg", "x");
    choose("/mnt/net2/dl");
    g_song_change = 0;
    BatchAddSong_Analysis(2);
    // The directory comes from the digits: 12345 goes to 1/23, and the file keeps the name and
    // extension it has on the stick.
    EXPECT_EQ(root.read("/mnt/net1/song/1/23/12345.MP4"), a);
    EXPECT_EQ(root.read("/mnt/net1/song/1/23/12346.mpg"), b);
    EXPECT_FALSE(root.exists("/mnt/net1/song/1/23/12347.mpg"));
    // 00012348.mpg does not serve the five-digit record 12348, because the name must have exactly
    // the digits of the record.
    EXPECT_FALSE(root.exists("/mnt/net1/song/1/23/12348.mpg"));
    // New records follow the old ones in list order. The three records without a copied song must
    // appear in neither list.
    const std::string grown = Rec5("11111", "OLD") + Rec5("12345", "ALPHA") + Rec5("12346", "BETA");
    EXPECT_EQ(list_of("song_kx20.txt"), grown);
    EXPECT_EQ(list_of("NewAddSong.txt"), grown);
    EXPECT_TRUE(temporaries().empty());
    // Only the record without a file is reported.
    EXPECT_EQ(seen.notices, (std::vector<std::pair<int, int>>{{kNoticeReadSongFail, 3}}));
    // The catalogue was loaded again from the lists.
    EXPECT_EQ(g_TotalSong, 3);
    EXPECT_NE(find("00012345"), nullptr);
    EXPECT_NE(find("00012346"), nullptr);
    EXPECT_EQ(g_song_change, 1);
    EXPECT_EQ(SetupPageFlag, 2);
    EXPECT_EQ(copy_del_keyflag, 0);
    // The stick keeps its files.
    EXPECT_EQ(root.read("/mnt/net2/dl/12345.MP4"), a);
}

// The batch asks what to do when listed numbers are already in the catalogue. Enter replaces them,
// Delete or silence keeps them and copies the rest, and Return ends the batch before anything is
// copied.
TEST_F(BatchAdd, QuestionAboutKnownNumbersRunsTenSecondsOnTheBoxClock) {
    const std::string old_list = Rec5("11111", "OLD") + Rec5("12345", "OLD");
    const std::string stick_list = Rec5("12345", "NEW") + Rec5("12346", "ADDED");
    struct Case {
        const char* what;
        int at;           // count on screen when the key comes (0: none)
        uint8_t key;
        std::string list;  // disk 1's song list after
        std::string news;  // its new-song list after
        std::string file;  // 12345's file after
        bool added;        // 12346 copied
    } cases[] = {
        {"Enter replaces", 7, KEY_ENTER, Rec5("11111", "OLD") + Rec5("12345", "NEW") + Rec5("12346", "ADDED"),
         Rec5("12345", "NEW") + Rec5("12346", "ADDED"), "new", true},
        {"Delete keeps", 9, KEY_DELETE, old_list + Rec5("12346", "ADDED"), Rec5("12346", "ADDED"), "old", true},
        {"no answer keeps", 0, 0, old_list + Rec5("12346", "ADDED"), Rec5("12346", "ADDED"), "old", true},
        {"Return gives up", 5, KEY_RETURN, old_list, Rec5("12345", "OLD"), "old", false},
    };
    // A case changes disk, lists and stick, so they are built anew for the next one, and the
    // catalogue is loaded after that.
    for (const Case& c : cases) {
        fs::remove_all(root.path("/mnt/net1/song"));
        write_list(1, "song_kx20.txt", old_list);
        // The Return case starts with a record in this list, so that a list left alone can be told
        // from one that was emptied.
        write_list(1, "NewAddSong.txt", c.key == KEY_RETURN ? Rec5("12345", "OLD") : "");
        root.write("/mnt/net1/song/1/23/12345.mpg", "old");
        root.write("/mnt/net2/dl/add_song.txt", stick_list);
        root.write("/mnt/net2/dl/12345.mpg", "new");
        root.write("/mnt/net2/dl/12346.mpg", "added");
        load();
        // Clears the keys and results of the previous case. The object stays the same, so g_seen
        // remains valid.
        seen = Seen();
        if (c.key) seen.keys[{2, c.at}] = c.key;
        choose("/mnt/net2/dl");
        BatchAddSong_Analysis(2);
        EXPECT_EQ(list_of("song_kx20.txt"), c.list) << c.what;
        EXPECT_EQ(list_of("NewAddSong.txt"), c.news) << c.what;
        EXPECT_EQ(root.read("/mnt/net1/song/1/23/12345.mpg"), c.file) << c.what;
        EXPECT_EQ(root.exists("/mnt/net1/song/1/23/12346.mpg"), c.added) << c.what;
        // The count runs down from 10 and stops at the answer.
        const int last = c.at ? c.at : 1;
        ASSERT_EQ(seen.question.size(), size_t(11 - last)) << c.what;
        for (size_t k = 0; k < seen.question.size(); ++k) EXPECT_EQ(seen.question[k].first, 10 - int(k)) << c.what;
        // A second of the box clock between counts.
        for (size_t k = 1; k < seen.question.size(); ++k)
            EXPECT_GE(seen.question[k].second - seen.question[k - 1].second, 1000u) << c.what;
        if (!c.key) {
            // The last count must also stay for its full second, so ten seconds pass from the
            // first count to the first record.
            EXPECT_GE(seen.first_record_ms - seen.question[0].second, 10000u) << c.what;
        }
        EXPECT_EQ(SetupPageFlag, 2) << c.what;
    }
}

// Replacing takes the old record out of the list and appends the new one at the end, so 12345
// moves from the middle to the last place. The total stays at 3.
TEST_F(BatchAdd, ReplacingANumberRewritesTheTargetListOnce) {
    const std::string old_list = Rec5("11111", "OLD") + Rec5("12345", "OLD") + Rec5("22222", "OLD");
    write_list(1, "song_kx20.txt", old_list);
    write_list(1, "NewAddSong.txt", Rec5("12345", "OLD"));
    root.write("/mnt/net1/song/1/23/12345.mpg", "old");
    root.write("/mnt/net2/dl/add_song.txt", Rec5("12345", "NEW"));
    root.write("/mnt/net2/dl/12345.Mpg", "new");
    load();
    // Answers at the first count, so the question takes no further time.
    seen.keys[{2, 10}] = KEY_ENTER;
    choose("/mnt/net2/dl");
    BatchAddSong_Analysis(2);
    const std::string replaced = Rec5("11111", "OLD") + Rec5("22222", "OLD") + Rec5("12345", "NEW");
    EXPECT_EQ(list_of("song_kx20.txt"), replaced);
    // The list as it was before the rewrite is kept under this second name.
    EXPECT_EQ(list_of("song_kx20.txt1.txt"), old_list);
    EXPECT_EQ(list_of("NewAddSong.txt"), Rec5("12345", "NEW"));
    // The spelling of the source's extension replaces the old file.
    EXPECT_EQ(root.read("/mnt/net1/song/1/23/12345.Mpg"), "new");
    // File names differ by letter case on the disk, so 12345.mpg would remain beside 12345.Mpg
    // unless the batch removed it.
    EXPECT_FALSE(root.exists("/mnt/net1/song/1/23/12345.mpg"));
    EXPECT_EQ(g_TotalSong, 3);

    // A rewrite that fails (here its copy of the old list) keeps the old
    // records, and no second record is appended after it.
    write_list(1, "song_kx20.txt", old_list);
    root.write("/mnt/net2/dl/12345.Mpg", "newer");
    load();
    seen = Seen();
    seen.keys[{2, 10}] = KEY_ENTER;
    // Set after load(), so that just the batch meets the fault. It stops the rewrite at its copy
    // of the old list, before the list itself is replaced.
    Host_SetFault(HostCall::Rename, "/mnt/net1/vod_tarn/song_kx20.txt1.txt", EIO);
    choose("/mnt/net2/dl");
    BatchAddSong_Analysis(2);
    EXPECT_EQ(list_of("song_kx20.txt"), old_list);
    EXPECT_EQ(notices_of(kNoticeListWriteFail), 1);
}

// Makes one call fail per case, at a different point of placing the song or growing the lists. The
// order of the steps explains the results: the song is placed first, then the song list grows,
// then the new-song list.
TEST_F(BatchAdd, FailingWritesLeaveListsWholeOrGrownByWholeRecordsWithTheMessage) {
    const std::string old_list = Rec5("11111", "OLD");
    const std::string a = Pattern(200000, 3);
    struct Case {
        const char* what;
        HostCall call;
        // A directory here covers the files below it, which catches temporary files whose names
        // the test does not know.
        const char* path;
        int error;
        std::string list, news;  // after
        // True for the list failures: the song is in place by then and is not taken back when the
        // list cannot be written.
        bool placed;
        // 0 expects no notice at all. That is the case of the new-song list, whose failure leaves
        // the song list grown and is not shown.
        int notice;
    } cases[] = {
        {"list rename", HostCall::Rename, "/mnt/net1/vod_tarn/song_kx20.txt", EIO, old_list, old_list, true,
         kNoticeListWriteFail},
        {"list fsync", HostCall::Fsync, "/mnt/net1/vod_tarn", EIO, old_list, old_list, true,
         kNoticeListWriteFail},
        {"list write", HostCall::Write, "/mnt/net1/vod_tarn", ENOSPC, old_list, old_list, true, kNoticeListWriteFail},
        {"new-song list rename", HostCall::Rename, "/mnt/net1/vod_tarn/NewAddSong.txt", EIO,
         old_list + Rec5("12345", "A"), old_list, true, 0},
        {"song write", HostCall::Write, "/mnt/net1/song", ENOSPC, old_list, old_list, false, kNoticeCopyFail},
        {"song rename", HostCall::Rename, "/mnt/net1/song", EIO, old_list, old_list, false, kNoticeCopyFail},
        {"temporary not made", HostCall::Open, "/mnt/net1/song", EACCES, old_list, old_list, false,
         kNoticeWriteSongFail},
        {"stick read", HostCall::Read, "/mnt/net2/dl/12345.mpg", EIO, old_list, old_list, false, kNoticeCopyFail},
    };
    for (const Case& c : cases) {
        fs::remove_all(root.path("/mnt/net1/song"));
        // Keeps the song directory in existence even when no copy gets that far, which
        // temporaries() needs.
        root.write("/mnt/net1/song/.keep", "");
        write_list(1, "song_kx20.txt", old_list);
        write_list(1, "NewAddSong.txt", old_list);
        root.write("/mnt/net2/dl/add_song.txt", Rec5("12345", "A"));
        root.write("/mnt/net2/dl/12345.mpg", a);
        load();
        seen = Seen();
        choose("/mnt/net2/dl");
        Host_ClearFaults();
        // Set last, after loading and choosing, as a read or write fault would otherwise hit the
        // preparation.
        Host_SetFault(c.call, c.path, c.error);
        BatchAddSong_Analysis(2);
        Host_ClearFaults();
        EXPECT_EQ(list_of("song_kx20.txt"), c.list) << c.what;
        EXPECT_EQ(list_of("NewAddSong.txt"), c.news) << c.what;
        EXPECT_EQ(root.exists("/mnt/net1/song/1/23/12345.mpg"), c.placed) << c.what;
        if (c.placed) {
            EXPECT_EQ(root.read("/mnt/net1/song/1/23/12345.mpg"), a) << c.what;
        }
        // However a copy or a list write fails, its temporary file must be gone afterwards.
        EXPECT_TRUE(temporaries().empty()) << c.what;
        if (c.notice) {
            EXPECT_EQ(notices_of(c.notice), 1) << c.what;
        } else {
            EXPECT_TRUE(seen.notices.empty()) << c.what;
        }
    }
}

// The same batch from a disc with eight-digit numbers. The song list takes the 173-byte record as
// it is, while the new-song list gets a shorter record of 68 bytes made from it.
TEST_F(BatchAdd, DiscBatchOfEightDigitRecordsAppendsTheNewSongRecord) {
    write_list(1, "song_kx20_8.txt", Rec8("11111111", "OLD"));
    load();
    // The first record has a dance type and the second has none, which is why the wav file of the
    // second is refused.
    root.write("/mnt/cdrom/add_song_8.txt", Rec8("12345678", "EIGHT", '2') + Rec8("12345679", "NINE"));
    root.write("/mnt/cdrom/12345678.Mpg", "eight");
    root.write("/mnt/cdrom/12345679.wav", "refused");
    Proc_DVDAddSong();
    // Eight digits give three directory levels, 12/34/56, from the first six digits.
    EXPECT_EQ(root.read("/mnt/net1/song/12/34/56/12345678.Mpg"), "eight");
    EXPECT_FALSE(root.exists("/mnt/net1/song/12/34/56/12345679.wav"));
    EXPECT_EQ(list_of("song_kx20_8.txt"), Rec8("11111111", "OLD") + Rec8("12345678", "EIGHT", '2'));
    const std::string news = list_of("NewAddSong_8.txt");
    // The substrings below need this length. The record has the number at 0, the name at 10 and CR
    // LF at 66 and 67.
    ASSERT_EQ(news.size(), 68u);
    EXPECT_EQ(news.substr(0, 8), "12345678");
    EXPECT_EQ(news.substr(10, 5), "EIGHT");
    EXPECT_EQ(news.substr(66, 2), "\r\n");
    EXPECT_EQ(seen.notices, (std::vector<std::pair<int, int>>{{kNoticeNotDance, 2}}));
    EXPECT_NE(find("12345678"), nullptr);

    // A disc without a list shows the failure and changes nothing.
    fs::remove(root.path("/mnt/cdrom/add_song_8.txt"));
    seen = Seen();
    Proc_DVDAddSong();
    EXPECT_EQ(seen.notices, (std::vector<std::pair<int, int>>{{kNoticeListFail, 0}}));
}

TEST_F(BatchAdd, BatchEndsEarlyWithItsMessage) {
    struct Case {
        const char* what;
        // 1024 is exactly the limit and already too little, since a target needs more than that.
        long long free_mb;
        std::string list;
        bool file;
        int notice;
    } cases[] = {
        {"no disk with more than 1024 MB", 1024, Rec5("12345"), true, kNoticeNoRoom},
        {"a list without CR LF", 4096, Rec5("12345").substr(0, 63) + "  ", true, kNoticeListFail},
        {"no file for any record", 4096, Rec5("12345"), false, kNoticeNoData},
    };
    for (const Case& c : cases) {
        write_list(1, "song_kx20.txt", Rec5("11111"));
        load();
        // The shift by 20 turns MB into bytes. It is set after loading, so just the batch sees the
        // shortage.
        Host_SetFreeSpace("/mnt/net1", c.free_mb << 20, 8LL << 30);
        // Removes the song file of the case before, as the last case must find no file for its
        // record.
        fs::remove_all(root.path("/mnt/net2/dl"));
        root.write("/mnt/net2/dl/add_song.txt", c.list);
        if (c.file) root.write("/mnt/net2/dl/12345.mpg", "x");
        seen = Seen();
        choose("/mnt/net2/dl");
        BatchAddSong_Analysis(2);
        // ASSERT, because back() on an empty vector is undefined. Just the last notice is
        // compared, so others may come before it.
        ASSERT_FALSE(seen.notices.empty()) << c.what;
        EXPECT_EQ(seen.notices.back().first, c.notice) << c.what;
        EXPECT_EQ(list_of("song_kx20.txt"), Rec5("11111")) << c.what;
        EXPECT_FALSE(root.exists("/mnt/net1/song/1/23/12345.mpg")) << c.what;
        EXPECT_EQ(SetupPageFlag, 2) << c.what;
    }
}

TEST_F(BatchAdd, StickPulledBetweenSongsAndMidCopy) {
    write_list(1, "song_kx20.txt", "");
    load();
    std::string list;
    // The fifth character of the number is the seed, so the songs differ in content. That is why
    // the check further down uses the seed '3' for 10003.
    for (const char* n : {"10001", "10002", "10003", "10004"}) {
        list += Rec5(n);
        root.write(std::string("/mnt/net2/dl/") + n + ".mpg", Pattern(3 * 131072, n[4]));
    }
    root.write("/mnt/net2/dl/add_song.txt", list);
    // The files go after the first song: the next one reports, the rest are skipped.
    seen.at_poll = [&](int stage, int n) {
        if (stage == 3 && n == 2)
            for (const char* name : {"10002.mpg", "10003.mpg", "10004.mpg"}) fs::remove(root.path(std::string("/mnt/net2/dl/") + name));
    };
    choose("/mnt/net2/dl");
    BatchAddSong_Analysis(2);
    EXPECT_TRUE(root.exists("/mnt/net1/song/1/00/10001.mpg"));
    EXPECT_FALSE(root.exists("/mnt/net1/song/1/00/10002.mpg"));
    EXPECT_EQ(seen.notices, (std::vector<std::pair<int, int>>{{kNoticeReadSongFail, 2}}));
    EXPECT_EQ(list_of("song_kx20.txt"), Rec5("10001"));

    // Reads failing in the middle of a file: that song reports and the next is copied.
    for (const char* n : {"10002", "10003"}) root.write(std::string("/mnt/net2/dl/") + n + ".mpg", Pattern(3 * 131072, n[4]));
    root.write("/mnt/net2/dl/add_song.txt", Rec5("10002") + Rec5("10003"));
    load();
    seen = Seen();
    // The hook runs at each poll of the copy. The flag sets the fault once, as setting it again
    // would let one more read through each time.
    bool pulled = false;
    seen.at_poll = [&](int stage, int n) {
        // The first block is read, the second is not.
        if (stage == 4 && n == 1 && !pulled) Host_SetFault(HostCall::Read, "/mnt/net2/dl/10002.mpg", EIO, 1);
        if (stage == 4 && n == 1) pulled = true;
    };
    choose("/mnt/net2/dl");
    BatchAddSong_Analysis(2);
    Host_ClearFaults();
    EXPECT_FALSE(root.exists("/mnt/net1/song/1/00/10002.mpg"));
    EXPECT_EQ(root.read("/mnt/net1/song/1/00/10003.mpg"), Pattern(3 * 131072, '3'));
    // The failed song gives two notices, one for the read and one for the copy, both with record
    // number 1. The second record then runs without a notice.
    EXPECT_EQ(seen.notices, (std::vector<std::pair<int, int>>{{kNoticeReadSongFail, 1}, {kNoticeCopyFail, 1}}));
    // The failed song leaves no record, so 10003 directly follows 10001 from the first batch.
    EXPECT_EQ(list_of("song_kx20.txt"), Rec5("10001") + Rec5("10003"));
    EXPECT_TRUE(temporaries().empty());
}

// Return in the middle of a copy drops the song in progress with its temporary file, does not
// start the next one, and leaves the list empty.
TEST_F(BatchAdd, ReturnDuringACopyCancelsTheRestAndReloads) {
    write_list(1, "song_kx20.txt", "");
    load();
    root.write("/mnt/net2/dl/add_song.txt", Rec5("10001") + Rec5("10002"));
    // Long enough that the copy is still running at its second poll, where the key is pressed.
    root.write("/mnt/net2/dl/10001.mpg", Pattern(4 * 131072, 1));
    root.write("/mnt/net2/dl/10002.mpg", Pattern(1000, 2));
    int blocks = 0;
    seen.at_poll = [&](int stage, int n) {
        // The counter is last in the condition, so it counts only the copy polls of the first
        // record.
        if (stage == 4 && n == 1 && ++blocks == 2) Box_IR = KEY_RETURN;
    };
    choose("/mnt/net2/dl");
    BatchAddSong_Analysis(2);
    EXPECT_FALSE(root.exists("/mnt/net1/song/1/00/10001.mpg"));
    EXPECT_FALSE(root.exists("/mnt/net1/song/1/00/10002.mpg"));
    EXPECT_TRUE(temporaries().empty());
    EXPECT_EQ(seen.notices, (std::vector<std::pair<int, int>>{{kNoticeCancelRecord, 1}}));
    EXPECT_EQ(list_of("song_kx20.txt"), "");
    // A cancelled batch reloads the catalogue.
    EXPECT_EQ(ReadSongTxtFlag, 1);
}

// ---- The browser.

TEST_F(BatchAdd, DisplayNamesAreCutAtSixteenBytesOnCharacterBoundaries) {
    // Two bytes that must not be separated when a name is cut.
    const std::string g = "\xB8\xE8";  // one GBK character
    struct Case {
        std::string name, shown;
    } cases[] = {
        {"songs", "songs/"},
        {"abcdefghijklmnop", "abcdefghijklmnop/"},
        {"abcdefghijklmnopq", "abcdefghijklmn.."},
        // A character over bytes 13-14 is kept whole, one dot follows.
        {"abcdefghijklm" + g + "xyz", "abcdefghijklm" + g + "."},
        // A character over bytes 14-15 is dropped.
        {"abcdefghijklmn" + g + "xyz", "abcdefghijklmn.."},
        {g + g + g + g + g + g + g + g + g, g + g + g + g + g + g + g + ".."},
    };
    // Up to 16 bytes are shown in full with a slash. A longer name is cut to 14 bytes, or 15 if a
    // character lies over the edge, and filled up to 16 with dots.
    for (const Case& c : cases) {
        // The longest result is 16 bytes, a slash and the closing zero, which makes 18. The fill
        // of Z makes a missing zero show up in the comparison.
        char out[18];
        memset(out, 'Z', sizeof out);
        USBSong_Display_Name(c.name.c_str(), out);
        EXPECT_EQ(std::string(out), c.shown) << c.name;
    }
}

// Of four disks, the listing leaves out the first and the third. The shown numbers count the
// listed entries and not the disks, so /mnt/net4 appears as DISC1.
TEST_F(BatchAdd, RootListsTheSongDisksOtherThanTheImportTarget) {
    mount_disks(4);
    now_get_up_hdd_no = 3;
    USBSong_Get_DirList("/mnt");
    ASSERT_EQ(usb_dirlist_total_count, 2);
    EXPECT_STREQ(USB_LIST_DIR[0].name, "*:DISC0");
    EXPECT_STREQ(USB_LIST_DIR[0].path, "/mnt/net2");
    EXPECT_STREQ(USB_LIST_DIR[1].name, "*:DISC1");
    EXPECT_STREQ(USB_LIST_DIR[1].path, "/mnt/net4");
    // With a single disk mounted there is nothing left to browse, and the listing is empty.
    g_MountCount = 1;
    USBSong_Get_DirList("/mnt");
    EXPECT_EQ(usb_dirlist_total_count, 0);
    // A directory lists its subdirectories only, with their paths.
    root.write("/mnt/net2/a/file.txt", "");
    root.write("/mnt/net2/a/sub/.keep", "");
    USBSong_Get_DirList("/mnt/net2/a");
    ASSERT_EQ(usb_dirlist_total_count, 1);
    // The slash belongs to the shown name. The path has none, so it can be joined with a file
    // name.
    EXPECT_STREQ(USB_LIST_DIR[0].name, "sub/");
    EXPECT_STREQ(USB_LIST_DIR[0].path, "/mnt/net2/a/sub");
}

TEST_F(BatchAdd, BrowserKeysWrapAndReturnHighlightsTheDirectoryLeft) {
    for (int i = 0; i < 8; ++i) root.write("/mnt/net2/d" + std::to_string(i) + "/.keep", "");
    // The stick's own directories are removed, so that the listing has just the eight entries 0 to
    // 7 that the expected indexes count on.
    fs::remove_all(root.path("/mnt/net2/vod_tarn"));
    fs::remove_all(root.path("/mnt/net2/song"));
    // Up from 0 goes to 7 and Down from 7 to 0. Page Down goes to 7 from 0 and from 5, and Page Up
    // goes from 7 to 5 and from 1 to 7. Enter on 5 opens an empty directory, and the three Returns
    // climb to the stick, to /mnt and out.
    seen.browser = {KEY_ENTER,     KEY_UP,   KEY_DOWN,      KEY_PAGE_DOWN, KEY_PAGE_UP, KEY_PAGE_DOWN, KEY_DOWN,
                    KEY_DOWN,      KEY_PAGE_UP, KEY_PAGE_UP, KEY_ENTER,   KEY_DOWN,      KEY_UP,      KEY_PAGE_UP,
                    KEY_PAUSE,     KEY_RETURN, KEY_RETURN, KEY_RETURN};
    Proc_USBAddSong();
    // Highlighted entry before each key: the disk, then d0..d7 of the stick.
    const std::vector<int> expected = {0,  // /mnt: *:DISC0
                                       0, 7, 0, 7, 5, 7, 0, 1, 7, 5,
                                       0, 0, 0, 0, 0,  // an empty directory: no move; Start finds no list
                                       5,              // back on the stick, the directory left
                                       0};             // back on /mnt, the disk left
    EXPECT_EQ(seen.browser_at, expected);
    // Start in the empty directory reports the missing list and stays in the browser, so the keys
    // after it are still used.
    EXPECT_EQ(notices_of(kNoticeNoUsbList), 1);
    EXPECT_EQ(usb_AddDel_flag, -1);
    EXPECT_EQ(usb_dirlist_total_count, 0);
    EXPECT_EQ(SetupPageFlag, 2);
}

TEST_F(BatchAdd, StartInTheBrowserRunsTheBatchOnTheHighlightedDirectory) {
    write_list(1, "song_kx20.txt", "");
    load();
    root.write("/mnt/net2/dl/add_song.txt", Rec5("10001"));
    root.write("/mnt/net2/dl/10001.mpg", "song");
    // Leaves dl as the one directory on the stick, so it is highlighted as soon as the disk is
    // opened.
    fs::remove_all(root.path("/mnt/net2/vod_tarn"));
    fs::remove_all(root.path("/mnt/net2/song"));
    // Enter opens the disk and Pause is the start key, which acts on the highlighted directory
    // without entering it.
    seen.browser = {KEY_ENTER, KEY_PAUSE};
    Proc_USBAddSong();
    EXPECT_EQ(root.read("/mnt/net1/song/1/00/10001.mpg"), "song");
    EXPECT_EQ(list_of("song_kx20.txt"), Rec5("10001"));
    // The browser is left after the batch: no further key was asked for.
    EXPECT_EQ(seen.browser_at.size(), 2u);
    EXPECT_EQ(usb_AddDel_flag, -1);

    // The same browser starts the batch delete on its list.
    root.write("/mnt/net2/dl/del_song.txt", "10001\r\n");
    // The song added above must be in the catalogue before the delete looks for it.
    load();
    seen = Seen();
    seen.browser = {KEY_ENTER, KEY_PAUSE};
    Proc_USBDelSong();
    // The delete takes away both the record and the song file, which leaves an empty list.
    EXPECT_EQ(list_of("song_kx20.txt"), "");
    EXPECT_FALSE(root.exists("/mnt/net1/song/1/00/10001.mpg"));
}

}  // namespace
