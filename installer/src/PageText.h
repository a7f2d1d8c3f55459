// One text a wizard page takes from the string table: the string, the control, and the height of
// the title font (0: the dialog's own font).
#pragma once

#include <windows.h>

#include <cstdint>

struct PageText {
    UINT stringId;
    int controlId;
    int32_t height;
};
