// The drive layer on the host drive: the tray, the mount of a data disc, audio
// CDs, stop and eject.
#include <thread>

#include "disc_rig.h"

namespace {

using disctest::DiscRig;

// Each test puts the host drive into a state (tray, image, node or fault), calls the drive layer
// and checks the result together with the mount and the counted drive requests.
// GetCdromDevice_Status gives 2 for a disc, 1 for none or a drive not ready, and -1 for no drive
// or a failed request. What one call leaves behind, such as the mount or g_video_type, steers the
// next, so the order of calls inside a test matters.
class Drive : public DiscRig {};

TEST_F(Drive, OpenTrayWithoutDiscClosesItWaitsAndReportsNoDisc) {
    Host_Cdrom_SetTray(true);
    uint32_t t0 = Host_MonotonicMs();
    EXPECT_EQ(GetCdromDevice_Status(), 1);
    // The unsigned difference stays right when the millisecond clock wraps, and checking a lower
    // bound alone lets a slow host pass.
    uint32_t spent = Host_MonotonicMs() - t0;
    EXPECT_GE(spent, 4000u) << "3 s for the tray, then the no-disc message for 1 s";
    EXPECT_FALSE(Host_Cdrom_TrayOpen());
    EXPECT_EQ(Host_Cdrom_Requests(CDROMCLOSETRAY), 1u);
    EXPECT_EQ(Count(80, 225, 560, 50, 0xFFFF0000), 0) << "the message is taken away again";
}

TEST_F(Drive, OpenTrayWithDataDiscGivesTwoAndTheNextCallMounts) {
    Vcd({4600});
    Host_Cdrom_SetTray(true);
    EXPECT_EQ(GetCdromDevice_Status(), 2);
    EXPECT_FALSE(Mounted()) << "not mounted on the tray path";
    EXPECT_EQ(cdrom_tray_open, 0);
    // With the tray now closed the same call takes the other path and mounts the disc; its result
    // of 2 does not tell the two apart.
    EXPECT_EQ(GetCdromDevice_Status(), 2);
    EXPECT_TRUE(Mounted());
    EXPECT_TRUE(root_.exists("/mnt/cdrom/vcd/info.vcd"));
    EXPECT_EQ(GetCdromDevice_Status(), 2) << "a mounted disc stays mounted";
}

TEST_F(Drive, AudioCdSetsTheKindAndIsNeverMountedNorIsADataDiscAfterIt) {
    discimage::WriteAudioCd({5000, 5000}, root_.path("/dev/sr0.cue"), nullptr);
    EXPECT_EQ(GetCdromDevice_Status(), 2);
    EXPECT_EQ(g_video_type, 6);
    EXPECT_FALSE(Mounted());
    // Written to the same path, so the data disc replaces the audio CD while g_video_type still
    // holds 6.
    Vcd({4600});
    EXPECT_EQ(GetCdromDevice_Status(), 2);
    EXPECT_FALSE(Mounted()) << "while g_video_type is 6";
    // The status call does not reset the kind by itself; it has to be cleared before a data disc
    // is mounted again.
    g_video_type = 0;
    EXPECT_EQ(GetCdromDevice_Status(), 2);
    EXPECT_TRUE(Mounted());
}

TEST_F(Drive, StatusResultsForTheOtherDriveStates) {
    struct {
        const char* what;
        bool node, not_ready;
        int expect;
    } const cases[] = {{"no drive", false, false, -1}, {"not ready", true, true, 1}, {"no disc", true, false, 1}};
    for (auto& c : cases) {
        if (!c.node) unlink(root_.path("/dev/sr0").c_str());
        else root_.write("/dev/sr0", "");
        // Set in each round, so the not-ready state of the second case does not reach the third.
        Host_Cdrom_SetNotReady(c.not_ready);
        EXPECT_EQ(GetCdromDevice_Status(), c.expect) << c.what;
    }
    Host_Cdrom_SetNotReady(false);
    // The node exists and opens, but its requests fail, and the result is the same -1 as without a
    // drive.
    Host_SetFault(HostCall::Ioctl, "/dev/sr0", EIO);
    EXPECT_EQ(GetCdromDevice_Status(), -1) << "a failed request";
    Host_ClearFaults();
    EXPECT_STREQ(text_status(CDS_XA_2_1), "CDS_XA_2_1");
    EXPECT_STREQ(text_status(5), "unknown status");
    EXPECT_EQ(cdrom_disc_status("/dev/nothing"), -1);
}

TEST_F(Drive, NewDiscDuringTheImportResetsItsSelection) {
    Vcd({4600});
    copy_disc_flag = 1;
    SetupIChoiceCount = 1;
    COPY_DISC_STATUS = 2;
    memcpy(COPYDATA[3].number, "12345678", 8);
    // Entry 299 is marked through its raw bytes, so a reset that clears just the first entries or
    // the number field would be noticed.
    reinterpret_cast<uint8_t*>(&COPYDATA[299])[66] = 'A';
    EXPECT_EQ(GetCdromDevice_Status(), 2);
    EXPECT_EQ(COPY_DISC_STATUS, 5);
    EXPECT_EQ(record_disc_first_mode, 1);
    EXPECT_EQ(COPYDATA[3].number[0], 0);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&COPYDATA[299])[66], 0);
    EXPECT_GT(Count(124, 234, 402, 40, 0xFFFF0000), 0) << "the small message stays";
    // DiscRig does not reset this one, so the test does it to keep later tests unaffected.
    record_disc_first_mode = 0;
}

TEST_F(Drive, EjectOpensThenClosesAndIsRefusedDuringACopy) {
    Vcd({4600});
    ASSERT_EQ(GetCdromDevice_Status(), 2);
    ASSERT_TRUE(Mounted());
    eject_cdrom();
    EXPECT_TRUE(Host_Cdrom_TrayOpen()) << "unmounted first, then ejected";
    EXPECT_FALSE(Mounted());
    EXPECT_EQ(cdrom_tray_open, 1);
    eject_cdrom();
    EXPECT_FALSE(Host_Cdrom_TrayOpen());
    EXPECT_EQ(cdrom_tray_open, 0);

    copy_disc_flag = 1;
    COPY_DISC_STATUS = 3;
    // The toggles above have already sent eject requests, so the refusal is measured against the
    // count taken here.
    unsigned long ejects = Host_Cdrom_Requests(CDROMEJECT);
    std::string out = boxtest::Printed([] { eject_cdrom(); });
    EXPECT_NE(out.find("COPY STATUS!! Can't Eject!! "), std::string::npos);
    EXPECT_EQ(Host_Cdrom_Requests(CDROMEJECT), ejects);
    EXPECT_FALSE(Host_Cdrom_TrayOpen());
    // copy_disc_flag is still 1: the status, not the flag alone, decides whether the tray may
    // open.
    COPY_DISC_STATUS = 5;
    eject_cdrom();
    EXPECT_TRUE(Host_Cdrom_TrayOpen()) << "the selection page lets it go";
}

TEST_F(Drive, StopWithoutDiscSendsNoStopButUnmountsAStaleMount) {
    Vcd({4600});
    ASSERT_EQ(GetCdromDevice_Status(), 2);
    ASSERT_TRUE(Mounted());
    Host_Cdrom_Load(nullptr);  // the disc is gone, its mount stays
    CDROM_Stop();
    EXPECT_EQ(Host_Cdrom_Requests(CDROMSTOP), 0u);
    EXPECT_FALSE(Mounted());
    EXPECT_EQ(root_.read("/proc/mounts").find("/mnt/cdrom"), std::string::npos);
    // The log may not exist when no shell command has run, and that counts as an empty log.
    EXPECT_EQ((root_.exists("/tmp/shell.log") ? root_.read("/tmp/shell.log") : "").find("mounts"), std::string::npos)
        << "no shell pipe";

    Host_Cdrom_Load("");
    CDROM_Stop();
    EXPECT_EQ(Host_Cdrom_Requests(CDROMSTOP), 1u);
}

TEST_F(Drive, CloseDiscOnAClosedDescriptorChangesNothing) {
    EXPECT_EQ(close_disc(), -1);
    EXPECT_EQ(DiscDevice, -1);
    // Opened directly, so close_disc gets a live descriptor. Setting it back to -1 matters because
    // a second close could otherwise hit a number the system has since given to another file.
    DiscDevice = Box_open("/dev/sr0", O_RDONLY);
    ASSERT_GE(DiscDevice, 0);
    EXPECT_EQ(close_disc(), 0);
    EXPECT_EQ(DiscDevice, -1);
    EXPECT_EQ(close_disc(), -1);
}

// The player thread reads sectors while the main thread stops the drive.
TEST_F(Drive, SectorReadsOnThePlayerThreadMeetStopsOnTheMainThread) {
    Vcd({4600});
    ASSERT_EQ(open_disc(), 0);
    g_DVD_Mode = 1;
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread player([&] {
        uint8_t buf[4096];
        while (!stop) {
            int got = 0;
            // The result is ignored on purpose: once the main thread has closed the descriptor
            // these calls read nothing, and the loop must simply go on.
            copy_disc(buf, sizeof buf, &got);
            ++reads;
        }
    });
    // Waits for at least 11 reads, so the stop meets a reader that is already running.
    ASSERT_TRUE(boxtest::WaitFor([&] { return reads > 10; }));
    CDROM_Stop();
    eject_cdrom();
    eject_cdrom();
    // The flag has to be set before the join or the thread would never end, and the thread must
    // end before the locals it holds by reference go away.
    stop = true;
    player.join();
    g_DVD_Mode = 0;
    EXPECT_EQ(DiscDevice, -1);
    // Starts at 7 so that the 0 below must have been written by the call.
    int got = 7;
    uint8_t b[16];
    EXPECT_EQ(copy_disc(b, sizeof b, &got), 0) << "no descriptor, no read";
    EXPECT_EQ(got, 0);
}

}  // namespace
