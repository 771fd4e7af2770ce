// Signals and the clean-up that releases the box's devices in order and exits.
#include <signal.h>
#include <stdio.h>
#include <sys/shm.h>
#include <unistd.h>

#include <errno.h>
#include <time.h>

#include <atomic>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "effects3d/effects3d.h"
#include "kx20_vga/kx20_vga.h"
#include "nexus_ir_input.h"
#include "nexus_memory.h"
#include "nexus_platform.h"
#include "player/player.h"
#include "tv/tv.h"
#include "vga/vga.h"

struct sigaction g_SignalAbort, g_SignalTermination, g_SignalInterrupt, g_SignalSegmentationFault,
    g_SignalIllegalInstruction;

namespace {

std::atomic<int> g_cleanup_entered{0};

// A fault signal reaches the clean-up thread as this real-time signal, its
// value the signal number: sigqueue is safe in a signal handler, and clean-up
// then runs outside signal context.
int forward_signal() { return SIGRTMIN + 2; }

// Signal context: the signal reaches the clean-up thread, or the process ends.
void hand_to_cleanup(int signal) {
    union sigval value;
    value.sival_int = signal;
    if (sigqueue(getpid(), forward_signal(), value) != 0) _exit(128 + signal);
}

// Box time clean-up may take before a faulting thread ends the process itself.
constexpr int kFaultWaitMs = 20000;
// Real time the other threads get to reach a safe point.
constexpr uint32_t kStopWaitMs = 10000;

// Runs the clean-up for a signal taken by the signal thread.
[[noreturn]] void clean_up_after(int signal) {
    KX20_LOG(4, "signal %d", signal);
    const struct {
        int sig;
        struct sigaction* saved;
    } restore[] = {
        {SIGABRT, &g_SignalAbort},
        {SIGTERM, &g_SignalTermination},
        {SIGINT, &g_SignalInterrupt},
        {SIGSEGV, &g_SignalSegmentationFault},
        {SIGILL, &g_SignalIllegalInstruction},
    };
    for (const auto& r : restore) {
        if (sigaction(r.sig, r.saved, nullptr) != 0) KX20_LOG(2, "restore of signal %d failed", r.sig);
    }
    Cleanup();
}

// SIGINT and SIGTERM, and the fault signals forwarded by sig_handler, are taken
// here, outside signal context, so that clean-up never starts inside a function
// the interrupted thread was running.
void* signal_wait_thread(void*) {
    // A fault signal sent to the process must reach a thread that can wait in
    // the handler while this one cleans up.
    sigset_t faults;
    sigemptyset(&faults);
    sigaddset(&faults, SIGSEGV);
    sigaddset(&faults, SIGILL);
    sigaddset(&faults, SIGABRT);
    pthread_sigmask(SIG_BLOCK, &faults, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, forward_signal());
    for (;;) {
        siginfo_t info{};
        int sig = sigwaitinfo(&set, &info);
        if (sig < 0) continue;
        if (sig == forward_signal()) sig = info.si_value.sival_int;
        clean_up_after(sig);
    }
    return nullptr;
}

// Signal context. A fault signal sent by another process (kill, tgkill) may
// land while this thread is inside a device call holding its lock: waiting
// here would hold that lock through clean-up for ever. Such a signal is only
// handed to the clean-up thread, which stops this thread at its next safe
// point. A fault of the thread itself (a bad access, abort) cannot go on.
void take_signal(int signal, siginfo_t* info, void*) {
    const bool sent_from_outside = info && info->si_code <= 0 && info->si_pid != getpid();
    if (!sent_from_outside) {
        sig_handler(signal);  // does not return
        return;
    }
    int saved_errno = errno;
    hand_to_cleanup(signal);
    errno = saved_errno;
}

void free_platform(uint8_t*& p) {
    if (p) {
        NEXUS_Memory_Free(p);
        p = nullptr;
    }
}

}  // namespace

void Signal_Initial() {
    // With the sender's details: a signal sent by another process is handed
    // on and the thread goes on to its next safe point (see take_signal).
    struct sigaction action{};
    action.sa_sigaction = take_signal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);

    struct {
        int sig;
        struct sigaction* saved;
        const char* failure;
    } const steps[] = {
        {SIGABRT, &g_SignalAbort, "Can't catch SIGABRT"},
        {SIGTERM, &g_SignalTermination, "Can't catch SIGTERM"},
        {SIGINT, &g_SignalInterrupt, "Can't catch SIGINT"},
        {SIGSEGV, &g_SignalSegmentationFault, "Can't catch SIGSEGV"},
        {SIGILL, &g_SignalIllegalInstruction, "Can't catch SIGILL"},
    };
    for (const auto& s : steps) {
        sigaddset(&action.sa_mask, s.sig);  // the mask grows step by step
        if (sigaction(s.sig, &action, s.saved) != 0) KX20_LOG(2, "%s", s.failure);
    }
    signal(SIGPIPE, SIG_IGN);

    // Blocked here, before the first thread starts, so every thread inherits it.
    sigset_t async;
    sigemptyset(&async);
    sigaddset(&async, SIGINT);
    sigaddset(&async, SIGTERM);
    sigaddset(&async, forward_signal());
    pthread_sigmask(SIG_BLOCK, &async, nullptr);
    pthread_t thread;
    Host_CreateThread(&thread, signal_wait_thread, nullptr, false, HostThreadKind::Service);
}

// Signal context: only async-signal-safe calls. The signal goes to the clean-up
// thread; this thread counts as stopped and waits for clean-up to end the
// process, or ends it itself after a bounded wait.
void sig_handler(int signal) {
    int saved_errno = errno;
    Host_MarkThisThreadStopped();
    hand_to_cleanup(signal);
    for (int waited = 0; waited < kFaultWaitMs; waited += 10) {
        struct timespec ts{0, 10000000L};
        nanosleep(&ts, nullptr);
    }
    errno = saved_errno;
    _exit(128 + signal);
}

void Cleanup() {
    // Clean-up already runs on another thread and will end the process.
    if (g_cleanup_entered.exchange(1) != 0) Host_StopThisThread();

    // Every other thread of the box stops where it touches nothing shared
    // before anything is closed or freed.
    const bool stopped = Host_StopThreads(kStopWaitMs);
    if (!stopped) fprintf(stderr, "Cleanup: a thread did not stop in time\n");

    Quit_3D_API();

    if (g_nextsong_addr && g_message_addr) {
        g_Marquee_exit = 1;
        if (g_Marquee_Flag != 0) {
            g_Marquee_Flag = 2;
            // A stopped marquee thread draws no more and cannot answer.
            for (int i = 0; !stopped && g_Marquee_Flag != 0 && i < 50; ++i) Host_SleepMs(100);
        }
    }

    if (KX20_ADDR) {
        Box_shmdt(KX20_ADDR);
        KX20_ADDR = nullptr;
    }

    Close_FNT();

    free_platform(g_GBKToBIG5Index);
    free_platform(g_BIG5ToGBKIndex);
    {
        uint8_t* songs = reinterpret_cast<uint8_t*>(g_SongData);
        free_platform(songs);
        g_SongData = nullptr;
    }
    free_platform(g_SongData_For_Top_Or_Other);
    {
        uint8_t* singers = reinterpret_cast<uint8_t*>(g_SingerData);
        free_platform(singers);
        g_SingerData = nullptr;
    }
    free_platform(Preview_original_OSD);
    free_platform(g_StrokeData);
    if (g_ROMAN_FILE) {
        fclose(g_ROMAN_FILE);
        g_ROMAN_FILE = nullptr;
    }

    CDROM_Stop();
    Box_System("umount -l /mnt/cdrom");
    Box_sync();

    Close_Graphics2D();
    Close_Player_Objects();
    QV_I2c_CleanUp();
    Close_Video_Windows();
    Close_Video_Decoder();
    Close_Audio();
    Close_Displays();
    Close_Stc_Channel();

    Destroy_Surface_TV();
    printf("Heap free = %d\n", Get_MemoryStatus());
    Destroy_Surface_VGA();

    KX20_Create_Mouse_Surface(1);
    KX20_Create_Tmp_Vga_Surface(1);
    KX20_Create_Vga_Rotation_Surface(1);
    KX20_Create_Vga_Common_Ico_Surface(1);
    KX20_Create_Second(1);
    KX20_Create_First(1);
    KX20_Create_Song_List_Surface(1);
    KX20_Create_Singer_List_Surface(1);
    KX20_Create_Show_Strings_Surface(1);
    KX20_Create_Show_Page_Surface(1);
    KX20_Create_Vga_Handwrite_Surface(1);

    printf("Heap  free = %d\n", Get_MemoryStatus());

    if (irHandle) {
        NEXUS_IrInput_Close(irHandle);
        irHandle = nullptr;
    }
    NEXUS_Platform_Uninit();

    Host_Exit(0);
}
