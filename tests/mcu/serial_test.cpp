// Port set-up, the send paths with their guards, and the command bytes with
// their pauses, on pseudo-terminals under a temporary box root.
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "host_control.h"
#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "core/pic.h"
#include "mcu_test.h"

namespace {

// Runs the serial code against pseudo-terminals opened as /dev/ttyS2 and /dev/ttyS1. The tests
// read what was sent at the master end and inspect the line settings at the slave end. UART_to_PIC
// and the command functions come out on ttyS2, Write_COM3 on ttyS1, and each path has its own
// mutex. Answers travel the other way: a test writes them to the ttyS2 master and the get_ttyS2
// thread stores them in shared state. Every test gets newly opened ports.
class Serial : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(0, Host_Pty_Open("/dev/ttyS2", &s2));
        ASSERT_EQ(0, Host_Pty_Open("/dev/ttyS1", &s1));
        mcutest::ResetInput();
    }
    void TearDown() override {
        // Some tests have already closed s2 by now, so Host_Pty_Close has to accept the same
        // struct twice.
        Host_Pty_Close(&s2);
        Host_Pty_Close(&s1);
    }
    speed_t speed(const Host_Pty& p) {
        struct termios t;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(0, tcgetattr(p.slave, &t));
        return cfgetospeed(&t);
    }
    void set_speed(const Host_Pty& p, speed_t s) {
        struct termios t;
        ASSERT_EQ(0, tcgetattr(p.slave, &t));
        cfsetispeed(&t, s);
        cfsetospeed(&t, s);
        // Turns on the line editing, echo and translations that KX20_SetBoud must turn off, so the
        // later checks cannot pass on settings that were already right.
        t.c_lflag |= ICANON | ECHO;
        t.c_iflag |= ICRNL;
        t.c_oflag |= OPOST;
        ASSERT_EQ(0, tcsetattr(p.slave, TCSANOW, &t));
    }
    // The ttyS2 reader thread, once it reads the line (it flushes the line
    // when it opens it, so a front-panel key is sent until it arrives).
    bool start_reader(pthread_t* reader) {
        if (Host_CreateThread(reader, get_ttyS2, nullptr, false) != 0) return false;
        return boxtest::WaitFor([&] {
            mcutest::WriteBytes(s2.master, {0x8B, 0x01});
            // The reader thread fills this record while the test polls it, so the key is read
            // under the input lock.
            Input_Lock();
            bool got = g_Kernel_To_User.key_board == 0x01;
            Input_Unlock();
            return got;
        });
    }
    // Built before SetUp and destroyed after TearDown, so the ports are opened and closed while
    // the temporary root exists.
    boxtest::TempRoot root;
    Host_Pty s2, s1;
};

// Mode 1 sets ttyS1 and modes 2 and 3 set ttyS2. Only mode 3 looks at peripheral_device: '2' gives
// 9600 baud, '0' and '1' give 19200.
TEST_F(Serial, SetBoudModes) {
    struct {
        int mode;
        char peripheral;
        bool ttyS1;
        speed_t want;
    } const cases[] = {
        {1, '0', true, B19200}, {2, '2', false, B19200}, {3, '2', false, B9600},
        {3, '0', false, B19200}, {3, '1', false, B19200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " peripheral " << c.peripheral);
        Host_Pty& port = c.ttyS1 ? s1 : s2;
        // No case expects 38400, so the speed found afterwards must have been set by the call.
        set_speed(port, B38400);
        g_basic_setting.peripheral_device = c.peripheral;
        EXPECT_EQ(0, KX20_SetBoud(c.mode));
        EXPECT_EQ(c.want, speed(port));
        struct termios t;
        ASSERT_EQ(0, tcgetattr(port.slave, &t));
        // The port must end up raw with 8 data bits, no parity and one stop bit; otherwise the
        // terminal driver would alter or hold back binary packets.
        EXPECT_EQ(0u, t.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_EQ(0u, t.c_iflag & (ICRNL | IXON | ISTRIP | INLCR));
        EXPECT_EQ(0u, t.c_oflag & OPOST);
        EXPECT_EQ(tcflag_t(CS8), t.c_cflag & CSIZE);
        EXPECT_EQ(0u, t.c_cflag & (PARENB | CSTOPB));
    }
    // Other modes leave the ports alone.
    set_speed(s2, B38400);
    // An unknown mode still returns 0, so the return value does not show that a port was set.
    EXPECT_EQ(0, KX20_SetBoud(4));
    EXPECT_EQ(speed_t(B38400), speed(s2));
}

TEST_F(Serial, SetBoudWithoutPort) {
    Host_Pty_Close(&s2);
    EXPECT_EQ(-1, KX20_SetBoud(2));
}

TEST_F(Serial, BytesPassUnchanged) {
    KX20_SetBoud(1);
    KX20_SetBoud(2);
    // Values a terminal driver may treat specially: line feed and carriage return, XON and XOFF
    // (0x11, 0x13), NUL, 0xFF, interrupt (0x03) and erase (0x7F).
    const std::vector<uint8_t> bytes = {0x0A, 0x0D, 0x11, 0x13, 0x00, 0xFF, 0x03, 0x7F};
    for (uint8_t b : bytes) UART_to_PIC(b);
    EXPECT_EQ(bytes, mcutest::ReadBytes(s2.master, bytes.size()));
    for (uint8_t b : bytes) Write_COM3(b);
    EXPECT_EQ(bytes, mcutest::ReadBytes(s1.master, bytes.size()));
    // The second batch must have gone to ttyS1 alone.
    EXPECT_TRUE(mcutest::Drain(s2.master).empty());
}

TEST_F(Serial, SendWithoutPortIsSkippedAndReleasesTheGuard) {
    Host_Pty_Close(&s2);
    UART_to_PIC(0x55);
    // trylock returns 0 only if the mutex is free. Had the failed send kept it, the next send
    // would block for good. Success takes the lock, so it is released again below.
    EXPECT_EQ(0, pthread_mutex_trylock(&com2_use_flag));
    pthread_mutex_unlock(&com2_use_flag);
}

TEST_F(Serial, BusyGuardWaits) {
    struct {
        pthread_mutex_t* guard;
        std::function<void()> send;
        Host_Pty* port;
        const char* text;
    } const paths[] = {
        {&com2_use_flag, [] { UART_to_PIC(0x42); }, &s2, "pic:"},
        {&com3_use_flag, [] { Write_COM3(0x42); }, &s1, "kx20_uart:"},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.text);
        testing::internal::CaptureStdout();
        pthread_mutex_lock(p.guard);
        // The send needs its own thread, since it blocks on the mutex this thread holds.
        std::thread sender(p.send);
        // While the guard is held nothing goes out.
        EXPECT_FALSE(boxtest::WaitFor([&] { return !mcutest::Drain(p.port->master).empty(); }, 50));
        // Must come before the join; the sender cannot finish while the guard is held.
        pthread_mutex_unlock(p.guard);
        sender.join();
        fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, out.find(p.text)) << out;
        EXPECT_NE(std::string::npos, out.find(p.guard == &com2_use_flag ? " wait com2" : " wait com3")) << out;
        EXPECT_EQ(std::vector<uint8_t>{0x42}, mcutest::ReadBytes(p.port->master, 1));
    }
}

// The pauses are checked as lower bounds only, so a slow host cannot fail them. The stereo
// command, for example, must send 9C then 9A and take at least 312 ms.
TEST_F(Serial, CommandBytesAndPauses) {
    struct {
        const char* name;
        std::function<void()> call;
        std::vector<uint8_t> bytes;
        uint32_t min_ms;  // box milliseconds the call takes at least
    } const cases[] = {
        {"switch to I2C", Norvo_Uart_Switch_to_I2C, {0x9F}, 2},
        {"PT2259 left", Uart_Set_PT2259_Audio_Channel_LL_dummy, {0x9C}, 5},
        {"PT2259 right", Uart_Set_PT2259_Audio_Channel_RR_dummy, {0x9D}, 5},
        {"PT2259 stereo", Uart_Set_PT2259_Audio_Channel_Stereo_dummy, {0x9C, 0x9A}, 312},
        {"PT2259 left plus right", Uart_Set_PT2259_Audio_Channel_L_plusR_dummy, {0x9E}, 5},
        {"PT2259 right plus left", Uart_Set_PT2259_Audio_Channel_R_plusL_dummy, {0x9F}, 5},
        {"YSS951 key", [] { Uart_Set_YSS951_Key_dummy(0x07); }, {0xCD, 0x07}, 14},
        {"Write_COM2", [] { Write_COM2(0x96); }, {0x96}, 5},
        {"mute on, serial half", [] { debug_External_System_Mute_On("test", __LINE__); }, {0x92}, 110},
        {"mute off, serial half", [] { debug_External_System_Mute_Off("test", __LINE__); }, {0x93}, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t start = Host_MonotonicMs();
        c.call();
        EXPECT_GE(Host_MonotonicMs() - start, c.min_ms);
        EXPECT_EQ(c.bytes, mcutest::ReadBytes(s2.master, c.bytes.size()));
        // Catches extra bytes, and leaves the line empty for the next case.
        EXPECT_TRUE(mcutest::Drain(s2.master).empty());
    }
    EXPECT_EQ(1, I2C_ConnectFlag);
}

// The query goes out, the answer comes back through the reader thread, and
// the type is printed.
TEST_F(Serial, MachineTypeQuery) {
    pthread_t reader;
    ASSERT_TRUE(start_reader(&reader));
    // Plays the controller, and is started before the query so that it is already listening. It
    // answers 8F 05 only to exactly A1 01, so a wrong query leaves the type unanswered.
    std::thread pic([&] {
        if (mcutest::ReadBytes(s2.master, 2) == std::vector<uint8_t>{0xA1, 0x01})
            mcutest::WriteBytes(s2.master, {0x8F, 0x05});
    });
    Host_SetClockSpeed(0.01);  // the 20 ms answer window, stretched to 2 s for a loaded host
    testing::internal::CaptureStdout();
    Norvo_Uart_Get_Machine_Type();
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    Host_SetClockSpeed(1);
    pic.join();
    EXPECT_EQ(5, MachineType);
    EXPECT_NE(std::string::npos, out.find("Norvo_Uart_Get_Machine_Type(")) << out;
    EXPECT_NE(std::string::npos, out.find("): MachineType = 0x05 \n")) << out;
}

// A line whose far end has hung up fails every read at once: the reader
// sleeps between tries instead of spinning on the line.
TEST_F(Serial, ReaderSleepsAfterAFailedRead) {
    pthread_t reader;
    ASSERT_TRUE(start_reader(&reader));
    clockid_t cpu;
    // This clock counts only the time the reader thread spends running; sleeping adds nothing to
    // it.
    ASSERT_EQ(0, pthread_getcpuclockid(reader, &cpu));
    auto cpu_ms = [&] {
        struct timespec t;
        clock_gettime(cpu, &t);
        return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
    };
    Host_Pty_Close(&s2);  // the far end goes away
    // Gives the reader time to run into the hang-up before the first measurement.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double before = cpu_ms();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // A spinning thread would use close to the whole 500 ms; the limit of 100 ms is a fifth of
    // that.
    EXPECT_LT(cpu_ms() - before, 100.0) << "the reader spins on the failing line";
}

}  // namespace
