#include "ZkvBuilder.h"

#include "ValueHelpers.h"

#include <algorithm>
#include <vector>

namespace {

// The last `count` characters of a text (all of it when shorter).
std::wstring LastCharacters(const std::wstring& text, size_t count)
{
    return text.size() <= count ? text : text.substr(text.size() - count);
}

// One command-line argument in double quotes, escaped so that the started program's argument
// parser gives back exactly `text` whatever it holds.
std::wstring QuoteArgument(const std::wstring& text)
{
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : text) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Removes an outside program's output before it runs, so that afterwards only a file the run
// made can be found there.
bool RemoveOldOutput(const std::wstring& path)
{
    ClearReadOnly(path);
    DeleteFileW(path.c_str());
    return !FileExists(path);
}

std::wstring TemporaryFolder()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH)
        return {};
    std::wstring folder(buffer, length);
    if (folder.back() != L'\\')
        folder.push_back(L'\\');
    return folder;
}

// Paint messages of the owner and its controls; a bounded number per call, so that a window that
// never validates cannot keep the wait busy.
void DispatchPaintMessages(HWND owner)
{
    MSG msg;
    for (int i = 0; i < 64 && PeekMessageW(&msg, owner, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) {
        if (!IsDialogMessageW(owner, &msg))
            DispatchMessageW(&msg);
    }
}

// A new file name in `folder` that no file has yet; the file is made empty to hold the name.
std::wstring ReserveName(const std::wstring& folder)
{
    wchar_t name[MAX_PATH] = {};
    if (!GetTempFileNameW(folder.c_str(), L"zkv", 0, name))
        return {};
    return name;
}

}  // namespace

bool ReplaceFileSet(const std::wstring& folder, const std::vector<std::wstring>& sources,
                    const std::vector<std::wstring>& targets)
{
    const size_t count = std::min(sources.size(), targets.size());
    std::vector<std::wstring> staged;
    std::vector<std::wstring> backups(count);
    auto discard = [](const std::vector<std::wstring>& paths) {
        for (const std::wstring& path : paths) {
            if (!path.empty())
                DeleteFileW(path.c_str());
        }
    };
    // The targets replaced before `failed` get their old files back; the new files go.
    auto rollBack = [&](size_t failed) {
        for (size_t j = failed; j-- > 0;) {
            DeleteFileW(targets[j].c_str());
            if (!backups[j].empty())
                MoveFileExW(backups[j].c_str(), targets[j].c_str(), 0);
        }
        discard(staged);
        return false;
    };

    // First every new file is copied beside its target: a copy that fails touches no target.
    for (size_t i = 0; i < count; ++i) {
        staged.push_back(ReserveName(folder));
        if (staged.back().empty() || !CopyFileW(sources[i].c_str(), staged.back().c_str(), FALSE)) {
            discard(staged);
            return false;
        }
    }
    // Then each target is moved aside and its new file put in its place, both within the folder.
    // A target that cannot be moved (held open, for example) stops the step.
    for (size_t i = 0; i < count; ++i) {
        if (FileExists(targets[i])) {
            backups[i] = ReserveName(folder);
            if (backups[i].empty() ||
                !MoveFileExW(targets[i].c_str(), backups[i].c_str(), MOVEFILE_REPLACE_EXISTING)) {
                discard({backups[i]});
                backups[i].clear();
                return rollBack(i);
            }
        }
        if (!MoveFileExW(staged[i].c_str(), targets[i].c_str(), 0)) {
            if (!backups[i].empty())
                MoveFileExW(backups[i].c_str(), targets[i].c_str(), 0);
            backups[i].clear();
            return rollBack(i);
        }
    }
    discard(backups);
    return true;
}

bool ClearReadOnly(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (!(attributes & FILE_ATTRIBUTE_READONLY))
        return true;
    return SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)) != FALSE;
}

ZkvBuilder::ZkvBuilder(const ModelRecord& model, const std::vector<PaperRecord>& papers, ZkvVersionInfo& version,
                       const std::wstring& modelSection)
    : m_papers(papers), m_version(version), m_modelSection(modelSection)
{
    CopyModel(model);
    m_strTempFolder = TemporaryFolder();
    const std::wstring& omit = m_model.strModelOmitCode;
    m_strTempSource = m_strTempFolder + omit + L"ad.txt";
    m_strTempCompiled = m_strTempFolder + omit + L"ad.zkv";
    m_strTableName = L"zvt" + LastCharacters(m_model.Section().byModelCode, 2) +
                     LastCharacters(m_model.Section().bySeriesCode, 2) + L"a.bin";
    m_strTempTable = m_strTempFolder + m_strTableName;
    m_strProgramFolder = ToolProgramFolder();
    m_strToolPrefix = m_model.GetToolPrefix().empty() ? ::GetToolPrefix() : m_model.GetToolPrefix();
}

void ZkvBuilder::CopyModel(const ModelRecord& model)
{
    m_model = model;
    m_model.Section().CopyFrom(model.Section());
}

std::wstring ZkvBuilder::TargetSource(const std::wstring& folder, bool exportNames) const
{
    return folder + L"\\" + m_model.strModelOmitCode + (exportNames ? L"ed" : L"ad") + L".txt";
}

std::wstring ZkvBuilder::TargetCompiled(const std::wstring& folder, bool exportNames) const
{
    return folder + L"\\" + m_model.strModelOmitCode + (exportNames ? L"ed" : L"ad") + L".zkv";
}

std::wstring ZkvBuilder::TargetTable(const std::wstring& folder, bool exportNames) const
{
    return folder + L"\\zvt" + LastCharacters(m_model.Section().byModelCode, 2) +
           LastCharacters(m_model.Section().bySeriesCode, 2) + (exportNames ? L"" : L"a") + L".bin";
}

wchar_t ZkvBuilder::SeriesCharacter() const
{
    return static_cast<wchar_t>(ParseHexCode(m_model.Section().bySeriesCode) & 0xFFFF);
}

wchar_t ZkvBuilder::ModelCharacter() const
{
    return static_cast<wchar_t>(ParseHexCode(m_model.Section().byModelCode) & 0xFFFF);
}

std::wstring ZkvBuilder::CompilerCommandLine() const
{
    return QuoteArgument(m_strProgramFolder + L"\\" + m_strToolPrefix + L"pc.exe") + L" /S /L=" +
           QuoteArgument(m_strTempFolder + L"log.txt") + L" " + QuoteArgument(m_strTempSource) + L" " +
           QuoteArgument(m_strTempCompiled);
}

std::wstring ZkvBuilder::ConverterCommandLine() const
{
    // The two codes come from a source file: quoted like the paths, so that no code (a blank, a
    // quote) can add or split arguments; a code 0 becomes an empty argument.
    const wchar_t series = SeriesCharacter();
    const wchar_t model = ModelCharacter();
    return QuoteArgument(m_strProgramFolder + L"\\" + m_strToolPrefix + L"cv.exe") + L" " +
           QuoteArgument(m_strTempCompiled) + L" " + QuoteArgument(m_strTempTable) + L" " +
           QuoteArgument(m_strToolPrefix + L"i3.dll") + L" " +
           QuoteArgument(series ? std::wstring(1, series) : std::wstring()) + L" " +
           QuoteArgument(model ? std::wstring(1, model) : std::wstring());
}

bool ZkvBuilder::RunProcessAndWait(HWND owner, const std::wstring& commandLine, bool noWindow)
{
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const DWORD flags = NORMAL_PRIORITY_CLASS | (noWindow ? CREATE_NO_WINDOW : 0);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup, &process))
        return false;

    if (owner && IsWindow(owner)) {
        for (;;) {
            const DWORD result = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, INFINITE, QS_PAINT);
            if (result == WAIT_OBJECT_0 + 1)
                DispatchPaintMessages(owner);
            else
                break;
        }
    } else {
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    if (owner && IsWindow(owner)) {
        // Clicks and keys given while the program ran are dropped; only repainting goes on.
        MSG msg;
        for (int i = 0; i < 100000 && PeekMessageW(&msg, owner, 0, WM_PAINT - 1, PM_REMOVE); ++i) {
        }
        for (int i = 0; i < 100000 && PeekMessageW(&msg, owner, WM_PAINT + 1, 0xFFFFFFFF, PM_REMOVE); ++i) {
        }
        DispatchPaintMessages(owner);
    }
    return true;
}

bool ZkvBuilder::RunCompiler(HWND owner)
{
    if (!RemoveOldOutput(m_strTempCompiled))
        return false;
    RunProcessAndWait(owner, CompilerCommandLine(), false);
    return FileExists(m_strTempCompiled);
}

bool ZkvBuilder::RunConverter(HWND owner)
{
    if (!RemoveOldOutput(m_strTempTable))
        return false;
    RunProcessAndWait(owner, ConverterCommandLine(), true);
    return FileExists(m_strTempTable);
}

bool ZkvBuilder::CompileAndConvert(HWND owner)
{
    // The converter runs even after a failed compile: it removes a stale table first, so a
    // failed build never leaves an old table looking like a new one.
    const bool compiled = RunCompiler(owner);
    const bool converted = RunConverter(owner);
    return compiled && converted;
}

bool ZkvBuilder::WriteAllPapers(int32_t count)
{
    ClearReadOnly(m_strTempSource);
    return Writer().WriteSourceAllPapers(m_strTempSource, count);
}

bool ZkvBuilder::InstallFiles(const std::wstring& folder, bool exportNames, bool clearReadOnly)
{
    const std::vector<std::wstring> targets = {TargetSource(folder, exportNames), TargetCompiled(folder, exportNames),
                                               TargetTable(folder, exportNames)};
    const std::vector<std::wstring> temporaries = {m_strTempSource, m_strTempCompiled, m_strTempTable};
    if (clearReadOnly) {
        for (const std::wstring& target : targets)
            ClearReadOnly(target);
    }
    for (const std::wstring& temporary : temporaries) {
        if (FileMissing(temporary))
            return false;
    }
    // A read-only target stops the whole set on every system, also where the file system would
    // let its owner replace it.
    for (const std::wstring& target : targets) {
        const DWORD attributes = GetFileAttributesW(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            return false;
    }
    return ReplaceFileSet(folder, temporaries, targets);
}

bool ZkvBuilder::DeleteTempFiles()
{
    for (const std::wstring* temporary : {&m_strTempCompiled, &m_strTempSource, &m_strTempTable}) {
        if (!DeleteFileW(temporary->c_str()))
            return false;
    }
    return true;
}

bool ZkvBuilder::RebuildAndInstall(HWND owner, int32_t paperCount, const std::wstring& driverFolder)
{
    // A source that could not be written must not let an older one be compiled and installed.
    if (!WriteAllPapers(paperCount))
        return false;
    if (!CompileAndConvert(owner))
        return false;
    if (!InstallFiles(driverFolder, false, true))
        return false;
    return DeleteTempFiles();
}

bool ZkvBuilder::ImportSource(HWND owner, const std::wstring& sourcePath, const std::wstring& driverFolder)
{
    ClearReadOnly(m_strTempSource);
    if (!CopyFileW(sourcePath.c_str(), m_strTempSource.c_str(), FALSE))
        return false;
    ClearReadOnly(m_strTempSource);
    if (!CompileAndConvert(owner))
        return false;
    if (!InstallFiles(driverFolder, false, true))
        return false;
    return DeleteTempFiles();
}

bool ZkvBuilder::ExportFiles(HWND owner, int32_t paperCount, const std::wstring& targetFolder)
{
    const std::wstring& omit = m_model.strModelOmitCode;
    m_version.OutputFileName = omit + L"ed.zkv";
    const bool written = WriteAllPapers(paperCount);
    m_version.OutputFileName = omit + L"ad.zkv";
    if (!written)
        return false;
    if (!CompileAndConvert(owner))
        return false;
    if (!InstallFiles(targetFolder, true, false))
        return false;
    return DeleteTempFiles();
}

std::wstring ZkvBuilder::BuildOnePaper(HWND owner, size_t position)
{
    ClearReadOnly(m_strTempSource);
    if (position < m_papers.size() && Writer().WriteSourceOnePaper(m_strTempSource, position)) {
        CompileAndConvert(owner);
    } else {
        RemoveOldOutput(m_strTempTable);
    }
    DeleteFileW(m_strTempCompiled.c_str());
    DeleteFileW(m_strTempSource.c_str());
    return m_strTempTable;
}
