/*
 * Helpers the export entry points share: FrameResult and ObjectFrameResult turn the global
 * LastErrorCode into 1 or 0, Package runs CCnvGzn and maps what it throws to code 4 for memory or
 * 6 otherwise so no exception leaves it, and IsThisModel compares with g_Model's code text.
 */
#include "ExportFrames.h"

#include <windows.h>

#include <new>

#include "GznFile.h"
#include "Globals.h"
#include "ModelConfig.h"
#include "classlib/Exceptions.h"

int32_t FrameResult()
{
    return LastErrorCode != 0 ? 0 : 1;
}

int32_t ObjectFrameResult()
{
    if (LastErrorCode == 0 && ObjectFailedFlag == 1)
        LastErrorCode = 14;
    return FrameResult();
}

bool Package(const std::wstring& transferPath, const std::wstring& packagePath)
{
    try {
        CCnvGzn(transferPath, packagePath);
        return true;
    } catch (const CFileException& e) {
        e.ReportError();
        LastErrorCode = 6;
    } catch (const CMemoryException& e) {
        e.ReportError();
        LastErrorCode = 4;
    } catch (const std::bad_alloc&) {
        CMemoryException().ReportError();
        LastErrorCode = 4;
    } catch (...) {
        LastErrorCode = 6;
    }
    return false;
}

bool IsThisModel(const std::wstring& printerId)
{
    return _wcsicmp(printerId.c_str(), g_Model.modelCodeText) == 0;
}

int32_t BodyNotAvailable()
{
    LastErrorCode = 6;
    return 0;
}

