// Deleting songs: a delete list read in passes of 100 numbers, a number's media
// files on every disk, a number's records in every list with the copy of the
// old list and the delete history, and failing writes that leave lists whole.
#include <errno.h>

#include "catalogue/list_files.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "host_control.h"
#include "import/batch_delete.h"
#include "kx20_vga/screen_3th.h"
#include "import/import.h"
#include "setup/setup.h"
#include "songcat_test.h"

namespace {

// Records typed from the list layouts: the key, filler, CR LF.
std::string Rec(const std::string& key, size_t length, char fill = 'x') {
    // The filler takes what the key and CR LF leave: a five-digit key in a 65-byte record gets 58
    // fill bytes. The key may be at most length - 2 bytes, since the unsigned subtraction would
    // otherwise wrap to a huge count.
    std::string r = key + std::string(length - 2 - key.size(), fill);
    return r + "\r\n";
}
// 5-digit songs use 65 bytes both in the song list and in the new-song list, keyed without the
// three leading zeros.
std::string Rec5(const std::string& five) { return Rec(five, 65); }
std::string Rec173(const std::string& eight) { return Rec(eight, 173); }
// Used for the top lists and the 8-digit new-song list. The top lists key a 5-digit song by its
// zero-padded form, such as 00010005.
std::string Rec68(const std::string& eight) { return Rec(eight, 68); }

class BatchDelete : public songcat::AddDelPage {
  protected:
    // Replaces the song table held in memory, the one a delete list is checked against. Each
    // string must hold at least 8 bytes, because exactly 8 are copied without a terminator; the
    // rest of the entry stays spaces.
    void songs(const std::vector<std::string>& numbers8) {
        g_TotalSong = 0;
        for (auto& n : numbers8) {
            SongData s;
            memset(&s, ' ', sizeof s);
            memcpy(s.number, n.data(), 8);
            g_SongData[g_TotalSong++] = s;
        }
    }
    // Reads from the local directory that holds the top lists, not from the per-disk directories
    // that list_of reads.
    std::string vod(const std::string& name) const { return root.read("/mnt/vod_tarn/" + name); }
};

// 250 five-digit songs 10000..10249 plus 10999 that is not in the delete list.
struct FiveDigitDisks {
    std::string all5, kept5, top, kept_top;
};

// The passes are counted from outside, by how many rewrites of disk 1's song list are let through.
// 250 numbers split into 100, 100 and 50, so three renames must be enough and two must not be.
TEST_F(BatchDelete, FiveDigitListOf250NumbersRunsThreePassesOfAtMost100) {
    std::vector<std::string> numbers;
    FiveDigitDisks d;
    std::string del;
    for (int i = 0; i < 250; ++i) {
        numbers.push_back("000" + std::to_string(10000 + i));
        d.all5 += Rec5(std::to_string(10000 + i));
        del += std::to_string(10000 + i) + (i == 249 ? "" : "\r\n");  // the last line has no CR LF
    }
    numbers.push_back("00010999");
    d.all5 += Rec5("10999");
    d.kept5 = Rec5("10999");
    // One doomed record belongs to the first pass and one to the last, with a record between them
    // that is not in the delete list, so the top list has to be handled in more than one pass.
    d.top = Rec68("00010005") + Rec68("12345678") + Rec68("00010249");
    d.kept_top = Rec68("12345678");
    // The third rewrite of disk 1's song list fails: the first two passes' 200
    // numbers are gone from it, the last 50 stay.
    std::string after_two;
    // Numbers 10200 to 10249 are the third pass's share, so they are what a failed third rewrite
    // leaves behind, followed by 10999.
    for (int i = 200; i < 250; ++i) after_two += Rec5(std::to_string(10000 + i));
    after_two += Rec5("10999");
    struct Case {
        const char* what;
        int renames_passing;  // rewrites of disk 1's song list that succeed (-1: all)
        int result;
        std::string disk1;
    } cases[] = {
        {"all rewrites pass", -1, 1, d.kept5},
        {"three rewrites are enough", 3, 1, d.kept5},
        {"a third rewrite is needed", 2, -1, after_two},
    };
    // Every case lays out the song table and all the files again, because the run before it has
    // removed the records.
    for (const Case& c : cases) {
        songs(numbers);
        for (int disk : {1, 2}) write_list(disk, "song_kx20.txt", d.all5);
        write_list(1, "NewAddSong.txt", Rec5("10005") + Rec5("10999"));
        root.write("/mnt/vod_tarn/top1_8.txt", d.top);
        root.write("/mnt/net2/dl/del_song.txt", del);
        Host_ClearFaults();
        // The count is the number of renames that succeed before the fault starts: with 3 the
        // fault is never reached, with 2 it hits the last pass.
        if (c.renames_passing >= 0)
            Host_SetFault(HostCall::Rename, "/mnt/net1/vod_tarn/song_kx20.txt", EIO, c.renames_passing);
        EXPECT_EQ(ReadDelSongTxt("/mnt/net2/dl/del_song.txt", 5), c.result) << c.what;
        // The table in memory drops all 250 songs even when disk 1's list could not be rewritten;
        // the failure shows only in the result and in that list.
        EXPECT_EQ(g_TotalSong, 1) << c.what;
        EXPECT_EQ(list_of(1, "song_kx20.txt"), c.disk1) << c.what;
        EXPECT_EQ(list_of(2, "song_kx20.txt"), d.kept5) << c.what;
        EXPECT_EQ(list_of(1, "NewAddSong.txt"), Rec5("10999")) << c.what;
        EXPECT_EQ(vod("top1_8.txt"), d.kept_top) << c.what;
        EXPECT_EQ(ReadSongTxtFlag, 1) << c.what;
    }
}

// Five lines are read and three are accepted: the one with a letter and the one naming a song
// missing from the table are passed over without making the result a failure.
TEST_F(BatchDelete, EightDigitListCountsRepeatsAndSkipsBadOrUnknownLines) {
    songs({"12345678", "87654321", "11112222"});
    const std::string all = Rec173("12345678") + Rec173("11112222") + Rec173("87654321");
    for (int disk : {1, 2}) write_list(disk, "song_kx20_8.txt", all);
    write_list(2, "NewAddSong_8.txt", Rec68("87654321") + Rec68("11112222"));
    // The 5-digit list of the same disk is another kind: left alone.
    write_list(1, "song_kx20.txt", Rec5("12345"));
    // The directories come from the first six digits in pairs, so 12345678 lies under 12/34/56.
    root.write("/mnt/net1/song/12/34/56/12345678.mpg", "m");
    root.write("/mnt/net2/song/87/65/43/87654321.Mp4", "m");
    root.write("/mnt/net1/song/11/11/22/11112222.mpg", "keep");
    root.write("/mnt/cdrom/del_song_8.txt",
               "12345678\r\n1234x678\r\n99999999\r\n12345678\r\n87654321");
    EXPECT_EQ(ReadDelSongTxt("/mnt/cdrom/del_song_8.txt", 8), 1);
    // Both lines of 12345678 count.
    EXPECT_EQ(g_TotalSong, 0);
    for (int disk : {1, 2}) EXPECT_EQ(list_of(disk, "song_kx20_8.txt"), Rec173("11112222")) << disk;
    EXPECT_EQ(list_of(2, "NewAddSong_8.txt"), Rec68("11112222"));
    EXPECT_EQ(list_of(1, "song_kx20.txt"), Rec5("12345"));
    EXPECT_FALSE(root.exists("/mnt/net1/song/12/34/56/12345678.mpg"));
    EXPECT_FALSE(root.exists("/mnt/net2/song/87/65/43/87654321.Mp4"));
    EXPECT_EQ(root.read("/mnt/net1/song/11/11/22/11112222.mpg"), "keep");
}

// A missing file and one whose open fails give the same 0, distinct from 1 for a finished run and
// -1 for a failed rewrite. The song table is untouched in both.
TEST_F(BatchDelete, ListThatCannotBeOpenedReadsNothing) {
    songs({"12345678"});
    EXPECT_EQ(ReadDelSongTxt("/mnt/cdrom/del_song_8.txt", 8), 0);
    root.write("/mnt/cdrom/del_song_8.txt", "12345678\r\n");
    Host_SetFault(HostCall::Open, "/mnt/cdrom/del_song_8.txt", EIO);
    EXPECT_EQ(ReadDelSongTxt("/mnt/cdrom/del_song_8.txt", 8), 0);
    EXPECT_EQ(g_TotalSong, 1);
}

TEST_F(BatchDelete, NumberFilesGoWhateverTheCaseOfTheirExtension) {
    const char* gone[] = {"/mnt/net1/song/12/34/56/12345678.mpg", "/mnt/net1/song/12/34/56/12345678.MKV",
                          "/mnt/net2/song/12/34/56/12345678.Avi", "/mnt/net2/song/12/34/56/12345678.wAv"};
    // Near misses, each wrong in one way: an extension that is not media, a longer name starting
    // with the number, a neighbouring number, and a media extension followed by another one.
    const char* stay[] = {"/mnt/net1/song/12/34/56/12345678.txt", "/mnt/net1/song/12/34/56/123456789.mpg",
                          "/mnt/net1/song/12/34/56/12345679.mpg", "/mnt/net1/song/12/34/56/12345678.mpg.bak"};
    for (const char* p : gone) root.write(p, "x");
    for (const char* p : stay) root.write(p, "x");
    // A 5-digit song has another layout: its first digit, then the next two, so 12345 lies under
    // 1/23. The caller still passes it padded to eight digits.
    root.write("/mnt/net1/song/1/23/12345.DAT", "x");
    EXPECT_EQ(Proc_NumberDeleteSong("12345678"), 0);
    for (const char* p : gone) EXPECT_FALSE(root.exists(p)) << p;
    for (const char* p : stay) EXPECT_TRUE(root.exists(p)) << p;
    EXPECT_EQ(Proc_NumberDeleteSong("00012345"), 0);
    EXPECT_FALSE(root.exists("/mnt/net1/song/1/23/12345.DAT"));
    // Nothing left to remove is no error.
    EXPECT_EQ(Proc_NumberDeleteSong("00012345"), 0);
    root.write("/mnt/net2/song/99/99/99/99999999.vob", "x");
    // A file that is there but cannot be removed is an error, unlike a number with no files at
    // all.
    Host_SetFault(HostCall::Unlink, "/mnt/net2/song/99/99/99/99999999.vob", EIO);
    EXPECT_EQ(Proc_NumberDeleteSong("99999999"), -1);
    EXPECT_TRUE(root.exists("/mnt/net2/song/99/99/99/99999999.vob"));
}

// Each row runs one deletion over both disks, the top lists and both histories. The third row
// repeats the first with page 2 in place of 560, so the page alone accounts for the missing
// history line.
TEST_F(BatchDelete, NumberLeavesEveryListWithTheOldListKeptAndHistoryOnlyOnPage560) {
    struct Case {
        const char* what;
        const char* number;
        int page;
        const char* list;
        const char* newadd;
        const char* history;
        // The new-song records are held apart from the song-list ones because the lengths differ
        // for 8-digit songs: 68 bytes against 173.
        std::string match, other, new_match, new_other, history_line;
    } cases[] = {
        {"5-digit on page 560", "00012345", 560, "song_kx20.txt", "NewAddSong.txt", "del_historylist.txt",
         Rec5("12345"), Rec5("54321"), Rec5("12345"), Rec5("54321"), Rec5("12345")},
        {"8-digit on page 560", "12345678", 560, "song_kx20_8.txt", "NewAddSong_8.txt", "del_historylist_8.txt",
         Rec173("12345678"), Rec173("87654321"), Rec68("12345678"), Rec68("87654321"), Rec173("12345678")},
        {"5-digit from a batch", "00012345", 2, "song_kx20.txt", "NewAddSong.txt", "del_historylist.txt",
         Rec5("12345"), Rec5("54321"), Rec5("12345"), Rec5("54321"), ""},
    };
    for (Case& c : cases) {
        // The dropped record reaches the history with its line end made CR LF.
        std::string match = c.match;
        // Without CR LF the record can be told from the next one only by its fixed length; a
        // reader going by line ends would run the two together.
        match[match.size() - 2] = 'z';
        match[match.size() - 1] = 'z';
        // The doomed record sits in the middle, so a cut that is off by even one byte damages a
        // neighbour.
        const std::string old1 = c.other + match + c.other;
        write_list(1, c.list, old1);
        write_list(2, c.list, c.other);
        write_list(2, c.newadd, c.new_match + c.new_other);
        root.write("/mnt/vod_tarn/top3_8.txt", Rec68(c.number) + Rec68("22223333"));
        // The number is this list's only record, so the rewrite must leave an empty file.
        root.write("/mnt/vod_tarn/top_8.txt", Rec68(c.number));
        // This top list is not among those a deletion rewrites, so its record stays although the
        // number matches.
        root.write("/mnt/vod_tarn/top6_8.txt", Rec68(c.number));
        // Both histories start empty in every row, so a line from the row before cannot pass for
        // this one's.
        root.write("/mnt/net1/vod_tarn/del_historylist.txt", "");
        root.write("/mnt/net1/vod_tarn/del_historylist_8.txt", "");
        SetupPageFlag = c.page;
        g_song_change = 0;
        EXPECT_EQ(Delete_HDD_Songtxt(c.number), 0) << c.what;
        EXPECT_EQ(list_of(1, c.list), c.other + c.other) << c.what;
        // The copy's name is the whole list name with 1.txt added, as in song_kx20.txt1.txt, and
        // it holds the bytes from before the deletion, including the altered line end.
        EXPECT_EQ(list_of(1, std::string(c.list) + "1.txt"), old1) << c.what;
        EXPECT_EQ(list_of(2, c.list), c.other) << c.what;
        EXPECT_EQ(list_of(2, c.newadd), c.new_other) << c.what;
        EXPECT_EQ(vod("top3_8.txt"), Rec68("22223333")) << c.what;
        EXPECT_EQ(vod("top_8.txt"), "") << c.what;
        EXPECT_EQ(vod("top6_8.txt"), Rec68(c.number)) << c.what;
        EXPECT_EQ(list_of(1, c.history), c.history_line) << c.what;
        const char* other_history =
            std::string(c.history) == "del_historylist.txt" ? "del_historylist_8.txt" : "del_historylist.txt";
        EXPECT_EQ(list_of(1, other_history), "") << c.what;
        EXPECT_EQ(g_song_change, 1) << c.what;
    }
}

// A fault of the table: one call failing on one path, or every write and
// fsync of a file failing as on a full disk.
struct Fault {
    HostCall call;
    std::string path;
    bool full = false;
    // The fault stays in force until Host_ClearFaults. With full set, the call member is ignored,
    // since writes and fsyncs both fail.
    void set() const {
        if (full) Host_SetWriteError(path.c_str(), ENOSPC);
        else Host_SetFault(call, path.c_str(), EIO);
    }
};

// One row: the fault, and the file that keeps its bytes.
struct FaultCase {
    std::string what;
    Fault fault;
    std::string file;
    std::string bytes;
};

// The ways a whole-file replacement of `file` fails: its temporary's write,
// fsync, a full disk under it, the rename over the file.
void AddReplaceFaults(std::vector<FaultCase>& cases, const std::string& what, const std::string& file,
                      const std::string& bytes) {
    // The new contents are written beside the file and renamed over it, so a failure at any step
    // before the rename leaves the old bytes in place.
    const std::string tmp = file + ".tmp";
    cases.push_back({what + " write", {HostCall::Write, tmp}, file, bytes});
    cases.push_back({what + " fsync", {HostCall::Fsync, tmp}, file, bytes});
    cases.push_back({what + " on a full disk", {HostCall::Write, tmp, true}, file, bytes});
    // A rename fault is keyed by the destination path, while the write and fsync faults are keyed
    // by the temporary.
    cases.push_back({what + " rename", {HostCall::Rename, file}, file, bytes});
}

// Each of the 21 rows breaks one step of a single deletion. The call must return -1, the file
// behind the fault must keep its bytes, and the files that do not depend on it must still be
// updated.
TEST_F(BatchDelete, FailingRewriteLeavesTheListByteIdenticalAndIsReported) {
    const std::string old5 = Rec5("54321") + Rec5("12345");
    const std::string top = Rec68("00012345") + Rec68("22223333");
    // An earlier deletion's line: a failed append keeps it and nothing more.
    const std::string history0 = Rec5("77777");
    const std::string list = "/mnt/net1/vod_tarn/song_kx20.txt", copy = list + "1.txt",
                      top2 = "/mnt/vod_tarn/top2_8.txt", newadd = "/mnt/net2/vod_tarn/NewAddSong.txt",
                      history = "/mnt/net1/vod_tarn/del_historylist.txt";
    std::vector<FaultCase> cases;
    AddReplaceFaults(cases, "list", list, old5);
    // The copy of the old list fails before the list is touched.
    std::vector<FaultCase> copy_cases;
    AddReplaceFaults(copy_cases, "old-list copy", copy, "");
    // The fault is taken from the copy's row, but the file checked is the song list: without a
    // copy of the old list, the list must not be rewritten.
    for (FaultCase& c : copy_cases) cases.push_back({c.what, c.fault, list, old5});
    cases.push_back({"list unreadable", {HostCall::Open, list}, list, old5});
    AddReplaceFaults(cases, "top list", top2, top);
    AddReplaceFaults(cases, "new-song list", newadd, old5);
    AddReplaceFaults(cases, "history", history, history0);
    for (const FaultCase& c : cases) {
        write_list(1, "song_kx20.txt", old5);
        write_list(2, "NewAddSong.txt", old5);
        root.write(top2, top);
        root.write(history, history0);
        root.write(copy, "the copy of an earlier deletion");
        // Only page 560 writes the history, so without it the history faults would never be
        // reached.
        SetupPageFlag = 560;
        Host_ClearFaults();
        c.fault.set();
        EXPECT_EQ(Delete_HDD_Songtxt("00012345"), -1) << c.what;
        Host_ClearFaults();
        EXPECT_EQ(root.read(c.file), c.bytes) << c.what;
        // True for nine rows: four faults on the list, four on its copy and the unreadable list.
        // The history stays as it was in these and in its own four rows; the other eight gain the
        // line for 12345.
        const bool list_kept = c.file == list;
        // A song still in its list is not in the history; the other files
        // are done as without the fault.
        EXPECT_EQ(list_of(1, "song_kx20.txt"), list_kept ? old5 : Rec5("54321")) << c.what;
        EXPECT_EQ(root.read(top2), c.file == top2 ? top : Rec68("22223333")) << c.what;
        EXPECT_EQ(root.read(newadd), c.file == newadd ? old5 : Rec5("54321")) << c.what;
        EXPECT_EQ(root.read(history), list_kept || c.file == history ? history0 : history0 + Rec5("12345")) << c.what;
        // A failed replacement must also remove its temporary.
        for (const std::string& p : {list, history, top2, newadd})
            EXPECT_FALSE(root.exists(p + ".tmp")) << c.what << ": " << p;
    }
}

// The batch's per-pass rewrites: a list that cannot be written keeps its old
// records, the others are rewritten, and the page shows the failure.
struct PageSeen {
    // The starting values match no expected outcome, so a page that was never shown fails the
    // checks.
    int which = 0, deleted = -1;
} g_page;
// Keeps the values of the latest report only; the third argument is not needed here.
void KeepPage(int which, int deleted, int) { g_page = {which, deleted}; }

TEST_F(BatchDelete, FailingBatchRewriteKeepsThatListAndThePageSaysDeleteFailed) {
    const std::string song8 = Rec173("12345678") + Rec173("87654321");
    const std::string newadd8 = Rec68("87654321") + Rec68("12345678");
    const std::string top = Rec68("12345678") + Rec68("22223333");
    const std::string list1 = "/mnt/net1/vod_tarn/song_kx20_8.txt", list2 = "/mnt/net2/vod_tarn/song_kx20_8.txt",
                      newadd = "/mnt/net2/vod_tarn/NewAddSong_8.txt", top4 = "/mnt/vod_tarn/top4_8.txt";
    // The empty file name marks the row without a fault; its Fault is only a filler and is never
    // set.
    std::vector<FaultCase> cases = {{"no fault", {HostCall::Write, "/none"}, "", ""}};
    AddReplaceFaults(cases, "song list", list2, song8);
    AddReplaceFaults(cases, "new-song list", newadd, newadd8);
    AddReplaceFaults(cases, "top list", top4, top);
    // The language is global state, so it is put back at the end and the texts are loaded again
    // for it.
    const char saved_language = char(g_SetupData.Language);
    g_SetupData.Language = '2';
    Change_Message();  // the page's texts
    Host_WatchSteps("batch delete message", KeepPage);
    for (const FaultCase& c : cases) {
        const bool fault = !c.file.empty();
        songs({"12345678", "87654321"});
        for (int disk : {1, 2}) write_list(disk, "song_kx20_8.txt", song8);
        write_list(2, "NewAddSong_8.txt", newadd8);
        root.write(top4, top);
        // One of the two songs is deleted, so 87654321 must survive in every list.
        // Batch_Delete_From is given only the directory and finds the list in it by name.
        root.write("/mnt/cdrom/del_song_8.txt", "12345678\r\n");
        Host_ClearFaults();
        if (fault) c.fault.set();
        // Cleared for each row, so that the page of the row before cannot satisfy the checks.
        g_page = PageSeen();
        EXPECT_EQ(Batch_Delete_From("/mnt/cdrom"), fault ? -1 : 1) << c.what;
        Host_ClearFaults();
        EXPECT_EQ(g_page.which, fault ? 4 : 3) << c.what << ": the failure, or the success";
        // The page counts the songs deleted, not the lists rewritten, so it says 1 on the failure
        // page as well.
        EXPECT_EQ(g_page.deleted, 1) << c.what;
        // No row puts a fault on disk 1's list, so it is rewritten every time, whichever other
        // list fails.
        EXPECT_EQ(root.read(list1), Rec173("87654321")) << c.what;
        EXPECT_EQ(root.read(list2), c.file == list2 ? song8 : Rec173("87654321")) << c.what;
        EXPECT_EQ(root.read(newadd), c.file == newadd ? newadd8 : Rec68("87654321")) << c.what;
        EXPECT_EQ(root.read(top4), c.file == top4 ? top : Rec68("22223333")) << c.what;
    }
    // Takes the callback off again, so it does not run for pages shown by later tests.
    Host_WatchSteps("batch delete message", nullptr);
    g_SetupData.Language = saved_language;
    Change_Message();
}

}  // namespace
