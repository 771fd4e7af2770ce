// Serial ports of the box: /dev/ttyS2 to the front-panel microcontroller,
// /dev/ttyS1 to the sound box. The port set-up, the reader thread with its two
// packet parsers, the send paths and the serial start-up are declared in
// core_services.h; this header holds the rest.
#pragma once

#include <pthread.h>
#include <stdint.h>

#include <atomic>

// State of one packet parser; all zero between packets.
struct KeyParser {
    uint8_t CodeType;   // type byte of the open packet
    int DataCount;      // bytes of the packet taken so far, the type byte included
    int Data[5];        // partial values
};
extern KeyParser g_key2_parser;  // before the switch to I2C mode
extern KeyParser g_key1_parser;  // after it

// Longest packet of each parser, the type byte included.
#define PROC_KEY2_MAX_PACKET 14
#define PROC_KEY1_MAX_PACKET 10

void proc_key2(uint8_t byte);
void proc_key1(uint8_t byte);
// Both parsers back to "no packet open".
void Reset_Key_Parsers();

void* get_ttyS2(void* argument);
void* get_ttyS1(void* argument);

void UART_to_PIC(uint8_t byte);
void Write_COM2(uint8_t byte);
void Write_COM3(uint8_t byte);

// Bytes to one port as a single sequence: the port's guard is held (taken in a
// try-lock loop with 1 ms sleeps) and the port open from construction to the
// end of the scope, so no other thread's byte lands between. UART_to_PIC and
// Write_COM3 are one-byte sequences; a thread must not call them while it
// holds a sequence of the same port.
enum class Serial_Port { PIC, Amplifier };  // /dev/ttyS2, /dev/ttyS1
class Serial_Sequence {
  public:
    explicit Serial_Sequence(Serial_Port port);
    ~Serial_Sequence();
    Serial_Sequence(const Serial_Sequence&) = delete;
    Serial_Sequence& operator=(const Serial_Sequence&) = delete;
    // One byte, then a pause of pause_us box microseconds with the guard still held.
    void Write(uint8_t byte, uint32_t pause_us);

  private:
    pthread_mutex_t* guard_;
    int fd_;
    bool log_;
};

// The sound box's commands, each inside the caller's sequence of the amplifier
// port. The probe (0x90) and up to four 100 us waits for its answer in the input
// snapshot's Box_SN: true when the box answered. A learned amplifier-remote
// code of BoxK5R_KeyValue (0xD6 and its four bytes). A light mode (0xD8, mode).
bool Amplifier_Probe(Serial_Sequence& seq);
void Amplifier_Write_Code(Serial_Sequence& seq, int code);
void Amplifier_Light_Mode(uint8_t mode);

extern std::atomic<uint8_t> MachineType;
extern pthread_mutex_t com2_use_flag;
extern pthread_mutex_t com3_use_flag;

// Sound chips behind the microcontroller.
void Uart_Set_PT2259_Audio_Channel_LL_dummy();
void Uart_Set_PT2259_Audio_Channel_RR_dummy();
void Uart_Set_PT2259_Audio_Channel_Stereo_dummy();
void Uart_Set_PT2259_Audio_Channel_L_plusR_dummy();
void Uart_Set_PT2259_Audio_Channel_R_plusL_dummy();
void Uart_Set_YSS951_Key_dummy(uint8_t value);

// True while the /dev/ttyS2 reader thread can still deliver bytes: false when it
// ended (the port cannot be opened) or its line has hung up.
bool Uart_ttyS2_Reader_Running();
