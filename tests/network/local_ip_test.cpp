// SetLocalIp: interface requests the host records, the route through the argv
// hook, the resolver's file written by the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_test.h"
#include "host_control.h"
#include "network/network.h"

namespace {

// Each newline-ended line of the log becomes one list of words; a last line without a newline is
// left out. Comparing words rather than text shows where one argument ends and the next begins.
std::vector<std::vector<std::string>> LoggedCommands(const boxtest::TempRoot& root) {
    std::vector<std::vector<std::string>> out;
    const std::string log = root.read("/tmp/shell.log");
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
        out.push_back(Box_ShellSplit(log.substr(at, end - at)));
    return out;
}

TEST(SetLocalIp, AHostileInterfaceNameStaysOneWordAndTheResolverNamesTheGateway) {
    boxtest::TempRoot root;
    const std::string name = "e';reboot;'$(x)";  // 15 characters, a valid kernel name
    ASSERT_EQ(SetLocalIp("192.168.5.77", name.c_str()), 0);
    using W = std::vector<std::string>;
    const std::vector<W> expect = {
        W{"ioctl", "SIOCSIFADDR", name, "192.168.5.77"},
        W{"ioctl", "SIOCSIFFLAGS", name, "up,broadcast,running"},
        W{"route", "add", "default", "gw", "192.168.5.1"},
    };
    EXPECT_EQ(LoggedCommands(root), expect) << root.read("/tmp/shell.log");
    EXPECT_EQ(root.read("/etc/resolv.conf"), "nameserver 192.168.5.1\n");
    // A second address replaces the resolver's server.
    ASSERT_EQ(SetLocalIp("10.1.2.3", "br0"), 0);
    EXPECT_EQ(root.read("/etc/resolv.conf"), "nameserver 10.1.2.1\n");
}

TEST(SetLocalIp, NoAddressOrNoInterfaceNameChangesNothing) {
    boxtest::TempRoot root;
    root.write("/etc/resolv.conf", "nameserver 8.8.8.8\n");
    // Each row pairs one bad part with a good one, so a refusal can come only from the bad part.
    // The last name has 16 characters, one more than a Linux interface name can hold.
    struct {
        const char* address;
        const char* name;
    } cases[] = {
        {"1.2.3.4;reboot", "eth0"}, {"1.2.3", "eth0"},  {"", "eth0"},
        {"1.2.3.4", ""},            {"1.2.3.4", "a b"}, {"1.2.3.4", "a/b"},
        {"1.2.3.4", "eth0:1"},      {"1.2.3.4", ".."},  {"1.2.3.4", "sixteen_letters_"},
    };
    for (auto& c : cases) EXPECT_EQ(SetLocalIp(c.address, c.name), -1) << c.address << " " << c.name;
    EXPECT_FALSE(root.exists("/tmp/shell.log")) << root.read("/tmp/shell.log");
    EXPECT_EQ(root.read("/etc/resolv.conf"), "nameserver 8.8.8.8\n");
}

TEST(SetLocalIp, AResolverFileThatCannotBeWrittenIsAFailureAndKeepsTheOldOne) {
    boxtest::TempRoot root;
    root.write("/etc/resolv.conf", "nameserver 8.8.8.8\n");
    // With the rename onto the file failing, the old text has to survive, so the new text may take
    // the name only as the last step.
    Host_SetFault(HostCall::Rename, "/etc/resolv.conf", EIO);
    EXPECT_EQ(SetLocalIp("10.0.0.9", "eth0"), -1);
    Host_ClearFaults();
    EXPECT_EQ(root.read("/etc/resolv.conf"), "nameserver 8.8.8.8\n");
}

}  // namespace
