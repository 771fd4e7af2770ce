// In-place edits of record files by key, a song's private volume in every list
// that holds it, and the backup and restore of the 5-digit catalogue file.
#include "lists_test.h"
#include "setup/setup.h"

namespace {

using namespace lists;

// Ten 68-byte records numbered 00000000 .. 00000009; those in `match` get the
// number 00012345.
std::string TenRecords(std::vector<int> match = {}) {
    std::string out;
    for (int i = 0; i < 10; ++i) {
        char n[9];
        snprintf(n, sizeof n, "%08d", i);
        bool m = std::find(match.begin(), match.end(), i) != match.end();
        fixture::Song s = Song8(m ? "00012345" : n);
        // The name keeps the position, so records that share the number 00012345 still differ: in
        // TenRecords({3, 7}) they are REC3 and REC7.
        s.name = "REC" + std::to_string(i);
        out += fixture::Record68(s);
    }
    return out;
}
std::string Without(const std::string& records, std::vector<int> drop) {
    std::string out;
    // The division counts whole records, so a tail is not copied: 700 bytes give 10 records and
    // the last 20 bytes are left out. Positions in `drop` refer to the input, not to the shortened
    // result.
    for (int i = 0; i < int(records.size() / 68); ++i)
        if (std::find(drop.begin(), drop.end(), i) == drop.end()) out += records.substr(size_t(i) * 68, 68);
    return out;
}

class ListEdit : public Lists {
  protected:
    std::string path(const std::string& name) const { return "/mnt/vod_tarn/" + name; }
};

TEST_F(ListEdit, DeleteMovesTheOtherRecordsUpAndCutsTheFile) {
    std::string ten = TenRecords({3, 7});
    struct Case {
        const char* what;
        std::string bytes;
        const char* key;
        std::string expect;
    } cases[] = {
        {"two matches", ten, "00012345", Without(ten, {3, 7})},
        {"stray tail goes with a delete", TenRecords() + std::string(20, 'z'), "00000004",
         Without(TenRecords(), {4})},
        {"no match keeps every byte", TenRecords() + std::string(20, 'z'), "00012345",
         TenRecords() + std::string(20, 'z')},
        {"first and last", TenRecords({0, 9}), "00012345", Without(TenRecords({0, 9}), {0, 9})},
        {"everything", TenRecords({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), "00012345", ""},
    };
    for (const Case& c : cases) {
        put("list.txt", c.bytes);
        // After the key come record size, key offset and key length. The result is 0 with or
        // without a match, so it does not tell a caller whether a record went.
        EXPECT_EQ(song_txt_delete(path("list.txt").c_str(), c.key, 68, 0, 8), 0) << c.what;
        EXPECT_EQ(vod("list.txt"), c.expect) << c.what;
    }
    put("list.txt", ten);
    song_txt_delete(path("list.txt").c_str(), "00012345", 68, 0, 8);
    // 10 records less 2 are 8 * 68 = 544 bytes. The size has to shrink, as bytes left past the
    // moved records would read as songs again.
    EXPECT_EQ(vod("list.txt").size(), 544u);
}

TEST_F(ListEdit, DeleteOfManyKeysInOnePassAndByAKeyInsideTheRecord) {
    std::string ten = TenRecords();
    put("list.txt", ten);
    const char* keys[] = {"00000002", "00000008", "99999999", "00000005"};
    EXPECT_EQ(song_txts_delete(path("list.txt").c_str(), reinterpret_cast<const void* const*>(keys), 4, 68, 0, 8), 0);
    EXPECT_EQ(vod("list.txt"), Without(ten, {2, 5, 8}));
    // The key is the name field (offset 10, 4 bytes: "REC1").
    put("list.txt", ten);
    EXPECT_EQ(song_txt_delete(path("list.txt").c_str(), "REC1", 68, 10, 4), 0);
    EXPECT_EQ(vod("list.txt"), Without(ten, {1}));
}

TEST_F(ListEdit, ManyKeysMatchWhateverTheirOrderLengthOrGaps) {
    const std::string ten = TenRecords();
    // The name field at offset 10: "REC<i>" and spaces.
    struct Case {
        const char* what;
        // A key that is not null needs `length` readable bytes. "0000000" has seven digits and its
        // NUL is the eighth byte, which equals no digit; a compare that ended at the NUL would
        // match all ten records.
        std::vector<const char*> keys;
        // With offset 5 and length 3 the key "009" meets the last three digits of 00000009, while
        // "010" finds nothing because the numbers end at 9. The 12-byte keys take in the padding
        // of the name, so a single 'x' in the last byte is enough for no match.
        int offset, length;
        std::vector<int> dropped;
    } cases[] = {
        {"numbers in reverse order, one twice", {"00000009", "00000004", "00000000", "00000004"}, 0, 8, {0, 4, 9}},
        {"a missing key among them", {nullptr, "00000006", nullptr}, 0, 8, {6}},
        {"12-byte keys", {"REC7        ", "REC2        ", "REC2       x", "REC        2"}, 10, 12, {2, 7}},
        {"3-byte keys", {"009", "001", "010"}, 5, 3, {1, 9}},
        {"keys that only share a prefix", {"0000000", "00000003"}, 0, 8, {3}},
    };
    for (const Case& c : cases) {
        put("list.txt", ten);
        EXPECT_EQ(song_txts_delete(path("list.txt").c_str(), reinterpret_cast<const void* const*>(c.keys.data()),
                                   int(c.keys.size()), 68, c.offset, c.length),
                  0)
            << c.what;
        EXPECT_EQ(vod("list.txt"), Without(ten, c.dropped)) << c.what;
    }
    // A hundred keys, as a pass of a batch delete brings them, on a thousand records.
    std::string thousand;
    std::vector<std::string> numbers;
    for (int i = 0; i < 1000; ++i) {
        char n[9];
        // 7919 shares no factor with 1000, so each number comes up once but out of order: i = 3
        // gives 23757 % 1000 = 757 and i = 13 gives 947. Neither the file nor the key list is
        // sorted.
        snprintf(n, sizeof n, "%08d", i * 7919 % 1000);
        thousand += fixture::Record68(Song8(n));
        if (i % 10 == 3) numbers.push_back(n);
    }
    std::string left;
    for (size_t at = 0; at < thousand.size(); at += 68)
        if (std::find(numbers.begin(), numbers.end(), thousand.substr(at, 8)) == numbers.end())
            left += thousand.substr(at, 68);
    std::vector<const void*> keys;
    // The pointers are taken once `numbers` has its final size; a later push_back could move the
    // strings and leave the keys dangling.
    for (auto& n : numbers) keys.push_back(n.data());
    put("list.txt", thousand);
    EXPECT_EQ(song_txts_delete(path("list.txt").c_str(), keys.data(), int(keys.size()), 68, 0, 8), 0);
    EXPECT_EQ(vod("list.txt").size(), 900u * 68);
    EXPECT_EQ(vod("list.txt"), left);
}

TEST_F(ListEdit, ReplaceWritesEveryMatchAndNothingElse) {
    std::string ten = TenRecords({2, 6}) + "tail";
    put("list.txt", ten);
    fixture::Song s = Song8("00012345");
    s.name = "NEW";
    std::string r = fixture::Record68(s);
    // No key is passed: the eight bytes at offset 0 of the new record are the key, so r has to
    // carry the number of the records it replaces.
    EXPECT_EQ(song_txt_replace(path("list.txt").c_str(), r.data(), 68, 0, 8), 0);
    std::string expect = ten;
    // Old and new records are both 68 bytes, so nothing shifts: the writes land at 136 and 408.
    // The 4-byte tail stays, where a delete that finds a match would drop it.
    expect.replace(2 * 68, 68, r);
    expect.replace(6 * 68, 68, r);
    EXPECT_EQ(vod("list.txt"), expect);
    // 65-byte lines keyed by their five digits.
    std::string lines = fixture::Line5(Song8("00011111")) + fixture::Line5(Song8("00022222"));
    put("lines.txt", lines);
    fixture::Song t = Song8("00022222");
    t.volume = 50;
    std::string line = fixture::Line5(t);
    song_txt_replace(path("lines.txt").c_str(), line.data(), 65, 0, 5);
    EXPECT_EQ(vod("lines.txt"), fixture::Line5(Song8("00011111")) + line);
}

TEST_F(ListEdit, AddGoesToTheLastRecordBoundary) {
    std::string r = fixture::Record68(Song8("55555555"));
    // 136 + 10 bytes hold two whole records, so the new one goes to offset 136 over the partial
    // bytes and the file ends at 204. "short" holds no whole record, so the new one starts at 0.
    struct Case {
        std::string bytes;
        bool exists;
        std::string expect;
    } cases[] = {
        {TenRecords().substr(0, 136) + "0123456789", true, TenRecords().substr(0, 136) + r},
        {"", true, r},
        {"", false, r},
        {"short", true, r},
    };
    for (const Case& c : cases) {
        // The file of the case before is removed, so that `exists` false really tests the creation
        // of the file.
        unlink(root.path(path("add.txt")).c_str());
        if (c.exists) put("add.txt", c.bytes);
        EXPECT_EQ(song_txt_add(path("add.txt").c_str(), r.data(), 68), 0);
        EXPECT_EQ(vod("add.txt"), c.expect) << c.bytes.size();
    }
    EXPECT_EQ(song_txt_add("/mnt/vod_tarn/no_dir/add.txt", r.data(), 68), -1);
}

TEST_F(ListEdit, SearchDataFindsTheFirstEqualPointer) {
    const char* p[] = {"abc1", "abc2", "abc2", nullptr};
    struct Case {
        const char* data;
        // `length` bytes are compared, not whole strings: "abc9" with length 3 equals "abc1" and
        // gives index 0. `count` bounds the scan, so "abc2" is not found with 1, and with 4 the
        // null entry is passed over.
        int length, count, expect;
    } cases[] = {{"abc2", 4, 3, 1}, {"abc3", 4, 3, -1}, {"abc9", 3, 3, 0}, {"abc2", 4, 1, -1}, {"zz", 2, 4, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(search_data(reinterpret_cast<const void* const*>(p), c.count, c.data, c.length), c.expect) << c.data;
}

TEST_F(ListEdit, AFailingDiskKeepsEveryRecordFile) {
    std::string ten = TenRecords({3});
    put("list.txt", ten);
    std::string r = fixture::Record68(Song8("00012345"));
    // The number at offset 0 is untouched, so the replace still matches record 3 and has something
    // to write when the disk fails.
    r[20] = 'X';
    for (int error : {EIO, ENOSPC}) {
        Host_SetWriteError("/mnt/vod_tarn", error);
        // Delete and replace return -2 for a failed write, apart from the -1 for a missing file;
        // add reports its failed write as -1.
        EXPECT_EQ(song_txt_delete(path("list.txt").c_str(), "00000004", 68, 0, 8), -2);
        EXPECT_EQ(song_txt_replace(path("list.txt").c_str(), r.data(), 68, 0, 8), -2);
        EXPECT_EQ(song_txt_add(path("list.txt").c_str(), r.data(), 68), -1);
        EXPECT_EQ(vod("list.txt"), ten);
    }
    Host_SetWriteError("/mnt/vod_tarn", 0);
    EXPECT_EQ(song_txt_delete(path("missing.txt").c_str(), "00000004", 68, 0, 8), -1);
    EXPECT_FALSE(has("missing.txt"));
    // A key outside the record is refused.
    EXPECT_EQ(song_txt_delete(path("list.txt").c_str(), "00000004", 68, 64, 8), -1);
    EXPECT_EQ(vod("list.txt"), ten);
}

class PrivateVolume : public ListEdit {
  protected:
    void SetUp() override {
        ListEdit::SetUp();
        mount_disks(2);
        target = Song8("70000001", '3', '1');
        // ':' is the character after '9'. The saved records are expected with '9', while the song
        // in memory keeps ':'.
        target.word_count = ':';
        other = Song8("70000002", '3', '1');
        five = Song8("00012345", '1', '0');
        catalogue({other, target, five});
        for (int i = 0; i < 8; ++i) {
            if (i == 5) continue;  // NewAddSong_8.txt
            put(top_string_8[i], fixture::Record68(other) + fixture::Record68(target));
        }
        for (std::string dir : {"/mnt/vod_tarn/", "/mnt/net2/vod_tarn/"}) {
            root.write(dir + "song_kx20_8.txt", fixture::Line8(other) + fixture::Line8(target));
            root.write(dir + "NewAddSong_8.txt", fixture::Record68(target));
            root.write(dir + "song_kx20.txt", fixture::Line5(five));
            // The same song twice, so that an edit that stops at the first match shows.
            root.write(dir + "NewAddSong.txt", fixture::Line5(five) + fixture::Line5(five));
        }
        TVSetup_PrivateVolume = 37;
    }
    fixture::Song target, other, five;
};

TEST_F(PrivateVolume, AnEightDigitSongIsRewrittenInItsListsOnly) {
    // A copy, not the pointer: the save changes the entry in place, and comparing it with itself
    // would show nothing.
    SongData before = *find("70000001");
    memcpy(Enter_NO, "70000001", 9);
    Save_SongNOVolume();
    fixture::Song stored = target;
    stored.volume = 37;
    stored.word_count = '9';
    for (int i = 0; i < 8; ++i) {
        if (i == 5) continue;
        // Each of the seven lists holds the target, yet three get the new record; the other four
        // must keep the old bytes.
        bool edited = i == 6 || i == 7 || i == 2;  // top_8, top6_8, top3_8
        EXPECT_EQ(vod(top_string_8[i]),
                  fixture::Record68(other) + fixture::Record68(edited ? stored : target))
            << top_string_8[i];
    }
    for (std::string dir : {"/mnt/vod_tarn/", "/mnt/net2/vod_tarn/"}) {
        EXPECT_EQ(root.read(dir + "song_kx20_8.txt"), fixture::Line8(other) + fixture::Line8(stored)) << dir;
        EXPECT_EQ(root.read(dir + "NewAddSong_8.txt"), fixture::Record68(stored)) << dir;
        EXPECT_EQ(root.read(dir + "song_kx20.txt"), fixture::Line5(five)) << dir;
    }
    // In memory only the volume changed: order, word count and bytes 66-67 stay.
    before.private_volume = 37;
    EXPECT_EQ(Bytes(&g_SongData[1], 68), Bytes(&before, 68));
    EXPECT_EQ(Bytes(g_SongData[0].number, 8), "70000002");
}

TEST_F(PrivateVolume, AFiveDigitSongAndASongNotInTheCatalogue) {
    memcpy(Enter_NO, "00012345", 9);
    // A number with three leading zeros stands in the 5-digit lists as its last five digits. Both
    // copies in NewAddSong.txt change, and the 8-digit lists stay.
    Save_SongNOVolume();
    fixture::Song stored = five;
    stored.volume = 37;
    for (std::string dir : {"/mnt/vod_tarn/", "/mnt/net2/vod_tarn/"}) {
        EXPECT_EQ(root.read(dir + "song_kx20.txt"), fixture::Line5(stored)) << dir;
        EXPECT_EQ(root.read(dir + "NewAddSong.txt"), fixture::Line5(stored) + fixture::Line5(stored)) << dir;
        EXPECT_EQ(root.read(dir + "song_kx20_8.txt"), fixture::Line8(other) + fixture::Line8(target)) << dir;
    }
    EXPECT_EQ(vod("top1_8.txt"), fixture::Record68(other) + fixture::Record68(target));

    std::string all = vod("top_8.txt") + vod("song_kx20.txt") + vod("song_kx20_8.txt");
    memcpy(Enter_NO, "70000009", 9);
    Save_SongNOVolume();
    EXPECT_EQ(vod("top_8.txt") + vod("song_kx20.txt") + vod("song_kx20_8.txt"), all);
}

TEST_F(PrivateVolume, AFailingDiskKeepsTheListsOfBefore) {
    std::string lists = vod("top_8.txt") + vod("song_kx20_8.txt") + vod("NewAddSong_8.txt");
    Host_SetWriteError("/mnt/vod_tarn", EIO);
    memcpy(Enter_NO, "70000001", 9);
    Save_SongNOVolume();
    EXPECT_EQ(vod("top_8.txt") + vod("song_kx20_8.txt") + vod("NewAddSong_8.txt"), lists);
}

class BackupRestore : public ListEdit {
  protected:
    // Two songs here and one in catalogue_b, so g_TotalSong == 2 after a restore shows that
    // catalogue_a was read in.
    std::string catalogue_a = fixture::Line5(Song8("00011111")) + fixture::Line5(Song8("00022222"));
    std::string catalogue_b = fixture::Line5(Song8("00033333"));
};

TEST_F(BackupRestore, BackupThenRestoreBringsTheCatalogueBack) {
    put("song_kx20.txt", catalogue_a);
    EXPECT_EQ(Backup_SongTxt(), 0);
    // Page 3 again, its backup item focused (the page passed was 52).
    EXPECT_EQ(SetupPageFlag, 3);
    EXPECT_EQ(SetupIChoiceCount, 4);
    EXPECT_EQ(vod("song_kx20_backup.txt"), catalogue_a);

    put("song_kx20.txt", catalogue_b);
    // Cleared first, so that the 1 seen below was set by the restore; after a failed restore it
    // stays 0.
    ReadSongTxtFlag = 0;
    EXPECT_EQ(Resume_SongTxt(), 0);
    EXPECT_EQ(SetupPageFlag, 3);
    EXPECT_EQ(SetupIChoiceCount, 5);
    EXPECT_EQ(vod("song_kx20.txt"), catalogue_a);
    EXPECT_EQ(vod("song_kx20_org.txt"), catalogue_b);
    EXPECT_EQ(ReadSongTxtFlag, 1);
    EXPECT_EQ(g_TotalSong, 2);
    EXPECT_NE(find("00022222"), nullptr);
}

TEST_F(BackupRestore, FailuresLeaveTheCatalogueFileAsItWas) {
    put("song_kx20.txt", catalogue_b);
    ReadSongTxtFlag = 0;
    // No backup.
    EXPECT_EQ(Resume_SongTxt(), -1);
    EXPECT_EQ(vod("song_kx20.txt"), catalogue_b);
    // A missing backup ends the restore before the kept copy is made, so no new file appears.
    EXPECT_FALSE(has("song_kx20_org.txt"));
    EXPECT_EQ(ReadSongTxtFlag, 0);

    // A failing disk during the backup and during the restore.
    put("song_kx20_backup.txt", catalogue_a);
    Host_SetWriteError("/mnt/vod_tarn", EIO);
    // A failed backup must not cost the older one: song_kx20_backup.txt still holds catalogue_a
    // for the restores that follow.
    EXPECT_EQ(Backup_SongTxt(), -1);
    EXPECT_EQ(vod("song_kx20_backup.txt"), catalogue_a);
    EXPECT_EQ(Resume_SongTxt(), -1);
    EXPECT_EQ(vod("song_kx20.txt"), catalogue_b);
    EXPECT_EQ(ReadSongTxtFlag, 0);
    // Only the catalogue file itself failing: the kept copy is made, the file stays.
    Host_SetWriteError("/mnt/vod_tarn", 0);
    // The error sits on the temporary name the catalogue is written under, so song_kx20_org.txt
    // can still be written and the failure comes later in the restore.
    Host_SetWriteError("/mnt/vod_tarn/song_kx20.txt.tmp", EIO);
    EXPECT_EQ(Resume_SongTxt(), -1);
    // TearDown resets /mnt/vod_tarn but not this path, so it is cleared here to keep the error out
    // of later tests.
    Host_SetWriteError("/mnt/vod_tarn/song_kx20.txt.tmp", 0);
    EXPECT_EQ(vod("song_kx20.txt"), catalogue_b);
    // Nothing to back up.
    unlink(root.path("/mnt/vod_tarn/song_kx20.txt").c_str());
    EXPECT_EQ(Backup_SongTxt(), -1);
    EXPECT_EQ(vod("song_kx20_backup.txt"), catalogue_a);
}

}  // namespace
