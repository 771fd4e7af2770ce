// The drinks client against a room server on loopback: which server address
// file turns it on, that only the server's own datagrams are taken, the
// answers to the room messages, and the files the alarm and text messages write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_test.h"
#include "host_control.h"
#include "network/drinks.h"
#include "room_server.h"

namespace {

using roomtest::RoomServer;

// The client keeps its sockets, room number and open flag in globals, so SetUp sets a known state
// before each test and TearDown closes the client. A test that needs a running client calls Start
// first, then sends messages with Handle or straight through server_.
class DrinksClient : public ::testing::Test {
  protected:
    boxtest::TempRoot root_;
    RoomServer server_;
    void SetUp() override {
        ASSERT_TRUE(server_.ready());
        // The client's two fixed ports are redirected to the ports this RoomServer got. This must
        // come before init_udp_sock, which binds them.
        Host_MapPort(kDrinksSendPort, server_.port());
        Host_MapPort(kDrinksReceivePort, server_.box_port());
        Host_SetClockSpeed(20);
        snprintf(g_RoomNO, sizeof g_RoomNO, "9999");
        g_RoomOpenFlag = 0;
    }
    // The client is closed while its port mappings still stand. The mappings and the clock speed
    // live outside the fixture and would otherwise carry over into the next test.
    void TearDown() override {
        Drinks_Close();
        Host_MapPort(kDrinksSendPort, 0);
        Host_MapPort(kDrinksReceivePort, 0);
        Host_SetClockSpeed(1);
    }
    // An ASSERT returns only from the function it stands in, so a failure here does not stop the
    // calling test. That is why callers check HasFatalFailure right after Start.
    void Start() {
        root_.write(kDrinksServerFile, "127.0.0.2\r\n");
        ASSERT_EQ(init_udp_sock(), 0);
    }
    // The server's message handled by the client.
    void Handle(const std::string& message) {
        server_.Send(message);
        check_drinks_msg();
    }
};

TEST_F(DrinksClient, OnlyFourDottedNumbersUpTo254TurnTheClientOn) {
    struct Case {
        const char* line;
        bool on;
    };
    const Case cases[] = {
        {"127.0.0.2\r\n", true},      {"127.0.0.2", true},        {"192.168.1.254\n", true},
        {"192.168.1.255\r\n", false}, {"255.1.1.1", false},       {"1.2.3.4.5", false},
        {"1234.1.1.1", false},        {"10.0.0.1 x", false},      {"a.b.c.d", false},
        {"", false},                  {".1.1.1", false},          {"1..1.1", false},
        {"1.1.1.1.", false},          {"-1.1.1.1", false},        {"127.0.0.2\r\nnext line", true},
        {"10.0.1", false},            {"0.0.0.0", true},
    };
    for (const Case& c : cases) {
        root_.write(kDrinksServerFile, c.line);
        int result = 0;
        const std::string out = boxtest::Printed([&] { result = init_udp_sock(); });
        EXPECT_EQ(result == 0, c.on) << '"' << c.line << '"';
        EXPECT_EQ(out.find("drinks_server=") != std::string::npos, !c.on) << out;
        EXPECT_EQ(send_to("9999#0002#") > 0, c.on) << "a client that is off sends nothing: " << c.line;
    }
    std::remove(root_.path(kDrinksServerFile).c_str());
    EXPECT_EQ(init_udp_sock(), -1) << "no file";
}

TEST_F(DrinksClient, RefusedAddressPrintsItAndTheSourceLine) {
    root_.write(kDrinksServerFile, "10.1.1.255\r\n");
    const std::string out = boxtest::Printed([] { init_udp_sock(); });
    EXPECT_NE(out.find("drinks_server=10.1.1.255\n"), std::string::npos) << out;
    EXPECT_NE(out.find("__FILE__=["), std::string::npos) << out;
    // An accepted address prints one "Bind" line per port, so the missing word shows that the
    // refusal came before the sockets.
    EXPECT_EQ(out.find("Bind "), std::string::npos) << "no socket is opened";
}

TEST_F(DrinksClient, SendsFromItsOwnPortAndBindsBoth) {
    root_.write(kDrinksServerFile, "127.0.0.2\r\n");
    // ASSERT_EQ inside the lambda leaves only the lambda; the checks below still run after a
    // failed start.
    const std::string out = boxtest::Printed([] { ASSERT_EQ(init_udp_sock(), 0); });
    EXPECT_NE(out.find("Bind 7011 Sussess\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Bind 7600 Sussess\n"), std::string::npos) << out;
    // The result is the number of bytes sent: four digits, '#', four digits, '#' make 10.
    EXPECT_EQ(send_to("9999#0032#"), 10);
    ASSERT_TRUE(server_.WaitFor("9999#0032#", 5000));
    EXPECT_EQ(server_.LastSenderPort(), server_.port()) << "the box's port 7600, mapped";
}

TEST_F(DrinksClient, DatagramsFromAnyOtherSenderAreDropped) {
    Start();
    if (HasFatalFailure()) return;
    // Another host, and the server's host from another port.
    const int stranger = roomtest::BindUdp("127.0.0.1", 0);
    // This socket shares the server's address and differs only in its port, so a client that
    // compared addresses alone would let it through.
    const int same_host = roomtest::BindUdp(roomtest::kServerAddress, 0);
    ASSERT_GE(stranger, 0);
    ASSERT_GE(same_host, 0);
    roomtest::SendToBox(stranger, server_.box_port(), "0027#");
    roomtest::SendToBox(same_host, server_.box_port(), "0029#");
    char buffer[64];
    // Two datagrams are waiting, so two calls are made. Each must return -1, whether a call
    // discards one datagram or both.
    EXPECT_EQ(recv_from(buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(recv_from(buffer, sizeof buffer, 0), -1);
    EXPECT_STREQ(buffer, "") << "the buffer keeps nothing of a dropped datagram";
    roomtest::SendToBox(stranger, server_.box_port(), "0027#");
    server_.Send("1113#1#");
    // The foreign datagram is queued ahead of the server's. The call has to discard it and keep
    // waiting within the same second, then return the 7 bytes of "1113#1#".
    EXPECT_EQ(recv_from(buffer, sizeof buffer, 1), 7) << "the wait goes on past another sender's datagram";
    EXPECT_STREQ(buffer, "1113#1#");
    // A room message of a stranger opens nothing.
    roomtest::SendToBox(stranger, server_.box_port(), "0027#");
    check_drinks_msg();
    EXPECT_EQ(g_RoomOpenFlag, 0);
    close(stranger);
    close(same_host);
}

TEST_F(DrinksClient, AWaitEndsAfterASecondAndAReceiveFitsTheBuffer) {
    Start();
    if (HasFatalFailure()) return;
    char buffer[8];
    int n = 0;
    const uint64_t start = Host_MonotonicUs();
    const std::string out = boxtest::Printed([&] { n = recv_from(buffer, sizeof buffer, 1); });
    EXPECT_EQ(n, -1);
    // The wait is measured on the host clock, the one SetUp speeds up, so a full second there is
    // 1000000 microseconds of Host_MonotonicUs.
    EXPECT_GE(Host_MonotonicUs() - start, 1000000u);
    EXPECT_NE(out.find("recv time out"), std::string::npos) << out;
    server_.Send("0023#0000#a long datagram");
    // With a buffer of 8, at most 7 bytes are stored and the last place holds the terminating
    // zero, so "0023#0000#a long datagram" becomes "0023#00".
    EXPECT_EQ(recv_from(buffer, sizeof buffer, 1), 7) << "cut to leave the text's end";
    EXPECT_STREQ(buffer, "0023#00");
}

TEST_F(DrinksClient, RoomMessagesAreAcknowledged) {
    Start();
    if (HasFatalFailure()) return;
    struct Step {
        const char* room;
        const char* message;
        const char* answer;
        int open;
        const char* printed;
    };
    // The steps depend on their order, because the open flag carries over from one to the next.
    // The digit after 0078 is 1 for an open room and 2 for a closed one. A status answer starts
    // with at most four characters of the room number, "1234" for "123456", while the open and
    // close answers carry it whole.
    const Step steps[] = {
        {"9999", "0077#", "9999#0078#2#", 0, nullptr},
        {"9999", "0027#", "0028#9999#1#", 1, "Open Room Success!"},
        {"9999", "0077#", "9999#0078#1#", 1, nullptr},
        {"123456", "0077#", "1234#0078#1#", 1, nullptr},
        {"123456", "0029#", "0030#123456#1#", 0, "Close Room Success!"},
        {"123456", "0077#", "1234#0078#2#", 0, nullptr},
        {"9999", "0027#extra#", "0028#9999#1#", 1, "Open Room Success!"},
    };
    for (const Step& s : steps) {
        snprintf(g_RoomNO, sizeof g_RoomNO, "%s", s.room);
        // Without this, an answer recorded in an earlier step could satisfy WaitFor:
        // "0028#9999#1#" is expected by both the second and the last step.
        server_.Clear();
        const std::string out = boxtest::Printed([&] { Handle(s.message); });
        EXPECT_TRUE(server_.WaitFor(s.answer, 5000)) << s.message << " in room " << s.room;
        EXPECT_EQ(g_RoomOpenFlag, s.open) << s.message;
        EXPECT_NE(out.find(std::string("test ") + s.message + "\n"), std::string::npos) << out;
        if (s.printed) {
            EXPECT_NE(out.find(s.printed), std::string::npos) << out;
        }
    }
    // An unknown message, or a status code not at the start, is not answered.
    server_.Clear();
    Handle("0078#0077#");
    Handle("9999#0027#");
    // The wait gives a wrong answer time to arrive; the empty request list then rules out answers
    // of other kinds too.
    EXPECT_FALSE(server_.WaitFor("0028#9999#1#", 300));
    EXPECT_EQ(server_.Requests().size(), 0u);
}

TEST_F(DrinksClient, AlarmAndTextMessagesWriteTheirFiles) {
    Start();
    if (HasFatalFailure()) return;
    Handle("0025#");
    // The alarm file is empty, so its content proves little and its existence is checked first.
    ASSERT_TRUE(root_.exists("/mnt/vod/fire.txt"));
    EXPECT_EQ(root_.read("/mnt/vod/fire.txt"), "");

    // The field after 0023 picks the file: 0000 goes to common.txt, the box's own room to the
    // message file, another room nowhere. Each '#' between text fields becomes a space, the
    // closing one is dropped, and CR LF is added.
    Handle("0023#0000#Happy hour#from 9#");
    EXPECT_EQ(root_.read("/mnt/vod/common.txt"), "Happy hour from 9\r\n");
    Handle("0023#9999#Your order#is ready#");
    EXPECT_EQ(root_.read("/mnt/vod/msg123456789.txt"), "Your order is ready\r\n");
    Handle("0023#9999#Second");
    EXPECT_EQ(root_.read("/mnt/vod/msg123456789.txt"), "Second\r\n") << "a new message replaces the last";
    Handle("0023#8888#Not ours#");
    EXPECT_EQ(root_.read("/mnt/vod/msg123456789.txt"), "Second\r\n") << "another room's message";

    const std::string long_text(300, 'x');
    Handle("0023#0000#" + long_text + "#");
    const std::string stored = root_.read("/mnt/vod/common.txt");
    // The limit of 200 bytes includes the line end: 198 of the 300 characters are kept, then CR
    // LF.
    EXPECT_EQ(stored.size(), 200u);
    EXPECT_EQ(stored.substr(198), "\r\n");
}

TEST_F(DrinksClient, OpenRoomRequestDrainsOneDatagramFirst) {
    Start();
    if (HasFatalFailure()) return;
    server_.Send("0027#");  // a stale message: drained, not handled
    send_open_room_request();
    EXPECT_TRUE(server_.WaitFor("9999#0032#", 5000));
    EXPECT_EQ(g_RoomOpenFlag, 0);
    char buffer[16];
    EXPECT_EQ(recv_from(buffer, sizeof buffer, 0), -1) << "the stale datagram is gone";
    // With the sockets closed the request cannot go out, so the call runs through its retries and
    // reports a timeout instead of failing silently.
    Drinks_Close();
    const std::string out = boxtest::Printed([] { send_open_room_request(); });
    EXPECT_NE(out.find("Try 3 time...\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Send Message To Server Time Out"), std::string::npos) << out;
}

TEST(DrinksCategories, TheFieldsAfterTheFirstFiveBytes) {
    struct Case {
        std::string reply;
        std::vector<std::string> fields;
    };
    // The fields start after "1003#". An empty field between two '#' is kept, but a closing '#'
    // adds none. The last case passes its length, 11, because a string built from the literal
    // alone would end at the zero byte; the split itself stops there, so "C" is lost.
    const Case cases[] = {
        {"", {}},
        {"1003#", {}},
        {"1003#0001:Beer#", {"0001:Beer"}},
        {"1003#0001:Beer#0002:Wine#0003:Tea", {"0001:Beer", "0002:Wine", "0003:Tea"}},
        {"1003#0001:Beer##0003:Tea#", {"0001:Beer", "", "0003:Tea"}},
        {std::string("1003#A#B\0C#", 11), {"A", "B"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Drinks_Split_Categories(c.reply.data(), int(c.reply.size())), c.fields) << c.reply;
}

TEST(DrinksLocalIp, NoBridgeAddressGivesTheBroadcastAddress) {
    boxtest::TempRoot root;
    EXPECT_STREQ(get_local_ip(), "255.255.255.255");
    // The address is also left in the global, which must agree with the returned text.
    EXPECT_STREQ(g_local_ip_address, "255.255.255.255");
}

}  // namespace
