// The clock page: field wraps by month and year, the day kept within the
// edited month, and Enter's field writes to the controller in order with the
// seconds set to zero.
#include <vector>

#include "core/pic.h"
#include "mcu_test.h"
#include "core/rtc.h"
#include "nexus_link.h"
#include "nexus_platform.h"
#include "player/player.h"
#include "setup/clock_page.h"
#include "tv_rig.h"

namespace {

// The page under test keeps its state in globals (RTC_TIME, RTCModify, SetupIChoiceCount), so the
// fixture sets a known time before each test and clears the mode flags afterwards. The time bytes
// are BCD: 0x59 means 59, and a step up from 0x29 must not give 0x2A.
class ClockPage : public tvtest::TvRig {
  protected:
    mcutest::ClockDevice device;
    void SetUp() override {
        TvRig::SetUp();
        // A failed assertion here leaves SetUp early; gtest then skips the test body but still
        // runs TearDown.
        ASSERT_TRUE(mcutest::StartPicI2c());
        device.attach();
        song_restart = 0;
        RTCModify = 0;
        // 2024-01-31 23:59:30, as the clock bytes hold it.
        const uint8_t now[7] = {0x30, 0x59, 0x23, 0x31, 0x03, 0x01, 0x24};
        memcpy(RTC_TIME, now, sizeof now);
        g_need_synchronous_rtc = 1;
        SetupPageFlag = 84;
    }
    void TearDown() override {
        NexusHost_DetachI2cDevice(1);
        SetupPageFlag = 0;
        RTCModify = 0;
        TvRig::TearDown();
    }
    // Starts from the idle state, where the delete key is what opens editing. Call it before To().
    void Edit() {
        RTCModify = 0;
        RTC_Modify_Time(KEY_DELETE);
        ASSERT_EQ(RTCModify, 1);
    }
    // Steps the selection one key at a time: 0 year, 1 month, 2 day, 3 hour, 4 minute. The loops
    // end only if the page accepts the arrow keys, so editing must be on and the field within 0 to
    // 4.
    void To(int field) {
        while (SetupIChoiceCount < field) RTC_Modify_Time(KEY_RIGHT);
        while (SetupIChoiceCount > field) RTC_Modify_Time(KEY_LEFT);
    }
};

TEST_F(ClockPage, FieldsWrapWithinTheirRangesAndTheDayFollowsMonthAndYear) {
    Edit();
    RTC_Modify_Time(KEY_LEFT);
    EXPECT_EQ(SetupIChoiceCount, 0) << "nothing left of the year";
    struct Case {
        int field;
        uint8_t key;
        int byte;
        uint8_t start, after;
    } cases[] = {
        {0, KEY_UP, RTC_YEAR, 0x99, 0x00},    {0, KEY_DOWN, RTC_YEAR, 0x00, 0x99},
        {1, KEY_UP, RTC_MONTH, 0x12, 0x01},   {1, KEY_DOWN, RTC_MONTH, 0x01, 0x12},
        {3, KEY_UP, RTC_HOURS, 0x23, 0x00},   {3, KEY_DOWN, RTC_HOURS, 0x00, 0x23},
        {4, KEY_UP, RTC_MINUTES, 0x59, 0x00}, {4, KEY_DOWN, RTC_MINUTES, 0x00, 0x59},
    };
    // Each case overwrites just its own byte; the others carry over from the case before.
    for (const Case& c : cases) {
        To(c.field);
        RTC_TIME[c.byte] = c.start;
        RTC_Modify_Time(c.key);
        EXPECT_EQ(RTC_TIME[c.byte], c.after) << c.field << " " << int(c.key);
    }
    To(4);
    RTC_Modify_Time(KEY_RIGHT);
    EXPECT_EQ(SetupIChoiceCount, 4) << "nothing right of the minute";

    // Days: 30 in April, 29 in February of 24, 28 of 25.
    struct Day {
        uint8_t year, month, start;
        uint8_t key, after;
    } days[] = {{0x24, 0x04, 0x30, KEY_UP, 0x01}, {0x24, 0x04, 0x01, KEY_DOWN, 0x30},
                {0x24, 0x02, 0x29, KEY_UP, 0x01}, {0x24, 0x02, 0x01, KEY_DOWN, 0x29},
                {0x25, 0x02, 0x28, KEY_UP, 0x01}, {0x25, 0x02, 0x01, KEY_DOWN, 0x28}};
    To(2);
    for (const Day& d : days) {
        RTC_TIME[RTC_YEAR] = d.year, RTC_TIME[RTC_MONTH] = d.month, RTC_TIME[RTC_DAY] = d.start;
        RTC_Modify_Time(d.key);
        EXPECT_EQ(RTC_TIME[RTC_DAY], d.after) << std::hex << int(d.year) << "/" << int(d.month);
    }

    // 31 January, month up: 29 February 2024; year up: 28 February 2025.
    RTC_TIME[RTC_YEAR] = 0x24, RTC_TIME[RTC_MONTH] = 0x01, RTC_TIME[RTC_DAY] = 0x31;
    To(1);
    // The 31st does not exist in February, so the day is cut to 29 instead of running on into
    // March.
    RTC_Modify_Time(KEY_UP);
    EXPECT_EQ(RTC_TIME[RTC_DAY], 0x29);
    To(0);
    // Continues from 29 February 2024: the year becomes 0x25, which is no leap year, so the day
    // drops again.
    RTC_Modify_Time(KEY_UP);
    EXPECT_EQ(RTC_TIME[RTC_DAY], 0x28);
}

TEST_F(ClockPage, EnterSendsTheFieldsThenTheSetAndZeroesTheSeconds) {
    RTC_Modify_Time(KEY_UP);
    EXPECT_EQ(RTC_TIME[RTC_YEAR], 0x24) << "not editing: only delete acts";
    Edit();
    RTC_Modify_Time(KEY_DOWN);  // year 23
    // Forget earlier traffic so that only the writes caused by Enter are examined.
    device.writes.clear();
    RTC_Modify_Time(KEY_ENTER);
    EXPECT_EQ(RTCModify, 0);
    std::vector<std::vector<uint8_t>> fields;
    for (auto& w : device.writes)
        if (w.size() == 3 && w[0] == PIC_REG_RTC_FIELD) fields.push_back(w);
    // Guards the indexing below; further field writes after the first six are allowed.
    ASSERT_GE(fields.size(), 6u);
    const uint8_t values[6] = {0x23, 0x01, 0x31, 0x23, 0x59, 0x00};
    // Indexes into RTC_Command, paired with the values above from year down to seconds. Index 5 is
    // left out, as is the weekday byte 0x03.
    const int commands[6] = {7, 6, 4, 3, 2, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(fields[i][1], RTC_Command[commands[i]][0]) << i;
        EXPECT_EQ(fields[i][2], values[i]) << i;
    }
    EXPECT_EQ(fields[5][2], 0x00) << "the seconds written are 0";
}

}  // namespace
