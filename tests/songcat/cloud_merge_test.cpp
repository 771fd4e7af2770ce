// The merge of the server's song list with the catalogue: the difference list,
// the catalogue's cloud tail, the readers of the server and difference lists,
// the sort that keeps the first of equal numbers, and the failures that keep
// the last list.
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <random>
#include <thread>

#include "host_control.h"
#include "network/cloud_merge.h"
#include "network/hard_disk.h"
#include "nexus_host.h"
#include "nexus_platform.h"
#include "query_test.h"

namespace {

using songcat::Bytes;
using songcat::Number;

// A 173-byte server list line, field by field as the list's layout gives
// them: number 0-7, mode 8, language 9, name 10-69, singer 70-109, category
// 110, singer initials 111-130, word count 131, kind 132, dance 133, type 134,
// song initials 135-164, volume 165, flag 166, blank 167, background 168,
// blank 169, flag2 170, CR LF 171-172.
std::string ServerLine(const std::string& number, const std::string& name, char words = '2',
                       const std::string& singer = "SERVER") {
    auto pad = [](const std::string& s, size_t width) { return (s + std::string(width, ' ')).substr(0, width); };
    std::string line = pad(number, 8) + "1" + "1" + pad(name, 60) + pad(singer, 40) + "1" + pad("SV", 20) + words +
                       "M" + "1" + "1" + pad("CL", 30) + " " + " " + " " + "9" + " " + " " + "\r\n";
    EXPECT_EQ(line.size(), 173u);
    return line;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += l;
    return out;
}

std::vector<std::string> Numbers(const std::vector<SongData>& songs) {
    std::vector<std::string> out;
    for (auto& s : songs) out.push_back(Number(s));
    return out;
}

std::string NameOf(const SongData& s) { return songcat::Trim(s.name, sizeof s.name); }

using boxtest::Printed;

class CloudMerge : public songcat::Catalogue {
  protected:
    size_t heap_size = 0;

    void SetUp() override {
        Catalogue::SetUp();
        write_dictionary();
        g_basic_setting.cloud_songs = 1;
        g_CloudCount = 0;
        g_CloudSongsInCatalogue = 0;
        Cloud_Go_To_Home_Flag = 0;
        hard_msg.songs = -1;
        NEXUS_MemoryStatus st;
        ASSERT_EQ(NEXUS_Heap_GetStatus(main_heap(), &st), 0);
        heap_size = st.size;
        query::ResetInputs();
    }
    void TearDown() override {
        Host_ClearFaults();
        NexusHost_SetHeapSize(heap_size);
        g_basic_setting.cloud_songs = 0;
        g_CloudCount = 0;
        g_CloudSongsInCatalogue = 0;
        Catalogue::TearDown();
    }
    static NEXUS_HeapHandle main_heap() {
        NEXUS_PlatformConfiguration config;
        NEXUS_Platform_GetConfiguration(&config);
        return config.heap[0];
    }
    // Platform memory left for the next allocations: `bytes`.
    void leave_heap(size_t bytes) {
        NEXUS_MemoryStatus st;
        ASSERT_EQ(NEXUS_Heap_GetStatus(main_heap(), &st), 0);
        NexusHost_SetHeapSize(size_t(st.size - st.free) + bytes);
    }

    void set_local(const std::vector<std::pair<std::string, std::string>>& songs) {
        for (size_t i = 0; i < songs.size(); ++i) {
            query::Song q;
            q.number = songs[i].first;
            q.name = songs[i].second;
            q.singer = "LOCAL";
            g_SongData[i] = query::Record(q);
        }
        g_TotalSong = int(songs.size());
    }
    void write_server(const std::string& bytes) { root.write(CLOUD_SERVER_LIST, bytes); }
    std::string diff_bytes() { return root.read(CLOUD_DIFF_LIST); }
    std::vector<SongData> diff_list() {
        std::string b = diff_bytes();
        std::vector<SongData> out(b.size() / sizeof(SongData));
        memcpy(static_cast<void*>(out.data()), b.data(), out.size() * sizeof(SongData));
        return out;
    }
    // The catalogue's records from `from` on.
    std::vector<SongData> tail(int from) const {
        return std::vector<SongData>(g_SongData + from, g_SongData + (g_TotalSong > from ? g_TotalSong : from));
    }
    int marked() const {
        int n = 0;
        for (int i = 0; i < g_TotalSong; ++i) n += g_SongData[i].background[2] == 'S';
        return n;
    }
    int stroke_rows() {
        pthread_mutex_lock(&stroke_muex);
        int rows = g_StrokeRows;
        pthread_mutex_unlock(&stroke_muex);
        return rows;
    }

    // Two local songs; the server lists one of them, one number twice, a
    // broken number on its third line and two more songs after it.
    void two_local_six_server() {
        set_local({{"00010001", "LOCAL A"}, {"10000002", "LOCAL B"}});
        write_server(Lines({ServerLine("30000003", "CLOUD C FIRST"), ServerLine("10000002", "SERVER COPY OF B"),
                            ServerLine("2000000X", "BROKEN"), ServerLine("30000003", "CLOUD C AGAIN", '1'),
                            ServerLine("00020004", "CLOUD D", '1'), ServerLine("40000005", "CLOUD E")}));
    }
};

TEST_F(CloudMerge, DifferenceListHoldsEveryServerOnlyNumberOnce) {
    two_local_six_server();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(Ftp_SongList_Contrast(), 0);
        // Catalogue order (word count, then name); C keeps its first line,
        // E its own line after the broken one.
        const auto diff = diff_list();
        EXPECT_EQ(Numbers(diff), (std::vector<std::string>{"00020004", "30000003", "40000005"}));
        ASSERT_EQ(diff.size(), 3u);
        EXPECT_EQ(NameOf(diff[0]), "CLOUD D");
        EXPECT_EQ(NameOf(diff[1]), "CLOUD C FIRST");
        EXPECT_EQ(NameOf(diff[2]), "CLOUD E");
        EXPECT_EQ(diff[1].word_count, '2');
        EXPECT_EQ(Bytes(diff[2].singer, 10), "SERVER    ");
        EXPECT_EQ(g_CloudCount.load(), 3u);

        // The catalogue: the local songs as they were, then the cloud songs marked.
        ASSERT_EQ(g_TotalSong, 5);
        EXPECT_EQ(NameOf(g_SongData[0]), "LOCAL A");
        EXPECT_EQ(NameOf(g_SongData[1]), "LOCAL B");
        EXPECT_EQ(Numbers(tail(2)), Numbers(diff));
        for (auto& s : tail(2)) EXPECT_EQ(s.background[2], 'S') << Number(s);
        EXPECT_EQ(marked(), 3);
        EXPECT_EQ(g_CloudSongsInCatalogue, 3);
        EXPECT_EQ(hard_msg.songs.load(), 2);
        EXPECT_EQ(stroke_rows(), 5);
    }
}

TEST_F(CloudMerge, ShowCloudDecidesWhetherTheCatalogueTakesTheCloudSongs) {
    two_local_six_server();
    g_basic_setting.cloud_songs = 0;
    ASSERT_EQ(Ftp_SongList_Contrast(), 0);
    EXPECT_EQ(g_TotalSong, 2);
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(diff_list().size(), 3u);
    EXPECT_EQ(g_CloudCount.load(), 3u);
    EXPECT_EQ(Cloud_Go_To_Home_Flag.load(), 0);

    g_basic_setting.cloud_songs = 1;
    ASSERT_EQ(Cloud_Switch_In_Local(1), 0);
    EXPECT_EQ(g_TotalSong, 5);
    EXPECT_EQ(marked(), 3);
    EXPECT_EQ(Cloud_Go_To_Home_Flag.load(), 1);
    EXPECT_EQ(stroke_rows(), 5);

    g_basic_setting.cloud_songs = 0;
    ASSERT_EQ(Cloud_Switch_In_Local(0), 0);
    EXPECT_EQ(g_TotalSong, 2);
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(NameOf(g_SongData[1]), "LOCAL B");
    // The places the tail left are cleared.
    EXPECT_EQ(g_SongData[2].number[0], 0);
    EXPECT_EQ(stroke_rows(), 2);
    EXPECT_EQ(g_CloudCount.load(), 3u);  // the difference list still holds them
}

// A reload of the catalogue from the lists holds no cloud songs, so the count
// of them in the catalogue (the score page subtracts it) starts again at 0.
TEST_F(CloudMerge, AReloadOfTheCatalogueForgetsTheCloudTail) {
    two_local_six_server();
    ASSERT_EQ(Ftp_SongList_Contrast(), 0);
    ASSERT_EQ(g_CloudSongsInCatalogue, 3);
    root.write("/mnt/vod_tarn/song_kx20_8.txt", songcat::Lines8({songcat::MakeSong("10000002", "LOCAL B")}));
    ASSERT_EQ(Open_Song(), 1);
    EXPECT_EQ(g_TotalSong, 1);
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(g_CloudSongsInCatalogue, 0);
    ASSERT_EQ(Cloud_Switch_In_Local(0), 0);
    EXPECT_EQ(g_TotalSong, 4);
    EXPECT_EQ(g_CloudSongsInCatalogue, 3);
}

TEST_F(CloudMerge, SwitchGivesUpWhileTheCatalogueIsHeld) {
    two_local_six_server();
    pthread_mutex_lock(&cloud_local_muex);
    int rc = 0;
    const std::string out = Printed([&] { rc = Cloud_Switch_In_Local(1); });
    pthread_mutex_unlock(&cloud_local_muex);
    EXPECT_EQ(rc, -1);
    EXPECT_NE(out.find("__LINE__="), std::string::npos) << out;
    EXPECT_EQ(g_TotalSong, 2);
    EXPECT_EQ(Cloud_Go_To_Home_Flag.load(), 0);
}

TEST_F(CloudMerge, FullCatalogueTakesOnlyTheRoomLeftWhileTheListKeepsAll) {
    constexpr int kLocal = MAX_SONGS - 10;
    ASSERT_EQ(kLocal, 99990);
    query::Song q;
    q.number = "00000000";
    q.name = "LOCAL";
    const SongData local = query::Record(q);
    char number[9];
    for (int i = 0; i < kLocal; ++i) {
        g_SongData[i] = local;
        snprintf(number, sizeof number, "1%07d", i);
        memcpy(g_SongData[i].number, number, 8);
    }
    g_TotalSong = kLocal;
    // 15 server-only songs among 5 the box has.
    std::vector<std::string> lines;
    for (int i = 0; i < 15; ++i) {
        snprintf(number, sizeof number, "9%07d", i);
        lines.push_back(ServerLine(number, "CLOUD " + std::to_string(100 + i)));
        if (i < 5) {
            snprintf(number, sizeof number, "1%07d", i * 1000);
            lines.push_back(ServerLine(number, "HELD LOCALLY"));
        }
    }
    write_server(Lines(lines));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(Ftp_SongList_Contrast(), 0);
        EXPECT_EQ(diff_list().size(), 15u);
        EXPECT_EQ(g_CloudCount.load(), 15u);
        EXPECT_EQ(g_TotalSong, MAX_SONGS);
        EXPECT_EQ(marked(), 10);
        EXPECT_EQ(g_CloudSongsInCatalogue, 10);
        EXPECT_EQ(hard_msg.songs.load(), kLocal);
        // The tail is the first ten of the sorted list.
        const auto diff = diff_list();
        EXPECT_EQ(Numbers(tail(kLocal)), Numbers(std::vector<SongData>(diff.begin(), diff.begin() + 10)));
    }
    ASSERT_EQ(Cloud_Switch_In_Local(0), 0);
    EXPECT_EQ(g_TotalSong, MAX_SONGS);
    EXPECT_EQ(marked(), 10);
    EXPECT_EQ(NameOf(g_SongData[kLocal - 1]), "LOCAL");
}

TEST_F(CloudMerge, QueriesListTheSwitchedInSongsMarkedS) {
    two_local_six_server();
    ASSERT_EQ(Ftp_SongList_Contrast(), 0);
    const std::vector<std::string> cloud = {"00020004", "30000003", "40000005"};
    auto is_cloud = [&](const std::string& n) { return std::find(cloud.begin(), cloud.end(), n) != cloud.end(); };

    VGA_Make_SongList(2, 0);  // every song
    auto listed = query::Listed();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"00010001", "00020004", "10000002", "30000003", "40000005"}));
    for (int i = 0; i < VGA_SongListCount; ++i) {
        const SongData& s = g_SongBuffer[search_song_result[i]];
        EXPECT_EQ(s.background[2] == 'S', is_cloud(Number(s))) << Number(s);
    }

    g_vga_navigation_flag = 4;  // by number
    query::SetInput("3000");
    VGA_Make_SongList(2, 0);
    ASSERT_EQ(query::Listed(), (std::vector<std::string>{"30000003"}));
    EXPECT_EQ(g_SongBuffer[search_song_result[0]].background[2], 'S');

    g_vga_navigation_flag = 2;  // by initials, the server's "CL"
    query::SetInput("cl");
    VGA_Make_SongList(2, 0);
    listed = query::Listed();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, cloud);
}

// Fixed steps of 173 bytes whatever the bytes are: a line ending in LF alone
// shifts every later line by a byte, and a tail shorter than a line is none.
TEST_F(CloudMerge, ServerListIsReadInSteps) {
    std::string lf_only = ServerLine("22345678", "LF ONLY");
    lf_only.erase(171, 1);  // CR gone
    const std::string bytes = ServerLine("1234567A", "LETTER") + ServerLine("12345678", "GOOD") + lf_only +
                              ServerLine("32345678", "SHIFTED") + std::string(50, '7');
    write_server(bytes);
    std::vector<SongCompareRecord> out(8);
    int n = 0;
    const std::string printed = Printed([&] { n = ftp_read_song_8(CLOUD_SERVER_LIST, out.data(), 0, 'S'); });
    ASSERT_EQ(n, 3);
    EXPECT_NE(printed.find("Continue \n "), std::string::npos);
    const std::pair<std::string, int> want[] = {{"12345678", 1}, {"22345678", 2}, {"23456781", 3}};
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(Bytes(out[size_t(i)].number, 8), want[i].first);
        EXPECT_EQ(out[size_t(i)].index, want[i].second);
        EXPECT_EQ(out[size_t(i)].tag, 'S');
    }
    // The lines read count against the comparison's room, taken or not.
    EXPECT_EQ(ftp_read_song_8(CLOUD_SERVER_LIST, out.data(), CLOUD_COMPARE_MAX - 2, 'S'), 1);
    EXPECT_EQ(ftp_read_song_8(CLOUD_SERVER_LIST, out.data(), CLOUD_COMPARE_MAX, 'S'), 0);
    EXPECT_EQ(ftp_read_song_8("/mnt/vod_tarn/none.txt", out.data(), 0, 'S'), 0);
    root.write("/mnt/vod_tarn/dir_list/x", "");
    EXPECT_EQ(ftp_read_song_8("/mnt/vod_tarn/dir_list", out.data(), 0, 'S'), -1);

    SongCompareRecord c;
    memset(&c, 0x55, sizeof c);
    SongData s = query::Record({"87654321", "X"});
    Ftp_SongData_To_ConData(&c, &s);
    EXPECT_EQ(Bytes(c.number, 8), "87654321");
    EXPECT_EQ(c.tag, 'L');
    EXPECT_EQ(c.index, 0);
}

TEST_F(CloudMerge, DifferenceListRecordsAreMarkedAndChecked) {
    std::string bytes = query::Records({{"30000003", "C"}, {"3000000X", "BAD"}, {"40000005", "E"}});
    root.write(CLOUD_DIFF_LIST, bytes);
    std::vector<SongData> out(4);
    memset(static_cast<void*>(out.data()), 0, out.size() * sizeof(SongData));
    ASSERT_EQ(read_cloudsong_to_local_txt(CLOUD_DIFF_LIST, out.data(), 4), 2);
    EXPECT_EQ(Number(out[0]), "30000003");
    EXPECT_EQ(Number(out[1]), "40000005");
    EXPECT_EQ(out[0].background[2], 'S');
    EXPECT_EQ(out[1].background[2], 'S');
    EXPECT_EQ(out[2].number[0], 0);
    EXPECT_EQ(read_cloudsong_to_local_txt(CLOUD_DIFF_LIST, out.data(), 1), 1);
    EXPECT_EQ(read_cloudsong_to_local_txt(CLOUD_DIFF_LIST, out.data(), 0), 0);
    EXPECT_EQ(read_cloudsong_to_local_txt("/mnt/vod_tarn/none.txt", out.data(), 4), 0);
}

// Against std::stable_sort by number followed by dropping every record whose
// number equals the one before: the same records in the same order.
TEST(CloudMergeSort, EqualsAStableSortKeepingTheFirstOfEqualNumbers) {
    boxtest::TempRoot root;
    std::mt19937 random(40);
    for (int count : {0, 1, 2, 3, 17, 1000, 60000}) {
        SCOPED_TRACE(count);
        std::vector<SongCompareRecord> table(static_cast<size_t>(count));
        std::uniform_int_distribution<int> key(0, count < 4 ? 3 : count / 2);
        for (int i = 0; i < count; ++i) {
            char n[16];
            snprintf(n, sizeof n, "%08u", unsigned(key(random)) * 7919u % 100000000u);
            memcpy(table[size_t(i)].number, n, 8);
            table[size_t(i)].tag = random() & 1 ? 'S' : 'L';
            table[size_t(i)].index = i;
        }
        auto by_number = [](const SongCompareRecord& a, const SongCompareRecord& b) {
            return memcmp(a.number, b.number, 8) < 0;
        };
        std::vector<SongCompareRecord> want = table;
        std::stable_sort(want.begin(), want.end(), by_number);
        want.erase(std::unique(want.begin(), want.end(),
                               [](const SongCompareRecord& a, const SongCompareRecord& b) {
                                   return memcmp(a.number, b.number, 8) == 0;
                               }),
                   want.end());

        const int left = ftp_sort_song_no(table.data(), count, int(sizeof(SongCompareRecord)), 8, 0);
        ASSERT_EQ(left, int(want.size()));
        for (int i = 0; i < left; ++i) {
            ASSERT_EQ(Bytes(table[size_t(i)].number, 8), Bytes(want[size_t(i)].number, 8)) << i;
            ASSERT_EQ(table[size_t(i)].index, want[size_t(i)].index) << i;
            ASSERT_EQ(table[size_t(i)].tag, want[size_t(i)].tag) << i;
        }
        // The dropped ones follow, their first key byte cleared; no record is lost.
        for (int i = left; i < count; ++i) EXPECT_EQ(table[size_t(i)].number[0], 0);
        std::vector<int> all;
        for (int i = 0; i < count; ++i) all.push_back(table[size_t(i)].index);
        std::sort(all.begin(), all.end());
        for (int i = 0; i < count; ++i) ASSERT_EQ(all[size_t(i)], i);
    }
}

// A comparison that fails leaves the last difference list, its count and the
// catalogue's tail as they were, and says why; the next one succeeds.
TEST_F(CloudMerge, FailedComparisonKeepsTheLastList) {
    two_local_six_server();
    ASSERT_EQ(Ftp_SongList_Contrast(), 0);
    const std::string old_list = diff_bytes();
    const auto old_tail = Numbers(tail(2));
    // The next server list: one more song, and D gone.
    write_server(Lines({ServerLine("30000003", "CLOUD C FIRST"), ServerLine("40000005", "CLOUD E"),
                        ServerLine("50000006", "CLOUD F")}));
    const size_t work = size_t(CLOUD_COMPARE_MAX) * sizeof(SongCompareRecord);
    // 5 numbers: the sort's scratch is 96 bytes, the 3 server songs 204.
    struct Case {
        const char* what;
        std::function<void()> fault;
        const char* report;
    } cases[] = {
        {"work memory", [&] { leave_heap(work - 1); }, "no memory for 200000 numbers"},
        {"sort scratch", [&] { leave_heap(work + 40); }, "no memory for the sort of 5 numbers"},
        {"server songs memory", [&] { leave_heap(work + 150); }, "no memory for 3 server songs"},
        {"list write", [] { Host_SetFault(HostCall::Rename, CLOUD_DIFF_LIST, EIO); },
         "Unable to open file '/mnt/vod_tarn/song_kx20_diff_app.txt' for write"},
        {"server list gone unreadable", [] { Host_SetFault(HostCall::Open, CLOUD_SERVER_LIST, EACCES, 1); },
         "Unable to open file '/mnt/vod_tarn/song_server_list.txt' for read"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.fault();
        int rc = 0;
        const std::string out = Printed([&] { rc = Ftp_SongList_Contrast(); });
        Host_ClearFaults();
        NexusHost_SetHeapSize(heap_size);
        EXPECT_EQ(rc, -1);
        EXPECT_NE(out.find(c.report), std::string::npos) << out;
        EXPECT_EQ(diff_bytes(), old_list);
        EXPECT_EQ(g_CloudCount.load(), 3u);
        EXPECT_EQ(g_TotalSong, 5);
        EXPECT_EQ(Numbers(tail(2)), old_tail);
        EXPECT_EQ(marked(), 3);
    }
    ASSERT_EQ(Ftp_SongList_Contrast(), 0);
    EXPECT_EQ(Numbers(diff_list()), (std::vector<std::string>{"30000003", "40000005", "50000006"}));
    EXPECT_EQ(g_TotalSong, 5);
}

TEST_F(CloudMerge, MissingServerListLeavesTheLocalSongs) {
    two_local_six_server();
    ASSERT_EQ(Ftp_SongList_Contrast(), 0);
    const std::string old_list = diff_bytes();
    ASSERT_EQ(unlink(root.path(CLOUD_SERVER_LIST).c_str()), 0);
    ASSERT_EQ(Ftp_SongList_Contrast(), 0);
    EXPECT_EQ(g_TotalSong, 2);
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(stroke_rows(), 2);
    EXPECT_EQ(diff_bytes(), old_list);

    // A list that is there but cannot be read: a failure, said so, with the same result.
    ASSERT_EQ(Cloud_Switch_In_Local(0), 0);
    ASSERT_EQ(g_TotalSong, 5);
    root.write(std::string(CLOUD_SERVER_LIST) + "/x", "");
    int rc = 0;
    const std::string out = Printed([&] { rc = Ftp_SongList_Contrast(); });
    EXPECT_EQ(rc, -1);
    EXPECT_NE(out.find("Unable to open file '/mnt/vod_tarn/song_server_list.txt' for read"), std::string::npos) << out;
    EXPECT_EQ(g_TotalSong, 2);
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(diff_bytes(), old_list);
}

TEST_F(CloudMerge, DifferenceListSortsInCatalogueOrder) {
    // Word count 'x' is no count: it becomes ';' and sorts last.
    auto make = [](const char* number, const char* name, char words) {
        query::Song s;
        s.number = number;
        s.name = name;
        s.words = words;
        return s;
    };
    const std::string unsorted =
        query::Records({make("30000003", "B", 'x'), make("40000004", "B", '2'), make("50000005", "A", '2')});
    root.write(CLOUD_DIFF_LIST, unsorted);
    g_CloudCount = 3;
    ASSERT_EQ(FTP_Sort_For_SongList(), 0);
    auto sorted = diff_list();
    EXPECT_EQ(Numbers(sorted), (std::vector<std::string>{"50000005", "40000004", "30000003"}));
    EXPECT_EQ(sorted[2].word_count, ';');

    // No count: nothing is read, allocated or written.
    root.write(CLOUD_DIFF_LIST, unsorted);
    g_CloudCount = 0;
    leave_heap(0);
    EXPECT_EQ(FTP_Sort_For_SongList(), 0);
    EXPECT_EQ(diff_bytes(), unsorted);
    NexusHost_SetHeapSize(heap_size);

    // Failures keep the file and say so.
    g_CloudCount = 3;
    leave_heap(0);
    int rc = 0;
    std::string out = Printed([&] { rc = FTP_Sort_For_SongList(); });
    NexusHost_SetHeapSize(heap_size);
    EXPECT_EQ(rc, -1);
    EXPECT_NE(out.find("no memory"), std::string::npos) << out;
    EXPECT_EQ(diff_bytes(), unsorted);

    Host_SetFault(HostCall::Rename, CLOUD_DIFF_LIST, EIO);
    out = Printed([&] { rc = FTP_Sort_For_SongList(); });
    Host_ClearFaults();
    EXPECT_EQ(rc, -1);
    EXPECT_NE(out.find("Unable to open file '/mnt/vod_tarn/song_kx20_diff_app.txt' for write"), std::string::npos)
        << out;
    EXPECT_EQ(diff_bytes(), unsorted);
}

// The download thread compares while the main thread queries and switches:
// every edit of the catalogue and its count is under the catalogue lock
// (ThreadSanitizer reports one that is not), and the tail ends whole.
TEST_F(CloudMerge, ComparisonBesideQueriesAndSwitches) {
    two_local_six_server();
    std::atomic<bool> done{false};
    std::thread download([&] {
        for (int i = 0; i < 30; ++i) EXPECT_EQ(Ftp_SongList_Contrast(), 0);
        done = true;
    });
    int switched = 0;
    while (!done) {
        VGA_Make_SongList(2, 0);
        EXPECT_TRUE(VGA_SongListCount == 2 || VGA_SongListCount == 5) << VGA_SongListCount;
        switched += Cloud_Switch_In_Local(0) == 0;
    }
    download.join();
    EXPECT_EQ(g_TotalSong, 5);
    EXPECT_EQ(marked(), 3);
    EXPECT_EQ(g_CloudSongsInCatalogue, 3);
    EXPECT_EQ(stroke_rows(), 5);
    RecordProperty("switches", switched);
}

}  // namespace
