// (being written)
#include "Vexlor.h"
#include "Globals.h"
extern "C" int32_t WINAPI CnvBmpToWx3W(const wchar_t*, const wchar_t*)
{
    LastErrorCode = 6;
    return 0;
}
