/*
 * Builds a raw transfer body by reading the whole input into memory, writing the header
 * placeholder, then writing the bytes unchanged. Memory failures are caught here, shown in a
 * message box and recorded as last error 4. Any other exception leaves the constructor.
 */
#include "CnvBin.h"

#include <new>

#include "FileUtil.h"
#include "Globals.h"
#include "Wx3File.h"

CCnvBin::CCnvBin(const std::wstring& rawPath, CWx3File& file)
{
    try {
        CMemAlloc data;
        uint64_t length = CFileUtil::ReadWholeFile(rawPath, data);
        file.WriteHeader();
        // An empty input file gives a body with only the header.
        if (length)
            file.Write(data.Get(), static_cast<UINT>(length));
    } catch (const CMemoryException& e) {
        e.ReportError();
        LastErrorCode = 4;
    } catch (const std::bad_alloc&) {
        CMemoryException().ReportError();
        LastErrorCode = 4;
    }
}
