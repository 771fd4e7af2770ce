// Serial ports: /dev/ttyS2 to the front-panel microcontroller (one-byte
// commands out, packets in) and /dev/ttyS1 to the sound box (bytes out only).
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "core/pic.h"

// Carries bytes between the two serial ports and the rest of the program. A reader thread takes
// one byte at a time and gives it to proc_key2 before the switch to I2C mode and to proc_key1
// after it. The parsers store what they decode into the shared input record or the touch ring,
// from where the input snapshot publishes it. Sending goes the other way through Serial_Sequence,
// which holds the port's mutex for its whole life. The reader must be running before a command
// whose answer is awaited, which is why KX20_Uart_Init starts it first.
KeyParser g_key2_parser;
KeyParser g_key1_parser;
std::atomic<uint8_t> MachineType;
pthread_mutex_t com2_use_flag = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t com3_use_flag = PTHREAD_MUTEX_INITIALIZER;

namespace {

// Set before the thread is created, not by the thread itself, so a check made right after start-up
// does not see false while the thread is still opening its port.
std::atomic<bool> g_ttyS2_reader_running{false};

// Raw 8N1 at the speed: one byte per read, no time-out, no translation of
// CR/LF or flow-control bytes in either direction.
int set_raw(int fd, speed_t speed) {
    struct termios tio;
    // Starts from the port's present settings, so the fields not touched below keep their values.
    if (tcgetattr(fd, &tio) != 0) return -1;
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // CLOCAL makes the port ignore the modem control lines, so later opens do not wait for a
    // carrier; without CREAD nothing would be received.
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    return tcsetattr(fd, TCSANOW, &tio);
}

// Opens the port for reading and sets it up as the reader threads need it;
// -1 when the port is missing or its settings cannot be read back.
int open_reader(const char* device) {
    // Opened without O_NONBLOCK, so with VMIN 1 a read sleeps until a byte arrives instead of
    // polling.
    int fd = Box_open(device, O_RDONLY | O_NOCTTY);
    if (fd < 0) return -1;
    struct termios tio;
    memset(&tio, 0, sizeof tio);
    tcgetattr(fd, &tio);
    cfsetispeed(&tio, B19200);
    cfsetospeed(&tio, B19200);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // Throws away bytes queued before the speed was set; they could otherwise be parsed as the
    // start of a packet.
    tcflush(fd, TCIOFLUSH);
    tcsetattr(fd, TCSANOW, &tio);
    if (tcgetattr(fd, &tio) != 0) {
        printf("err\n");
        Box_close(fd);
        return -1;
    }
    // Raw mode also turns off line editing, which would hold bytes back until a newline came.
    cfmakeraw(&tio);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

void store_touch(int x, int y, int flag) {
    // The cast through uint16_t keeps the 16 bits as they are: bytes FF FF give 65535, which
    // becomes -1. The flag lands in one of three slots, so 0x82 is passed on as 0, 0x82, 0; an
    // unknown flag still pushes a sample, with all three zero.
    Input_PushTouch(int16_t(uint16_t(x)), int16_t(uint16_t(y)), flag == 0x81 ? 0x81 : 0, flag == 0x82 ? 0x82 : 0,
                    flag == 0x84 ? 0x84 : 0);
}

void reset(KeyParser& p) { memset(&p, 0, sizeof p); }

// Payload lengths of the packets before the switch; 0: not a type byte.
int key2_payload(uint8_t type) {
    // These lengths also bound the array index in proc_key2: 13 fits sn_block, 7 fits clock and 4
    // fits study_data. A length raised here without its array would write into the next field.
    switch (type) {
        case 0x8A: return 1;
        case 0x8B: return 1;
        case 0x8D: return 13;
        case 0x8E: return 4;
        case 0x8F: return 1;
        case 0xC3: return 7;
        default: return 0;
    }
}

// While no packet is open, bytes outside this list are skipped; that is how the parser finds the
// next packet after noise. A type added here also needs a case in proc_key1.
bool key1_type(uint8_t type) {
    switch (type) {
        case 0x55: case 0xAA: case 0x93: case 0x90: case 0x91: case 0x92:
        case 0x94: case 0x97: case 0x9B: case 0xD0: case 0xDA:
            return true;
        default:
            return false;
    }
}

// One byte into the input record, under its lock.
void store(uint8_t* field, uint8_t value) {
    Input_Lock();
    *field = value;
    Input_Unlock();
}

}  // namespace

bool Uart_ttyS2_Reader_Running() { return g_ttyS2_reader_running.load(); }

void Reset_Key_Parsers() {
    // Takes no lock, although a running reader thread changes the same state, so call it only
    // while no reader is parsing.
    reset(g_key1_parser);
    reset(g_key2_parser);
}

int KX20_SetBoud(int mode) {
    const char* device;
    int flags;
    speed_t speed = B19200;
    switch (mode) {
        case 1:
            device = "/dev/ttyS1";
            flags = O_WRONLY;
            KX20_LOG(1, "Set baudRate = 19200");
            break;
        case 2:
            device = "/dev/ttyS2";
            flags = O_RDONLY;
            break;
        case 3:
            device = "/dev/ttyS2";
            flags = O_RDONLY;
            // Compared with the character '2', not the number 2, so the basic settings must be
            // read before mode 3 is used.
            if (g_basic_setting.peripheral_device == '2') {
                speed = B9600;
                KX20_LOG(1, "Set baudRate = 9600");
            } else {
                KX20_LOG(1, "Set baudRate = 19200");
            }
            break;
        default:
            // An unknown mode touches no port and still reports success.
            return 0;
    }
    // Non-blocking only for the open: a real port would wait for its carrier.
    int fd = Box_open(device, flags | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    int rc = set_raw(fd, speed);
    // The settings belong to the port and not to this descriptor, so they outlast the close and
    // also apply to the reader's descriptor that is already open.
    Box_close(fd);
    return rc == 0 ? 0 : -1;
}

void* get_ttyS2(void*) {
    int fd = open_reader("/dev/ttyS2");
    if (fd < 0) {
        g_ttyS2_reader_running = false;
        return nullptr;
    }
    for (;;) {
        uint8_t byte;
        ssize_t n = Box_read(fd, &byte, 1);
        if (n == 1) {
            // The flag is tested for each byte, so the switch takes effect without restarting the
            // thread. Each parser has its own state, so a packet cut off by the switch cannot mix
            // with the new format.
            if (I2C_ConnectFlag == 0) proc_key2(byte);
            else proc_key1(byte);
        } else {
            // A line whose far end has hung up answers at once and never again
            // with data: nothing can be waited for on it, and it must not spin.
            // Its reading ends here: a new reader is started for the next line,
            // and two must never parse at once.
            if (n < 0 && errno == EIO) {
                Box_close(fd);
                // Cleared after the close, so whoever sees false finds the old descriptor already
                // gone.
                g_ttyS2_reader_running = false;
                for (;;) Host_SleepMs(1000);
            }
            Host_SleepMs(10);
        }
    }
    return nullptr;
}

// Feeds the same g_key1_parser that get_ttyS2 uses after the switch; the parser has no lock, so
// the two must not parse at the same time.
void* get_ttyS1(void*) {
    int fd = open_reader("/dev/ttyS1");
    if (fd < 0) return nullptr;
    for (;;) {
        uint8_t byte;
        if (Box_read(fd, &byte, 1) == 1) proc_key1(byte);
        else Host_SleepMs(10);
    }
    return nullptr;
}

void proc_key2(uint8_t b) {
    KeyParser& p = g_key2_parser;
    if (p.DataCount == 0) {
        if (key2_payload(b)) {
            p.CodeType = b;
            p.DataCount = 1;
        }
        return;
    }
    // Inside a packet a byte is not tested as a type, so a payload may hold values such as 0x8A.
    int i = p.DataCount - 1;  // position in the payload
    switch (p.CodeType) {
        case 0x8A: store(&g_Kernel_To_User.ir_key, b); break;
        case 0x8B: store(&g_Kernel_To_User.key_board, b); break;
        case 0x8D: store(&g_Kernel_To_User.sn_block[i], b); break;
        case 0x8E: store(&g_Kernel_To_User.study_data[i], b); break;
        case 0x8F:
            store(&g_Kernel_To_User.machine_type, b);
            // Kept apart from the record as well, because the snapshot clears the record.
            MachineType = b;
            break;
        case 0xC3:
            store(&g_Kernel_To_User.clock[i], b);
            printf("rtc[%d]=%02x\n", i, b);
            break;
        default: break;
    }
    // DataCount includes the type byte: the fourth payload byte of 0x8E raises it from 4 to 5, and
    // 5 > 4 closes the packet.
    if (++p.DataCount > key2_payload(p.CodeType)) reset(p);
}

void proc_key1(uint8_t b) {
    KeyParser& p = g_key1_parser;
    if (p.DataCount == 0) {
        if (key1_type(b)) {
            reset(p);
            p.CodeType = b;
            p.DataCount = 1;
        }
        return;
    }
    const int pos = p.DataCount;  // position of b in the packet; the type byte is 0
    bool done = false;
    switch (p.CodeType) {
        case 0x55:  // 0x55 0x54 flag XL XH YL YH x x x
            // Coordinates come low byte first: 0x34 then 0x12 gives 0x34 | 0x12 << 8 = 0x1234.
            // Positions 7 and 8 match no branch and are only counted.
            if (pos == 1 && b != 0x54) done = true;
            else if (pos == 2) p.Data[0] = b;
            else if (pos == 3) p.Data[1] = b;
            else if (pos == 4) p.Data[1] |= b << 8;
            else if (pos == 5) p.Data[2] = b;
            else if (pos == 6) p.Data[2] |= b << 8;
            else if (pos == 9) {
                // The sample is pushed only at the tenth byte, so a packet cut short never reaches
                // the ring.
                store_touch(p.Data[1], p.Data[2], p.Data[0]);
                done = true;
            }
            break;
        case 0xAA:  // 0xAA 0x55 XL XH YL YH flag x
            if (pos == 1 && b != 0x55) done = true;
            else if (pos == 2) p.Data[1] = b;
            else if (pos == 3) p.Data[1] |= b << 8;
            else if (pos == 4) p.Data[2] = b;
            else if (pos == 5) p.Data[2] |= b << 8;
            else if (pos == 6) store_touch(p.Data[1], p.Data[2], b);
            else if (pos == 7) done = true;  // the last byte is swallowed whatever it is
            break;
        case 0x93:  // 0x93 XL XH YL YH flag
            if (pos == 1) p.Data[1] = b;
            else if (pos == 2) p.Data[1] |= b << 8;
            else if (pos == 3) p.Data[2] = b;
            else if (pos == 4) p.Data[2] |= b << 8;
            else if (pos == 5) {
                store_touch(p.Data[1], p.Data[2], b);
                done = true;
            }
            break;
        case 0x90:
            store(&g_Kernel_To_User.sound_box[pos - 1], b);
            done = pos == 2;
            break;
        case 0x92:
            // pos starts at 1 after the type byte, so positions 1 to 3 fill box_mouse[0] to [2],
            // and done closes the packet before the index can pass the end.
            store(&g_Kernel_To_User.box_mouse[pos - 1], b);
            done = pos == 3;
            break;
        case 0xDA:
            // study_data[3], the byte that marks a code as present, is stored last, when the other
            // three are already in place.
            store(&g_Kernel_To_User.study_data[pos - 1], b);
            done = pos == 4;
            break;
        case 0x91: store(&g_Kernel_To_User.key_board, b); done = true; break;
        case 0x94: store(&g_Kernel_To_User.fire, b); done = true; break;
        case 0x97: store(&g_Kernel_To_User.serial_key, b); done = true; break;
        case 0x9B: store(&g_Kernel_To_User.service_reset, b); done = true; break;
        case 0xD0: store(&g_Kernel_To_User.wall_board, b); done = true; break;
        default: done = true; break;
    }
    if (done) reset(p);
    else p.DataCount++;
}

Serial_Sequence::Serial_Sequence(Serial_Port port) {
    guard_ = port == Serial_Port::PIC ? &com2_use_flag : &com3_use_flag;
    log_ = port == Serial_Port::Amplifier;
    const char* who = log_ ? "kx20_uart" : "pic";
    while (pthread_mutex_trylock(guard_) != 0) {
        Host_SleepMs(1);
        printf("%s:%d %s\n", who, __LINE__, log_ ? "wait com3" : "wait com2");
    }
    Host_LockTaken();  // clean-up writes to the ports too: no thread stops holding a guard
    // A failed open is not reported; fd_ stays negative and Write then sends nothing.
    fd_ = Box_open(log_ ? "/dev/ttyS1" : "/dev/ttyS2", O_WRONLY | O_NOCTTY);
}

Serial_Sequence::~Serial_Sequence() {
    // Closed before the unlock, so the next holder never opens the port while this descriptor is
    // still in use.
    if (fd_ >= 0) Box_close(fd_);
    pthread_mutex_unlock(guard_);
    Host_LockReleased();
}

void Serial_Sequence::Write(uint8_t byte, uint32_t pause_us) {
    if (fd_ >= 0) {
        if (log_) KX20_LOG(1, "0x%02x\n", byte);
        ssize_t w = Box_write(fd_, &byte, 1);
        (void)w;
    }
    // The pause is kept even when the port did not open, so callers run with the same timing.
    if (pause_us) Host_SleepUs(pause_us);
}

void UART_to_PIC(uint8_t byte) {
    // The temporary lives until the semicolon: guard, open, write, close and release all happen in
    // this one statement.
    Serial_Sequence(Serial_Port::PIC).Write(byte, 0);
}

void Write_COM2(uint8_t byte) {
    UART_to_PIC(byte);
    // The guard is already free during this pause, so another thread may send in it.
    Host_SleepMs(5);
}

void Write_COM3(uint8_t byte) {
    Serial_Sequence(Serial_Port::Amplifier).Write(byte, 0);
}

bool Amplifier_Probe(Serial_Sequence& seq) {
    seq.Write(0x90, 0);
    for (int i = 0; i < 4; ++i) {
        Host_SleepUs(100);
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
        // Either byte is enough: the two are stored one at a time, and a snapshot can fall between
        // them.
        if (Box_SN[0] != 0 || Box_SN[1] != 0) return true;
    }
    return false;
}

void Amplifier_Write_Code(Serial_Sequence& seq, int code) {
    // An index outside 0 to 15 sends nothing at all, not even the leading 0xD6.
    if (code < 0 || code >= 16) return;
    seq.Write(0xD6, 100);
    for (int i = 0; i < 4; ++i) seq.Write(BoxK5R_KeyValue[code][i], i < 3 ? 100 : 1);
}

void Amplifier_Light_Mode(uint8_t mode) {
    Serial_Sequence seq(Serial_Port::Amplifier);
    seq.Write(0xD8, 100);
    seq.Write(mode, 100);
}

int KX20_Uart_Init() {
    pthread_t thread;
    g_ttyS2_reader_running = true;
    int rc = Host_CreateThread(&thread, get_ttyS2, nullptr, true);
    // A failure here is printed but does not stop start-up.
    if (rc != 0) {
        g_ttyS2_reader_running = false;
        printf("Can't create thread\n");
        fprintf(stderr, "[%s,%d]", "kx20_uart", __LINE__);
        // The error comes back as the return value, while perror reads errno.
        errno = rc;
        perror("");
    }

    Norvo_Get_Machine_SN();

    Host_SleepMs(1000);

    Flash_MAC_set();
    uint8_t test_buf[24];
    memset(test_buf, 0, sizeof test_buf);
    Flash_MAC_get(test_buf);
    for (int i = 0; i < 24; ++i) printf("test_buf[%d] = 0x%02x \n", i, test_buf[i]);

    Get_BCM_Driver_VER();
    return 0;
}

void Norvo_Uart_Get_Machine_Type() {
    UART_to_PIC(0xA1);
    Host_SleepMs(2);
    UART_to_PIC(0x01);
    // Leaves the reader time to take packet 0x8F, which sets MachineType. Only proc_key2 knows
    // that type, so this must run before the switch to I2C mode.
    Host_SleepMs(20);
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    printf("%s(%d): MachineType = 0x%02X \n", __func__, __LINE__, unsigned(MachineType));
}

void Norvo_Uart_Switch_to_I2C() {
    UART_to_PIC(0x9F);
    Host_SleepMs(2);
    // Raised after the command and its pause, so bytes arriving until then still go to proc_key2.
    I2C_ConnectFlag = 1;
}

void Uart_Set_PT2259_Audio_Channel_LL_dummy() { Write_COM2(0x9C); }

void Uart_Set_PT2259_Audio_Channel_RR_dummy() { Write_COM2(0x9D); }

// Blocks the caller for at least 312 ms: 5 + 300 + 5 + 2, counting the pause inside each
// Write_COM2.
void Uart_Set_PT2259_Audio_Channel_Stereo_dummy() {
    Write_COM2(0x9C);
    Host_SleepMs(300);
    Write_COM2(0x9A);
    Host_SleepMs(2);
}

void Uart_Set_PT2259_Audio_Channel_L_plusR_dummy() { Write_COM2(0x9E); }

void Uart_Set_PT2259_Audio_Channel_R_plusL_dummy() { Write_COM2(0x9F); }

void Uart_Set_YSS951_Key_dummy(uint8_t value) {
    // Command and value are two separate sequences, so the port's guard is free between them.
    Write_COM2(0xCD);
    Host_SleepMs(2);
    Write_COM2(value);
    Host_SleepMs(2);
}
