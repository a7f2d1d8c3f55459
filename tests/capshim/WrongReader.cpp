// A library in the reader's place that lacks its entry point (it has a near miss).
#include <windows.h>

#include <cstdint>

extern "C" __declspec(dllexport) int32_t WINAPI ZKV_InitializeW(void*)
{
    return 1;
}
