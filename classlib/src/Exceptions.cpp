/*
 * Builds the texts and causes for the library's exceptions. An OS error code is mapped to a Cause,
 * the Cause picks a sentence naming the file, and ReportError shows that sentence in the
 * application's message box.
 */
#include "classlib/Exceptions.h"

#include "classlib/MessageBox.h"

// Returns the button the user pressed, as AfxMessageBox gives it.
int CException::ReportError(UINT type) const
{
    return AfxMessageBox(GetErrorMessage(), type);
}

std::wstring CMemoryException::GetErrorMessage() const
{
    return L"Out of memory.";
}

void CMemoryException::Throw()
{
    throw CMemoryException();
}

std::wstring CFileException::GetErrorMessage() const
{
    // An empty file name reads as "an unnamed file", so no message has a gap where the name goes.
    const std::wstring& f = m_strFileName.empty() ? std::wstring(L"an unnamed file") : m_strFileName;
    switch (m_cause) {
    case none: return L"No error occurred with " + f + L".";
    case fileNotFound: return f + L" was not found.";
    case badPath: return L"All or part of the path " + f + L" is invalid.";
    case tooManyOpenFiles: return L"Too many files are open to open " + f + L".";
    case accessDenied: return L"Access to " + f + L" was denied.";
    case invalidFile: return L"An invalid file handle was used with " + f + L".";
    case removeCurrentDir: return L"The current folder cannot be removed.";
    case directoryFull: return L"There is no room in the folder for " + f + L".";
    case badSeek: return L"The file position of " + f + L" could not be set.";
    case hardIO: return L"A hardware error occurred while accessing " + f + L".";
    case sharingViolation: return f + L" is in use by another program.";
    case lockViolation: return L"A locked region of " + f + L" was accessed.";
    case diskFull: return L"The disk is full while writing " + f + L".";
    case endOfFile: return L"The end of " + f + L" was reached unexpectedly.";
    case fileExists: return f + L" already exists.";
    // genericException and any value outside the enum share the catch-all text.
    case genericException:
    default: return L"An unknown error occurred while accessing " + f + L".";
    }
}

// Several codes collapse into one cause. For example, ERROR_WRITE_PROTECT becomes accessDenied, a
// code not listed becomes genericException, and NO_ERROR gives none.
CFileException::Cause CFileException::OsErrorToCause(LONG osError)
{
    switch (osError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_FILENAME_EXCED_RANGE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE: return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return fileExists;
    default: return genericException;
    }
}

// Takes the cause as given and stores osError beside it; ThrowOsError below derives the cause from
// the code instead.
void CFileException::Throw(Cause cause, const std::wstring& fileName, LONG osError)
{
    throw CFileException(cause, osError, fileName);
}

void CFileException::ThrowOsError(LONG osError, const std::wstring& fileName)
{
    // For example, ERROR_SHARING_VIOLATION with "a.dat" throws sharingViolation, whose text is
    // "a.dat is in use by another program."
    throw CFileException(OsErrorToCause(osError), osError, fileName);
}
