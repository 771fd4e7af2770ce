// The built-in handwriting model, embedded as read-only data.
asm(".section .rodata\n"
    ".global g_hand_lib_buffer\n"
    ".global g_hand_lib_buffer_end\n"
    ".balign 16\n"
    "g_hand_lib_buffer:\n"
    ".incbin \"" KX20_HWMODEL_FILE "\"\n"
    "g_hand_lib_buffer_end:\n"
    ".byte 0\n"
    ".previous\n");
