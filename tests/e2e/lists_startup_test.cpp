// The real program folds the play log into the counts and top lists and seeds
// public play from the 99999 list during start-up.
#include <signal.h>

#include <gtest/gtest.h>

#include "box_test.h"

namespace {

using boxtest::BoxProcess;
using boxtest::TempRoot;

using boxtest::CatalogueLine8;

TEST(ListsStartup, PlayLogAndNinesListAreTakenInAtStartUp) {
    TempRoot root(false);
    root.write("/tmp/MachineSN", std::string("987654321\x21R415", 14));
    root.write("/sys/kx20/hdmi_sink", "connected 720p 1080p\n");
    root.write("/mnt/vod_tarn/song_kx20_8.txt", CatalogueLine8("12345678", "ONE") + CatalogueLine8("23456789", "TWO"));
    root.write("/mnt/vod_tarn/song987654321_8.txt", "23456789" "12345678" "23456789");
    root.write("/mnt/vod_tarn/99999.txt", "");
    root.write("/mnt/vod_tarn/999999.txt", "23456789\r\n55555555\r\n");
    BoxProcess box(root);
    ASSERT_TRUE(boxtest::WaitFor([&] { return root.exists("/mnt/vod_tarn/public987654321_8.dat"); }, 30000))
        << box.out() << box.err();
    box.Signal(SIGTERM);
    EXPECT_EQ(box.Wait(20000), 0) << box.err();

    EXPECT_EQ(root.read("/mnt/vod_tarn/totaltop_8.txt"),
              std::string("00000002") + "23456789" + " \r\n" + "00000001" + "12345678" + " \r\n");
    EXPECT_FALSE(root.exists("/mnt/vod_tarn/song987654321_8.txt"));
    std::string top = root.read("/mnt/vod_tarn/top_8.txt");
    ASSERT_EQ(top.size(), 136u);
    EXPECT_EQ(top.substr(0, 8) + top.substr(68, 8), "2345678912345678");
    EXPECT_EQ(root.read("/mnt/vod_tarn/top2_8.txt"), top);
    EXPECT_EQ(root.read("/mnt/vod_tarn/top6_8.txt"), top);

    std::string pub = root.read("/mnt/vod_tarn/public987654321_8.dat");
    ASSERT_EQ(pub.size(), 1002u);
    // Byte 0 is left out: without media files the next-song thread soon
    // switches public play off and saves the file again.
    EXPECT_EQ(pub.substr(1, 11), std::string("\x64") + "23456789" + std::string(2, '\0'));
    EXPECT_EQ(pub.substr(12), std::string(990, '\0'));  // 55555555 is not in the catalogue
}

}  // namespace
