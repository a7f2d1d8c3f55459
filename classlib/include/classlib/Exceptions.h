// Typed exceptions of the class library: file and memory failures, each able to
// show its standard message through the message box service.
#pragma once

#include <windows.h>

#include <string>

class CException {
public:
    virtual ~CException() = default;
    virtual std::wstring GetErrorMessage() const = 0;
    // Shows the standard message in a message box and returns the box's answer.
    int ReportError(UINT type = MB_OK) const;
};

class CMemoryException : public CException {
public:
    std::wstring GetErrorMessage() const override;
    [[noreturn]] static void Throw();
};

class CFileException : public CException {
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
        fileExists,
    };

    CFileException() = default;
    CFileException(Cause cause, LONG osError, std::wstring fileName)
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}

    std::wstring GetErrorMessage() const override;

    static Cause OsErrorToCause(LONG osError);
    [[noreturn]] static void Throw(Cause cause, const std::wstring& fileName, LONG osError = -1);
    [[noreturn]] static void ThrowOsError(LONG osError, const std::wstring& fileName);

    Cause m_cause = none;
    LONG m_lOsError = -1;
    std::wstring m_strFileName;
};
