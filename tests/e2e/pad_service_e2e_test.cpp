// The pad file service of the real program: started by the program on its box
// port 7779, mapped to a free loopback port; a client from the wire format.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "box_test.h"
#include "pad_peer.h"

namespace {

using boxtest::BoxProcess;
using boxtest::TempRoot;
using namespace padtest;

// The hex escape ends at the R, which is no hex digit, so the text is 9 + 1 + 4 = 14 characters,
// the length SetUp passes on.
const char kMachineSN[] = "987654321\x21R415";

// The fixed seed gives the same bytes on every run. Zero bytes occur among them, so the data has
// to travel as a std::string with its length, not as a C string.
std::string Noise(size_t n) {
    std::mt19937 rng(77);
    std::string s(n, '\0');
    for (char& c : s) c = char(rng());
    return s;
}

// SetUp fills the root and picks the port before Start launches the box on them. Each test holds
// its box in a local variable, so the box is gone before the fixture removes the root under it.
class PadServiceE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        root.write("/tmp/MachineSN", std::string(kMachineSN, 14));
        root.write("/sys/kx20/hdmi_sink", "connected 720p 1080p\n");
        root.write("/mnt/vod_tarn/top.txt", big);
        root.write("/mnt/vod_tarn/password987654321.dat", "secret");
        port = FreePort();
    }
    std::unique_ptr<BoxProcess> Start() {
        auto box = std::make_unique<BoxProcess>(root, std::map<std::string, std::string>{
                                                          {"KX20_PORT_MAP", "7779=" + std::to_string(port)}});
        // An ASSERT cannot stand in a function that returns a value. After a timeout the test is
        // marked failed but still gets its box.
        EXPECT_TRUE(box->WaitForOutput("## sockFd = ", 30000)) << box->out() << box->err();
        return box;
    }
    TempRoot root{false};
    const std::string big = Noise(8u << 20);  // more than the loopback buffers hold
    int port = 0;
};

TEST_F(PadServiceE2E, TheProgramServesAListTakesAPutAndRefusesTheSettings) {
    auto box = Start();
    Received list = Exchange(port, GetCommand("/mnt/vod_tarn/top.txt"), 30000);
    EXPECT_TRUE(list.closed);
    EXPECT_EQ(list.bytes.size(), big.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print both 8 MiB strings.
    EXPECT_TRUE(list.bytes == big);
    EXPECT_TRUE(Exchange(port, PutCommand(10004, "fav.txt", "00012345")).closed);
    // The second put, under the other command number, adds to the file: the read below finds both
    // payloads, one after the other.
    EXPECT_TRUE(Exchange(port, PutCommand(10007, "fav.txt", "00054321")).closed);
    EXPECT_EQ(root.read("/mnt/vod_tarn/pad_upload/fav.txt"), "0001234500054321");
    EXPECT_EQ(Exchange(port, GetCommand("/mnt/vod_tarn/password987654321.dat")).bytes, "");
    // From pad_upload this name leads up to the settings file. Accepted puts end in a closed
    // connection too, so only reading the file back shows the refusal.
    EXPECT_TRUE(Exchange(port, PutCommand(10004, "../password987654321.dat", "x")).closed);
    EXPECT_EQ(root.read("/mnt/vod_tarn/password987654321.dat"), "secret");
    box->Signal(SIGTERM);
    EXPECT_EQ(box->Wait(20000), 0) << box->err();
}

TEST_F(PadServiceE2E, CleanUpStopsTheServiceInTheMiddleOfATransfer) {
    auto box = Start();
    int fd = Connect(port);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, GetCommand("top.txt")));
    // The first bytes arrive; then the client stops reading and the service's
    // sends wait on a full connection.
    char first[4096];
    ASSERT_GT(recv(fd, first, sizeof first, 0), 0);
    // Waiting for the logged request ties the signal to this transfer, with most of the 8 MiB
    // still unsent.
    ASSERT_TRUE(box->WaitForOutput("recevied data length : 272, data: top.txt\n"));
    const auto start = std::chrono::steady_clock::now();
    box->Signal(SIGTERM);
    EXPECT_EQ(box->Wait(20000), 0) << box->err();
    // Tighter than the 20 s given to Wait, so a slow stop is reported as such and not as a hang.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(box->err().find("a thread did not stop in time"), std::string::npos) << box->err();
    // The socket stays open until the box has ended; closed earlier, it would itself break the
    // blocked send and free the service.
    close(fd);
}

}  // namespace
