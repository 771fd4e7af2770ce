// Status tips of the second display and the TV notices, three strings an entry
// (simplified Chinese, traditional Chinese, English).
#include "vga/vga.h"

const char* const g_VGA_String_Tip1[kVGA_String_Tip1_Count] = {
    /*  0 */ "服务", "服務", "Serv.",
    /*  3 */ "该功能暂时没有开通", "該功能暫時沒有開通", "Note: Not Available",
    /*  6 */ "灯光模式1", "燈光模式1", "Effect",
    /*  9 */ "灯光模式2", "燈光模式2", "Soft",
    /* 12 */ "灯光模式3", "燈光模式3", "Light",
    /* 15 */ "灯光模式4", "燈光模式4", "Common",
    /* 18 */ "自动", "自動", "Auto",
    /* 21 */ "功放音量+", "功放音量+", "AMP+",
    /* 24 */ "功放音量-", "功放音量-", "AMP-",
    /* 27 */ "功放音量关", "功放音量關", "AMP OFF",
    /* 30 */ "MIC+", "MIC+", "MIC+",
    /* 33 */ "MIC-", "MIC-", "MIC-",
    /* 36 */ "升调", "升調", "KEY+",
    /* 39 */ "原调", "原調", "Org.",
    /* 42 */ "降调", "降調", "KEY-",
    /* 45 */ "功放控制:", "功放控制:", "Control:",
    /* 48 */ "请设置外设为K5R", "請設置外設爲K5R", "Set Device K5R",
    /* 51 */ "请正确连接K5R", "請正確連接K5R", "Connect K5R",
};

const char* VGA_Tip1_Text(int entry) { return VGA_Tip_Entry(g_VGA_String_Tip1, kVGA_String_Tip1_Count, entry); }
