// The shim reads the model's papers when it is loaded and refuses to load when it cannot.
#include <windows.h>

#include "PaperLists.h"
#include "ZkvReader.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH: {
        if (!OpenZkvFile())
            return FALSE;
        const int32_t header = ReadZkvModelHeader();
        const int32_t papers = ReadZkvPapers();
        CloseZkvFile();
        if (header && papers)
            return TRUE;
        // A refused load may not see its detach.
        FreePaperLists();
        return FALSE;
    }
    case DLL_PROCESS_DETACH:
        FreePaperLists();
        break;
    default:
        break;
    }
    return TRUE;
}
