// The cloud client against a directory and a cloud server written here from
// the wire format: loopback peers on free ports, the box's ports mapped to them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "box_test.h"
#include "core/kx20.h"
#include "host_control.h"
#include "network/cloud_client.h"
#include "cloud_peer.h"

namespace {

using namespace nettest;

// The client keeps its socket and the cloud address in globals. The fixture gives it tables and a
// directory setting under a root of its own, and a test only has to start a peer and map the port
// to it.
class CloudClient : public ::testing::Test {
  protected:
    void SetUp() override {
        memcpy(SN, kSerial, sizeof kSerial);
        tables = TestTables();
        // The tables file is 512 bytes without a header: the 256 key bytes first, then the 256
        // reorder bytes.
        std::string file(reinterpret_cast<const char*>(tables.key), 256);
        file.append(reinterpret_cast<const char*>(tables.order), 256);
        root.write(kCloudTablesFile, file);
        root.write(kCloudDirectoryFile, "127.0.0.1\n");
        // Cloud_relogin connects to this noted address. The port is the box's own number, which
        // Host_MapPort redirects to the free port of the test's peer.
        Cloud_Notes_address("127.0.0.1", kCloudBoxPort);
    }
    // Socket and port map outlive a test. A mapping left behind would send the next test to the
    // port of a peer that is gone.
    void TearDown() override {
        if (cloud_sockfd >= 0) close(cloud_sockfd);
        cloud_sockfd = -1;
        Host_MapPort(kCloudBoxPort, 0);
        Host_MapPort(kCloudDirectoryPort, 0);
    }
    boxtest::TempRoot root;
    Tables tables;
};

// ---- Requests ---------------------------------------------------------------

struct Out {
    // One record serves the calls of the whole table, each filling its own part. It is cleared and
    // compared as raw bytes, so it must stay plain data without strings or other owning members.
    IndexFileInfo index;
    SongFileInfo song;
    char url[256];
    char user[64];
    char password[64];
    char text[512];
    uint32_t a, b;
    // The result the server puts in its reply to the machine login. It is separate from the return
    // value of the call, which only tells whether the exchange worked.
    int32_t result;
};

void ExpectLogin(const Out& o, const char* url, const char* user, const char* password) {
    EXPECT_STREQ(o.url, url);
    EXPECT_STREQ(o.user, user);
    EXPECT_STREQ(o.password, password);
}

// Runs the requests against a peer that logs the box in, reads the request and plays back a
// prepared reply. In this table -3 means that no reply came, -4 that it was cut short or
// malformed, and -5 that the server has no such item.
TEST_F(CloudClient, RequestsAreByteExactAndRepliesGiveTheirResults) {
    // A pair is 512 bytes, two enciphered blocks of 256. The first holds the URL, the second the
    // user and the password as two texts one after the other, each with its own end.
    const Bytes good_pair = Pair(tables, TextNul("ftp://10.1.2.3/song/12345678.mpg"), TextNul("kxuser") + TextNul("s3cret-pw"));
    // A URL good in every other way that fills its block without an end.
    const Bytes full_url = Text("ftp://10.1.2.3/") + Bytes(241, 'u');
    // The scheme, address and slash are 15 characters, and 15 + 241 = 256 leaves no byte for the
    // end. The address is valid, so only the missing end can cause the refusal.
    const Bytes no_nul_url = Pair(tables, full_url, TextNul("kxuser") + TextNul("s3cret-pw"));
    const Bytes no_nul_login = Pair(tables, TextNul("ftp://10.1.2.3/a.mpg"), Bytes(256, 'p'));
    // The user with its end takes 7 bytes and the password the other 249, so the user is complete
    // and only the password has no end inside the block.
    const Bytes password_runs_out = Pair(tables, TextNul("ftp://10.1.2.3/a.mpg"), TextNul("kxuser") + Bytes(249, 'p'));
    // 64 characters and the end need 65 bytes, one more than a 64-byte field like Out::user has.
    // The reply must be refused, not shortened.
    const Bytes long_user = Pair(tables, TextNul("ftp://10.1.2.3/a.mpg"), TextNul(std::string(64, 'u')) + TextNul("pw"));
    const Bytes long_password =
        Pair(tables, TextNul("ftp://10.1.2.3/a.mpg"), TextNul("u") + TextNul(std::string(64, 'p')));
    // The URL must carry a dotted IPv4 address. This one is well formed otherwise, so it shows
    // that a host name alone is enough for a refusal.
    const Bytes named_host = Pair(tables, TextNul("ftp://cdn.example/a.mpg"), TextNul("kxuser") + TextNul("s3cret-pw"));
    const Bytes no_scheme = Pair(tables, TextNul("10.1.2.3/a.mpg"), TextNul("kxuser") + TextNul("s3cret-pw"));
    const Bytes song_request = Be32(0x00011001) + Be32(12345678) + Be32(0);
    // The fixed part is 20 bytes: 12 that these cases leave at zero, then the high and the low
    // word of the size. The case that stops in the fixed part sends 19, one short.
    const Bytes song_head = Zeros(12) + Be32(0) + Be32(0x12345);
    // The words after the command are the index number and the version the box already holds.
    // Version 0 here asks for whatever the server has.
    const Bytes index_request = Be32(0x00000002) + Be32(1) + Be32(0);

    struct Case {
        const char* name;
        // Makes the call under test and leaves its output in Out, so that calls with different
        // parameters fit one table.
        std::function<int(Out&)> call;
        Bytes request;                // typed from the wire format
        std::vector<Bytes> reply;     // segments
        // Also steers the peer: for -3 and -4 it closes after the last segment, for other values
        // it keeps the connection open until the box closes it.
        int expect;
        // Looks at the output beyond the return value. It is null where the return value says
        // enough.
        std::function<void(const Out&)> check;
    } cases[] = {
        {"song found", [](Out& o) { return get_song_file_info(12345678, 0, &o.song); }, song_request,
         {song_head, good_pair}, 0,
         [](const Out& o) {
             EXPECT_EQ(o.song.size_high, 0u);
             EXPECT_EQ(o.song.size_low, 0x12345u);
             EXPECT_STREQ(o.song.url, "ftp://10.1.2.3/song/12345678.mpg");
             EXPECT_STREQ(o.song.user, "kxuser");
             EXPECT_STREQ(o.song.password, "s3cret-pw");
         }},
        {"song reply in small segments", [](Out& o) { return get_song_file_info(12345678, 0, &o.song); }, song_request,
         {Bytes(song_head.begin(), song_head.begin() + 7), Bytes(song_head.begin() + 7, song_head.end()),
          Bytes(good_pair.begin(), good_pair.begin() + 300), Bytes(good_pair.begin() + 300, good_pair.end())},
         0, [](const Out& o) { EXPECT_STREQ(o.song.user, "kxuser"); }},
        // Only the fixed part comes: reading more would wait and give -4.
        {"no such song", [](Out& o) { return get_song_file_info(12345678, 0, &o.song); }, song_request,
         {Zeros(12) + Be32(0xFFFFFFFF) + Be32(0xFFFFFFFF)}, -5, nullptr},
        {"only the low size word is the marker", [](Out& o) { return get_song_file_info(12345678, 0, &o.song); },
         song_request, {Zeros(12) + Be32(0) + Be32(0xFFFFFFFF), good_pair}, 0,
         [](const Out& o) { EXPECT_EQ(o.song.size_low, 0xFFFFFFFFu); }},
        {"URL block without a text end", [](Out& o) { return get_song_file_info(12345678, 0, &o.song); }, song_request,
         {song_head, no_nul_url}, -4, nullptr},
        {"login block without a text end", [](Out& o) { return get_song_file_info(12345678, 0, &o.song); },
         song_request, {song_head, no_nul_login}, -4, nullptr},
        {"password runs to the block's end", [](Out& o) { return get_song_file_info(12345678, 0, &o.song); },
         song_request, {song_head, password_runs_out}, -4, nullptr},
        {"user of 64 characters", [](Out& o) { return get_song_file_info(12345678, 0, &o.song); }, song_request,
         {song_head, long_user}, -4, nullptr},
        {"password of 64 characters", [](Out& o) { return get_song_file_info(12345678, 0, &o.song); }, song_request,
         {song_head, long_password}, -4, nullptr},
        {"URL host by name", [](Out& o) { return get_song_file_info(12345678, 0, &o.song); }, song_request,
         {song_head, named_host}, -4, nullptr},
        {"URL without ftp://", [](Out& o) { return get_song_file_info(12345678, 0, &o.song); }, song_request,
         {song_head, no_scheme}, -4, nullptr},
        {"song reply stops in the block pair", [](Out& o) { return get_song_file_info(12345678, 0, &o.song); },
         song_request, {song_head, Bytes(good_pair.begin(), good_pair.begin() + 511)}, -4, nullptr},
        {"song reply stops in its fixed part", [](Out& o) { return get_song_file_info(12345678, 0, &o.song); },
         song_request, {Zeros(19)}, -4, nullptr},
        {"no song reply at all", [](Out& o) { return get_song_file_info(12345678, 0, &o.song); }, song_request, {},
         -3, nullptr},
        {"index found", [](Out& o) { return cloud_get_index_file_url_with_version(1, 0, &o.index); }, index_request,
         {Zeros(8) + Be32(42), Be32(1) + Be32(2), good_pair}, 0,
         [](const Out& o) {
             // The size words 1 and 2 differ, so taking them in the wrong order would show. They
             // arrive in a segment after the version, which the client has to judge before it
             // reads on.
             EXPECT_EQ(o.index.version, 42u);
             EXPECT_EQ(o.index.size_high, 1u);
             EXPECT_EQ(o.index.size_low, 2u);
             EXPECT_STREQ(o.index.url, "ftp://10.1.2.3/song/12345678.mpg");
             EXPECT_STREQ(o.index.password, "s3cret-pw");
         }},
        {"no such index (version 0)", [](Out& o) { return cloud_get_index_file_url_with_version(1, 0, &o.index); },
         index_request, {Zeros(8) + Be32(0)}, -5, nullptr},
        {"index file missing", [](Out& o) { return cloud_get_index_file_url_with_version(1, 0, &o.index); },
         index_request, {Zeros(8) + Be32(42), Be32(0xFFFFFFFF) + Be32(0xFFFFFFFF)}, -5, nullptr},
        {"index not newer than held",
         [](Out& o) { return cloud_get_index_file_url_with_version(2, 42, &o.index); },
         Be32(0x00000002) + Be32(2) + Be32(42), {Zeros(8) + Be32(42)}, 0,
         [](const Out& o) {
             // The reply ends with the version, as there is nothing newer to fetch. The call still
             // gives 0, so a caller recognises this case by the empty URL.
             EXPECT_EQ(o.index.version, 42u);
             EXPECT_STREQ(o.index.url, "");
         }},
        {"index reply stops after the version", [](Out& o) { return cloud_get_index_file_url_with_version(1, 0, &o.index); },
         index_request, {Zeros(8) + Be32(42)}, -4, nullptr},
        {"index update URL", [](Out& o) { return cloud_get_index_up_file_url(2, o.url); },
         Be32(0x00000011) + Be32(2), {Zeros(8) + Encipher(tables, TextNul("ftp://10.9.8.7/up.txt"))}, 0,
         [](const Out& o) { EXPECT_STREQ(o.url, "ftp://10.9.8.7/up.txt"); }},
        {"index update URL without a text end", [](Out& o) { return cloud_get_index_up_file_url(2, o.url); },
         Be32(0x00000011) + Be32(2), {Zeros(8) + Encipher(tables, full_url)}, -4, nullptr},
        {"network machine login", [](Out& o) { return cloud_net_machine_login("ab", "c", "def", &o.result); },
         Be32(0x00010004) + TextNul("ab") + TextNul("c") + TextNul("def") + Zeros(100), {Zeros(4) + Be32(3)}, 0,
         [](const Out& o) { EXPECT_EQ(o.result, 3); }},
        {"heartbeat", [](Out&) { return cloud_heartbeat(); }, Be32(0x00010011), {Zeros(4)}, 0, nullptr},
        {"software version", [](Out& o) { return cloud_get_soft_version(&o.a, &o.b); }, Be32(0x00010001),
         {Zeros(4) + Be32(7) + Be32(0x01020304)}, 0,
         [](const Out& o) {
             EXPECT_EQ(o.a, 7u);
             // Four different bytes, so a word read in the wrong byte order cannot pass.
             EXPECT_EQ(o.b, 0x01020304u);
         }},
        {"software file URL",
         [](Out& o) { return cloud_get_soft_file_url(3, &o.a, &o.b, o.url, o.user, o.password, o.text); },
         Be32(0x00010002) + Be32(3), {Zeros(8) + Be32(5) + Be32(6), good_pair, TextNul("release notes")}, 0,
         [](const Out& o) {
             EXPECT_EQ(o.a, 5u);
             EXPECT_EQ(o.b, 6u);
             ExpectLogin(o, "ftp://10.1.2.3/song/12345678.mpg", "kxuser", "s3cret-pw");
             // The notes follow the block pair as ordinary text, not enciphered and with no length
             // in front. Only the end byte tells the client where they stop, which is why the case
             // with a cut text gives -4.
             EXPECT_STREQ(o.text, "release notes");
         }},
        {"no software file",
         [](Out& o) { return cloud_get_soft_file_url(3, &o.a, &o.b, o.url, o.user, o.password, o.text); },
         Be32(0x00010002) + Be32(3), {Zeros(8) + Be32(0xFFFFFFFF) + Be32(0xFFFFFFFF)}, -5, nullptr},
        {"software text without an end",
         [](Out& o) { return cloud_get_soft_file_url(3, &o.a, &o.b, o.url, o.user, o.password, o.text); },
         Be32(0x00010002) + Be32(3), {Zeros(8) + Be32(5) + Be32(6), good_pair, Text("cut")}, -4, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes request = c.request;
        const std::vector<Bytes> reply = c.reply;
        // The handler plays the server for one connection and collects in got what the box sent,
        // for the comparison after Join.
        Peer peer([&](int fd, Bytes& got) {
            ServeLogin(fd, got, 0);
            got = got + ReadN(fd, request.size());
            for (const Bytes& segment : reply) {
                SendAll(fd, segment);
                // A pause between segments makes them separate receives.
                if (reply.size() > 1) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // A reply without its end is cut by closing; a whole one stays
            // open so that reading past it would wait.
            if (c.expect != -4 && c.expect != -3) WaitClose(fd);
        });
        // The peer listens on a free port, so the mapping has to be in place before the login
        // connects.
        Host_MapPort(kCloudBoxPort, peer.port());
        ASSERT_EQ(Cloud_relogin(), 0);
        Out out;
        // Clearing with memset also zeroes the padding between the fields, which the memcmp
        // further down compares too.
        memset(&out, 0, sizeof out);
        // The client may report a request on the console, but the password from the reply must not
        // appear there, whatever the outcome.
        testing::internal::CaptureStdout();
        const int result = c.call(out);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.expect);
        EXPECT_EQ(printed.find("s3cret"), std::string::npos) << printed;
        if (c.check) c.check(out);
        // Covers replies that fail late, such as a good size followed by a bad login block: the
        // size must not stay in the result either.
        if (result != 0) {
            // A failed request leaves nothing behind in its result.
            Out zero;
            memset(&zero, 0, sizeof zero);
            EXPECT_EQ(memcmp(&out, &zero, sizeof out), 0);
        }
        // Closing comes before Join, because after a complete reply the peer waits for the box to
        // close and Join would wait with it.
        close(cloud_sockfd);
        cloud_sockfd = -1;
        peer.Join();
        // Comparing the whole stream shows that the request follows the login directly, with no
        // bytes in between.
        EXPECT_EQ(peer.got[0], kLoginRequest + request);
    }
}

// ---- Login --------------------------------------------------------------------

TEST_F(CloudClient, LoginResultOtherThanZeroClosesTheSocket) {
    // The server's result becomes the return value unchanged, negative ones included. Any value
    // but 0 also means that the socket is closed and cloud_sockfd is back at -1.
    struct {
        int32_t server_result;
        int expect;
        bool open;
    } cases[] = {{0, 0, true}, {1, 1, false}, {-7, -7, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.server_result);
        // Written by the handler and read only after Join, when the handler has finished.
        bool peer_saw_close = false;
        Peer peer([&](int fd, Bytes& got) {
            ServeLogin(fd, got, c.server_result);
            // After a refused login it is the client that ends this wait. After a good one the
            // close further down does.
            WaitClose(fd);
            peer_saw_close = true;
        });
        Host_MapPort(kCloudBoxPort, peer.port());
        EXPECT_EQ(Cloud_relogin(), c.expect);
        // After a refusal this asks about descriptor -1, which has to count as not connected.
        EXPECT_EQ(SocketConnected(cloud_sockfd), c.open);
        EXPECT_EQ(cloud_sockfd >= 0, c.open);
        if (cloud_sockfd >= 0) close(cloud_sockfd);
        cloud_sockfd = -1;
        peer.Join();
        EXPECT_TRUE(peer_saw_close);
        EXPECT_EQ(peer.got[0], kLoginRequest);
    }
}

TEST_F(CloudClient, LoginWithoutAServerOrAddressGivesMinusOne) {
    Host_MapPort(kCloudBoxPort, ClosedPort());
    EXPECT_EQ(Cloud_login("127.0.0.1", kCloudBoxPort), -1);
    EXPECT_EQ(cloud_sockfd, -1);
    EXPECT_EQ(Cloud_login("localhost", kCloudBoxPort), -1);
    EXPECT_EQ(cloud_sockfd, -1);
    // A login cut before its 8 bytes.
    Peer peer([&](int fd2, Bytes& got) {
        got = ReadN(fd2, kLoginRequest.size());
        // 5 of the 8 reply bytes, then the handler returns and the connection ends. The result is
        // -4, which keeps a broken login apart from the -1 of a connection that was never made.
        SendAll(fd2, Zeros(5));
    });
    Host_MapPort(kCloudBoxPort, peer.port());
    EXPECT_EQ(Cloud_relogin(), -4);
    EXPECT_EQ(cloud_sockfd, -1);
}

TEST_F(CloudClient, SendLogsInAgainAfterTheServerDropped) {
    const Bytes request = Be32(0x00010011);
    // Tells the two connections apart: the first gets a login answer and is dropped, the second
    // gets a login and the heartbeat.
    int connection = 0;
    Peer peer(
        [&](int fd, Bytes& got) {
            ServeLogin(fd, got, 0);
            if (connection++ == 0) return;  // the first connection drops after the login
            got = got + ReadN(fd, request.size());
            SendAll(fd, Zeros(4));
            WaitClose(fd);
        },
        2);
    Host_MapPort(kCloudBoxPort, peer.port());
    ASSERT_EQ(Cloud_relogin(), 0);
    const int first = cloud_sockfd;
    // The drop is what the box sees of the socket's state.
    ASSERT_TRUE(boxtest::WaitFor([&] { return !SocketConnected(first); }));
    EXPECT_EQ(cloud_heartbeat(), 0);
    EXPECT_NE(cloud_sockfd, -1);
    EXPECT_TRUE(SocketConnected(cloud_sockfd));
    close(cloud_sockfd);
    cloud_sockfd = -1;
    peer.Join();
    EXPECT_EQ(peer.served, 2);
    EXPECT_EQ(peer.got[0], kLoginRequest);
    // The heartbeat arrives on the new connection, after a full login. The first one carried
    // nothing but its login.
    EXPECT_EQ(peer.got[1], kLoginRequest + request);
}

TEST_F(CloudClient, SendWithoutAServerGivesMinusOne) {
    Host_MapPort(kCloudBoxPort, ClosedPort());
    // No login came before, so cloud_send tries to make the connection itself and passes on the
    // failure.
    EXPECT_EQ(cloud_send("abcd", 4), -1);
    EXPECT_EQ(cloud_sockfd, -1);
    EXPECT_EQ(get_song_file_info(1, 0, nullptr), -1);
}

// ---- Directory ----------------------------------------------------------------

TEST_F(CloudClient, DirectoryReplyIsReadUntil260Bytes) {
    const Bytes head = {9, 9, 9, 9};  // bytes the box does not use
    // 4 + 256 = 260 bytes, the length the client waits for. The address and port are one
    // enciphered text with a colon between them.
    const Bytes good = head + Encipher(tables, TextNul("10.20.30.40:7000"));
    struct {
        const char* name;
        // An empty list makes the peer close without an answer.
        std::vector<Bytes> segments;
        // -3 means fewer than 260 bytes came, -1 that a complete reply held no usable address and
        // port. In the case without a text end, 10 + 246 characters fill the block; with the last
        // one cut, the port is still a number far above 65535.
        int expect;
        const char* ip;
        uint16_t port;
        const char* printed;
    } cases[] = {
        {"one segment", {good}, 0, "10.20.30.40", 7000, nullptr},
        {"two segments", {Bytes(good.begin(), good.begin() + 100), Bytes(good.begin() + 100, good.end())}, 0,
         "10.20.30.40", 7000, nullptr},
        {"259 bytes", {Bytes(good.begin(), good.end() - 1)}, -3, "", 0, nullptr},
        {"nothing", {}, -3, "", 0, nullptr},
        {"no colon", {head + Encipher(tables, TextNul("10.20.30.40 7000"))}, -1, "", 0,
         "Get ip and port error  recvd 10.20.30.40 7000\n"},
        {"no text end: the last byte is cut", {head + Encipher(tables, Text("1.2.3.4:81") + Bytes(246, '9'))}, -1, "",
         0, nullptr},
        {"no port number", {head + Encipher(tables, TextNul("10.20.30.40:"))}, -1, "", 0, nullptr},
        {"port out of range", {head + Encipher(tables, TextNul("10.20.30.40:65536"))}, -1, "", 0, nullptr},
        {"address cut to 15 characters", {head + Encipher(tables, TextNul("100.200.100.2001:21"))}, 0,
         "100.200.100.200", 21, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Peer directory([&](int fd, Bytes& got) {
            got = ReadN(fd, 4);
            for (const Bytes& segment : c.segments) {
                SendAll(fd, segment);
                // A pause makes the second segment a receive of its own.
                if (c.segments.size() > 1) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        Host_MapPort(kCloudDirectoryPort, directory.port());
        // Room for 15 characters and the end, the longest dotted address. Both outputs start
        // empty, and the failing cases expect them to be so afterwards.
        char ip[16] = "";
        uint16_t port = 0;
        testing::internal::CaptureStdout();
        EXPECT_EQ(cloud_get_login_ip(ip, &port), c.expect);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_STREQ(ip, c.ip);
        EXPECT_EQ(port, c.port);
        // Null means that the console output of the case is not checked, not that there must be
        // none.
        if (c.printed) {
            EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        }
        directory.Join();
        // The question to the directory is four zero bytes, whatever the answer turns out to be.
        EXPECT_EQ(directory.got[0], Zeros(4));
    }
}

TEST_F(CloudClient, NotedAddressIsCutTo15Characters) {
    // 16 characters, of which the last is dropped to leave room for the end.
    Cloud_Notes_address("100.200.100.2001", 4321);
    EXPECT_STREQ(cloud_ip, "100.200.100.200");
    EXPECT_EQ(cloud_port, 4321);
    // A shorter address after a longer one shows that no tail of the old one remains.
    Cloud_Notes_address("10.0.0.1", 21);
    EXPECT_STREQ(cloud_ip, "10.0.0.1");
    EXPECT_EQ(cloud_port, 21);
}

TEST_F(CloudClient, DirectoryAddressComesFromTheSetting) {
    struct {
        const char* file;  // nullptr: no file
        const char* ip;
    } cases[] = {
        {"10.0.0.9\n", "10.0.0.9"},
        {"192.168.1.20\r\n", "192.168.1.20"},
        {nullptr, "127.0.0.1"},
        {"cloud.example\n", "127.0.0.1"},
        {"1.2.3.4;reboot\n", "127.0.0.1"},
        {"", "127.0.0.1"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(none)");
        // SetUp has already written a directory file, so the case without one has to delete it.
        if (c.file) root.write(kCloudDirectoryFile, c.file);
        else unlink(root.path(kCloudDirectoryFile).c_str());
        // The x shows that the fallback is really written to the buffer and not just left out.
        char ip[16] = "x";
        Cloud_Directory_Address(ip);
        EXPECT_STREQ(ip, c.ip);
    }
}

TEST_F(CloudClient, DirectoryOfTheSettingIsAsked) {
    // Nothing listens on 127.0.0.2 at the mapped port; the loopback peer is on 127.0.0.1.
    Peer directory([&](int fd, Bytes& got) {
        got = ReadN(fd, 4);
        SendAll(fd, Zeros(4) + Encipher(tables, TextNul("10.0.0.1:99")));
    });
    Host_MapPort(kCloudDirectoryPort, directory.port());
    root.write(kCloudDirectoryFile, "127.0.0.2\n");
    char ip[16] = "";
    uint16_t port = 0;
    EXPECT_EQ(cloud_get_login_ip(ip, &port), -1);
    // Only the file changes between the two calls, so the second succeeds only if the setting is
    // read again for each question.
    root.write(kCloudDirectoryFile, "127.0.0.1\n");
    EXPECT_EQ(cloud_get_login_ip(ip, &port), 0);
    EXPECT_STREQ(ip, "10.0.0.1");
    EXPECT_EQ(port, 99);
}

// ---- Tables -------------------------------------------------------------------

// The built-in tables, as documented for the servers: key (i * 73 + 41) mod 256,
// reorder (i * 45 + 7) mod 256.
Tables DocumentedDefaults() {
    Tables t;
    for (int i = 0; i < 256; ++i) {
        // For example key[0] = 41 and key[3] = (219 + 41) mod 256 = 4.
        t.key[i] = uint8_t((i * 73 + 41) % 256);
        // 45 is odd, so it shares no factor with 256 and the 256 results are all different. The
        // reorder table must be such a permutation to be reversible.
        t.order[i] = uint8_t((i * 45 + 7) % 256);
    }
    return t;
}

TEST_F(CloudClient, TablesComeFromTheSettingElseTheDocumentedDefaults) {
    Bytes plain = TextNul("ftp://10.1.2.3/song/1.mpg");
    plain.resize(256, 0);
    // The bytes behind the text are filled as well, so the comparison covers the whole block and
    // not only the part up to the end of the text.
    for (size_t i = 200; i < 256; ++i) plain[i] = uint8_t(i);
    std::string swapped(512, 0);
    // The reorder half starts at byte 256. It is filled in order first, then two entries change
    // places.
    for (int i = 0; i < 256; ++i) swapped[size_t(256 + i)] = char(i);
    std::swap(swapped[256], swapped[257]);  // a permutation that is not the identity
    Tables swap_tables{};
    for (int i = 0; i < 256; ++i) swap_tables.order[i] = uint8_t(swapped[size_t(256 + i)]);
    std::string test_file(reinterpret_cast<const char*>(tables.key), 256);
    test_file.append(reinterpret_cast<const char*>(tables.order), 256);
    // A file counts only if it is exactly 512 bytes long and its second half is a permutation. The
    // 513-byte case starts with the test's own tables, so a client that read just the first 512
    // bytes would use them and fail.
    struct {
        const char* name;
        bool present;
        std::string file;
        Tables used;
    } cases[] = {
        {"the test's tables", true, test_file, tables},
        {"no file", false, "", DocumentedDefaults()},
        {"a file of 511 bytes", true, std::string(511, 0), DocumentedDefaults()},
        {"a file of 513 bytes", true, test_file + "x", DocumentedDefaults()},
        {"a reorder half that is no permutation", true, std::string(512, 0), DocumentedDefaults()},
        {"a zero key and a swap", true, swapped, swap_tables},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.present) root.write(kCloudTablesFile, c.file);
        else unlink(root.path(kCloudTablesFile).c_str());
        uint8_t out[256];
        // The test enciphers with the tables it expects the box to use, and the box deciphers with
        // those it chose. The text comes back whole only if both are the same.
        const Bytes block = Encipher(c.used, plain);
        // Nothing tells the client that the file has changed since the last case, so decrypt has
        // to go by the file as it is now.
        decrypt(block.data(), out);
        EXPECT_EQ(Bytes(out, out + 256), plain);
    }
}

// Needs no fixture, as the check works on the text alone. The scheme must be in lower case, the
// address must have numbers up to 255 and be followed by a slash or the end, so a port is refused
// too. The path may be missing.
TEST(CloudUrl, OnlyAnFtpUrlWithADottedIpv4HostPasses) {
    struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"ftp://10.1.2.3/song/1.mpg", true}, {"ftp://10.1.2.3", true},       {"ftp://255.255.255.255/a", true},
        {"ftp://cdn.example/a", false},      {"ftp://10.1.2.3:21/a", false}, {"ftp://10.1.2.3;rm -rf/a", false},
        {"http://10.1.2.3/a", false},        {"10.1.2.3/a", false},          {"ftp:///a", false},
        {"ftp://1.2.3.256/a", false},        {"FTP://10.1.2.3/a", false},    {"", false},
    };
    for (auto& c : cases) EXPECT_EQ(Cloud_Url_Host_Ok(c.url), c.ok) << c.url;
}

}  // namespace
