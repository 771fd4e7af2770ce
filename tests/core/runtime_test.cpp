// Kernel version, heap report and the eth0 address check.
#include <gtest/gtest.h>

#include "box_test.h"
#include "core/kx20.h"

TEST(KernelVersion, TakesTheDateAfterSmpAndDropsCst) {
    struct {
        const char* line;  // nullptr: no file
        int result;
        const char* text;
    } cases[] = {
        {"Linux version 3.3.8-2.0 (a@b) (gcc 4.5.4) #3 SMP Tue Dec 3 10:48:59 CST 2013\n", 1, "Dec 3 10:48:59 2013"},
        {"Linux version 3.3.8 #1 SMP Wed Jan 15 09:00:00 UTC 2014\n", 1, "Jan 15 09:00:00 UTC 2014"},
        {"Linux version 3.3.8 #1 PREEMPT Tue Dec 3 10:48:59 CST 2013\n", 0, ""},
        {"\n", 0, ""},
        {"", -2, ""},
        {nullptr, -1, ""},
    };
    for (auto& c : cases) {
        boxtest::TempRoot root;
        if (c.line) root.write("/proc/version", c.line);
        char buf[25] = {0};
        EXPECT_EQ(GetKernelVersion(buf, 25), c.result) << (c.line ? c.line : "(none)");
        EXPECT_STREQ(buf, c.text);
    }
    boxtest::TempRoot root;
    root.write("/proc/version", "x #3 SMP Tue Dec 3 10:48:59 CST 2013 and a long tail of text\n");
    char small[25];
    EXPECT_EQ(GetKernelVersion(small, 25), 1);
    EXPECT_EQ(strlen(small), 20u);  // truncated to 24, then "CST " removed
    EXPECT_STREQ(small, "Dec 3 10:48:59 2013 ");
}

TEST(MemoryStatus, PrintsSizesAndReturnsFreeBytes) {
    testing::internal::CaptureStdout();
    int free_bytes = Get_MemoryStatus();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_GT(free_bytes, 0);
    char expect[200];
    snprintf(expect, sizeof expect, "free = %d = %d KB = %d MB\n", free_bytes, free_bytes >> 10, free_bytes >> 20);
    EXPECT_NE(out.find("memory: size = "), std::string::npos);
    EXPECT_NE(out.find(expect), std::string::npos) << out;
}

TEST(Ipv4, OnlyDottedQuadsPass) {
    struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"192.168.1.1", true},   {"10.0.0.255", true},    {"0.0.0.0", true},
        {"256.1.1.1", false},    {"1.2.3", false},        {"1.2.3.4.5", false},
        {"1.2.3.4 ", false},     {"a.b.c.d", false},      {"1.2.3.4;reboot", false},
        {"", false},             {"1..2.3", false},       {"1234.1.1.1", false},
    };
    for (auto& c : cases) EXPECT_EQ(Is_Dotted_IPv4(c.text), c.ok) << c.text;
}
