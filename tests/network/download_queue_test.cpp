// The download queue every editor shares: adding, deleting and the priority
// edit checked against the row the user saw, the queue file and its reading.
#include <gtest/gtest.h>

#include "box_test.h"
#include "download_fixture.h"
#include "network/download_queue.h"
#include "network/download_state.h"

namespace {

using dltest::Bytes;
using dltest::Numbers;
using dltest::Record;

class DownQueue : public ::testing::Test {
  protected:
    void SetUp() override {
        Down_Queue_Load_File();  // no file in the new root: empty
        Ftp_Del_First_Song = 0;
        Ftp_Pause_Start_Flag = 0;
    }
    void TearDown() override {
        Down_Queue_Load_File();
        Ftp_Del_First_Song = 0;
        Ftp_Pause_Start_Flag = 0;
    }
    void Fill(const std::vector<std::string>& numbers) {
        for (const auto& n : numbers) ASSERT_EQ(Down_Queue_Add(Record(n, "SONG"), false), kDownAdded) << n;
    }
    std::vector<std::string> InFile() { return Numbers(root_.read(kDownloadListPath)); }
    std::vector<std::string> InMemory() {
        std::vector<SongData> rows(kDownQueueSlots);
        const int n = Down_Queue_Copy(0, rows.data(), kDownQueueSlots);
        rows.resize(size_t(n));
        return Numbers(Bytes(rows));
    }
    boxtest::TempRoot root_;
};

TEST_F(DownQueue, AddingAtTheTailOrWithPriorityAndTheRefusals) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Down_Queue_Add(Record("00000001", "A"), true), kDownAdded) << "priority into an empty queue";
    EXPECT_EQ(InMemory(), V{"00000001"});
    Fill({"00000002", "00000003"});
    EXPECT_EQ(Down_Queue_Add(Record("00000004", "D"), true), kDownAdded);
    EXPECT_EQ(InMemory(), (V{"00000001", "00000004", "00000002", "00000003"})) << "the song being fetched keeps 0";
    EXPECT_EQ(InFile(), InMemory());
    const std::string before = root_.read(kDownloadListPath);
    EXPECT_EQ(Down_Queue_Add(Record("00000002", "B"), true), kDownAlreadyQueued);
    EXPECT_EQ(Down_Queue_Add(Record("00000001", "A"), false), kDownAlreadyQueued);
    EXPECT_EQ(root_.read(kDownloadListPath), before) << "a refused add writes nothing";
    for (int n = 5; FtpDownSongCount.load() < kDownQueueSlots; ++n) {
        char number[16];
        snprintf(number, sizeof number, "%08d", n);
        ASSERT_EQ(Down_Queue_Add(Record(number, "X"), false), kDownAdded);
    }
    EXPECT_EQ(Down_Queue_Add(Record("99999999", "Z"), false), kDownQueueFull);
    EXPECT_EQ(Down_Queue_Add(Record("99999999", "Z"), true), kDownQueueFull);
    EXPECT_EQ(root_.read(kDownloadListPath).size(), size_t(kDownQueueSlots) * 68);
}

// A row edit acts only on the row the user saw: its index below the count and
// its number still in that slot.
TEST_F(DownQueue, DeleteAndPriorityRefuseAStaleRow) {
    using V = std::vector<std::string>;
    Fill({"00000001", "00000002", "00000003", "00000004"});
    const struct {
        const char* what;
        int index;
        const char* number;
    } stale[] = {{"index past the count", 4, "00000004"},
                 {"negative index", -1, "00000001"},
                 {"another song in the slot", 2, "00000004"},
                 {"a number not queued", 1, "55555555"}};
    for (const auto& c : stale) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Down_Queue_Delete(c.index, c.number), 0);
        EXPECT_EQ(Down_Queue_Priority(c.index, c.number), 0);
        EXPECT_EQ(InMemory(), (V{"00000001", "00000002", "00000003", "00000004"}));
    }
    EXPECT_EQ(Down_Queue_Priority(1, "00000002"), 0) << "index 1 is already first after the head";
    EXPECT_EQ(Down_Queue_Priority(0, "00000001"), 0) << "the head is being fetched";

    EXPECT_EQ(Down_Queue_Priority(3, "00000004"), 1);
    EXPECT_EQ(InMemory(), (V{"00000001", "00000004", "00000002", "00000003"}));
    EXPECT_EQ(InFile(), InMemory());
    EXPECT_EQ(Down_Queue_Delete(2, "00000002"), 1);
    EXPECT_EQ(InMemory(), (V{"00000001", "00000004", "00000003"}));
    EXPECT_EQ(Ftp_Del_First_Song.load(), 0) << "only a delete of the head stops the transfer";
    Ftp_Pause_Start_Flag = 1;
    EXPECT_EQ(Down_Queue_Delete(0, "00000001"), 1);
    EXPECT_EQ(Ftp_Del_First_Song.load(), 1);
    EXPECT_EQ(Ftp_Pause_Start_Flag.load(), 0);
    EXPECT_EQ(InFile(), (V{"00000004", "00000003"}));
    EXPECT_EQ(Down_Queue_Delete(1, "00000003"), 1);
    EXPECT_EQ(Down_Queue_Delete(0, "00000004"), 1);
    EXPECT_EQ(Down_Queue_Delete(0, "00000004"), 0) << "the count never goes below 0";
    EXPECT_EQ(FtpDownSongCount.load(), 0);
    EXPECT_EQ(root_.read(kDownloadListPath), "");
}

TEST_F(DownQueue, HeadEditsOfTheDownloadThreadCheckTheNumber) {
    using V = std::vector<std::string>;
    Fill({"00000001", "00000002", "00000003"});
    Ftp_Del_First_Song = 1;
    SongData head;
    ASSERT_TRUE(Down_Queue_Take_Head(&head));
    EXPECT_EQ(Bytes(head), Bytes(Record("00000001", "SONG")));
    EXPECT_EQ(Ftp_Del_First_Song.load(), 0);
    EXPECT_FALSE(Down_Queue_Rotate_Head_If("00000002"));
    EXPECT_FALSE(Down_Queue_Remove_Head_If("00000002"));
    EXPECT_EQ(InMemory(), (V{"00000001", "00000002", "00000003"}));
    EXPECT_TRUE(Down_Queue_Rotate_Head_If("00000001"));
    EXPECT_EQ(InFile(), (V{"00000002", "00000003", "00000001"}));
    EXPECT_TRUE(Down_Queue_Remove_Head_If("00000002"));
    EXPECT_EQ(InFile(), (V{"00000003", "00000001"}));
    ASSERT_TRUE(Down_Queue_Remove_Head_If("00000003"));
    ASSERT_TRUE(Down_Queue_Remove_Head_If("00000001"));
    EXPECT_FALSE(Down_Queue_Take_Head(&head)) << "empty";
}

TEST_F(DownQueue, FileWithABadRecordAndFileOf1200Records) {
    using V = std::vector<std::string>;
    // Typed records: a letter in the number drops the record; a short tail is no record.
    std::string file = Bytes(Record("00000001", "ONE")) + Bytes(Record("0000A002", "BAD")) +
                       Bytes(Record("12345678", "TWO")) + Bytes(Record("1234567 ", "SPACE")) +
                       Bytes(Record("00000003", "THREE")).substr(0, 67);
    root_.write(kDownloadListPath, file);
    EXPECT_EQ(Down_Queue_Load_File(), 2);
    EXPECT_EQ(InMemory(), (V{"00000001", "12345678"}));
    SongData second;
    ASSERT_EQ(Down_Queue_Copy(1, &second, 1), 1);
    EXPECT_EQ(Bytes(second), Bytes(Record("12345678", "TWO"))) << "the whole record is kept";
    EXPECT_EQ(root_.read(kDownloadListPath), file) << "reading does not rewrite";

    std::vector<SongData> many;
    for (int n = 1; n <= 1200; ++n) {
        char number[16];
        snprintf(number, sizeof number, "%08d", n);
        many.push_back(Record(number, "MANY"));
    }
    root_.write(kDownloadListPath, Bytes(many));
    EXPECT_EQ(Down_Queue_Load_File(), 1000);
    const V held = InMemory();
    ASSERT_EQ(held.size(), 1000u);
    EXPECT_EQ(held.front(), "00000001");
    EXPECT_EQ(held.back(), "00001000");
    EXPECT_EQ(Down_Queue_Add(Record("99999999", "Z"), false), kDownQueueFull);
}

}  // namespace
