// The microcontroller's data-ready line: GPIO 79 as a level-high interrupt,
// whose callback reads what is ready from the registers into the input record.
#include <string.h>

#include "core/core_services.h"
#include "core/kx20.h"
#include "core/pic.h"
#include "nexus_platform.h"

// Pin function register rows: the first makes pin 79 a GPIO; the second is not used.
const GpioPinFunction g_Norvo_GpioTable[2] = {
    {79, 0x404124, 0xF00000, 20, 0},
    {80, 0x404124, 0xF000000, 24, 0},
};

std::atomic<NEXUS_GpioHandle> GpioHandle_Detect_I2C_Data_Ready;

int Init_GPIO_Detect_I2C_Data_Ready() {
    if (GpioHandle_Detect_I2C_Data_Ready) return 0;

    const GpioPinFunction& f = g_Norvo_GpioTable[0];
    uint32_t value = 0;
    NEXUS_Platform_ReadRegister(f.reg, &value);
    KX20_LOG(1, "Set Pin: <%d> *pPin_configure: <0x%02X>", int(f.pin), unsigned(value));
    value = (value & ~f.mask) | (f.value << f.shift);
    NEXUS_Platform_WriteRegister(f.reg, value);
    KX20_LOG(1, "Set Pin: <%d> value: <0x%04X>", int(f.pin), unsigned(value));
    NEXUS_Platform_ReadRegister(f.reg, &value);
    KX20_LOG(1, "Get Pin: <%d> value: <0x%04X>", int(f.pin), unsigned(value));

    NEXUS_GpioSettings settings;
    NEXUS_Gpio_GetDefaultSettings(NEXUS_GpioType_eStandard, &settings);
    settings.mode = NEXUS_GpioMode_eInput;
    settings.interruptMode = NEXUS_GpioInterrupt(5);  // level high
    settings.interrupt.callback = Callback_Detect_I2C_Data_Ready;
    settings.interrupt.context = &GpioHandle_Detect_I2C_Data_Ready;
    GpioHandle_Detect_I2C_Data_Ready = NEXUS_Gpio_Open(NEXUS_GpioType_eStandard, DATA_READY_GPIO_PIN, &settings);
    if (!GpioHandle_Detect_I2C_Data_Ready) {
        KX20_LOG(2, "Gpio Open fail, gpio pin num:%d", DATA_READY_GPIO_PIN);
        return -1;
    }
    return 0;
}

void Callback_Detect_I2C_Data_Ready(void* context, int) {
    NEXUS_GpioHandle handle = context ? static_cast<std::atomic<NEXUS_GpioHandle>*>(context)->load() : nullptr;
    NEXUS_GpioStatus status;
    if (handle && NEXUS_Gpio_GetStatus(handle, &status) == NEXUS_SUCCESS && status.value == NEXUS_GpioValue_eHigh) {
        uint8_t ready = Norvo_Get_Data_Ready_Status();
        if (ready & 0x01) {
            uint8_t key = Norvo_Get_IR_Data();
            if (key) {
                Input_Lock();
                g_Kernel_To_User.ir_key = key;
                Input_Unlock();
            }
        }
        if (ready & 0x02) {
            uint8_t key = Norvo_Get_Keyboard_Data();
            if (key) {
                Input_Lock();
                g_Kernel_To_User.key_board = key;
                Input_Unlock();
            }
        }
        if (ready & 0x04) {
            uint8_t data[4] = {0};
            if (Norvo_Get_AMP_IR_Data(data, sizeof data) == 0) {
                Input_Lock();
                memcpy(g_Kernel_To_User.study_data, data, sizeof data);
                Input_Unlock();
            }
        }
    }
    NEXUS_Gpio_ClearInterrupt(handle);
}

int Is_I2C_Data_Ready() {
    if (!GpioHandle_Detect_I2C_Data_Ready) return 0;
    NEXUS_GpioStatus status;
    if (NEXUS_Gpio_GetStatus(GpioHandle_Detect_I2C_Data_Ready, &status) != NEXUS_SUCCESS) return 0;
    return status.value == NEXUS_GpioValue_eHigh ? 1 : 0;
}

void Cleanup_GPIO_Detect_I2C_Data_Ready() {
    if (GpioHandle_Detect_I2C_Data_Ready) {
        NEXUS_Gpio_Close(GpioHandle_Detect_I2C_Data_Ready);
        GpioHandle_Detect_I2C_Data_Ready = nullptr;
    }
}
