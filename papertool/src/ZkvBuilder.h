// Builds a model's three paper files (ZKV source, compiled ZKV file, binary paper table) in the
// temporary folder with the outside compiler <prefix>pc.exe and converter <prefix>cv.exe, and
// installs or exports them. One builder per operation; it shows no messages, the callers do.
#pragma once

#include "ModelRecord.h"
#include "PaperRecord.h"
#include "ZkvSource.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class ZkvBuilder {
public:
    // Copies the model record and the paper list; `version` and `modelSection` are shared with
    // the caller and must outlive the builder. The tool prefix is the model's (or, when the model
    // has none, the running program's); the outside programs are looked for beside the running
    // program.
    ZkvBuilder(const ModelRecord& model, const std::vector<PaperRecord>& papers, ZkvVersionInfo& version,
               const std::wstring& modelSection);

    ZkvBuilder(const ZkvBuilder&) = delete;
    ZkvBuilder& operator=(const ZkvBuilder&) = delete;

    // Writes papers 0 to paperCount - 1, compiles, converts, installs the three files into
    // `driverFolder` (read-only attributes cleared) as one step and deletes the temporary files.
    // True only when every step succeeded; after a failure the temporary files stay, and unless
    // the installation itself was done, the installed files are the old ones.
    bool RebuildAndInstall(HWND owner, int32_t paperCount, const std::wstring& driverFolder);
    // The same with `sourcePath` copied over the temporary source instead of writing it.
    bool ImportSource(HWND owner, const std::wstring& sourcePath, const std::wstring& driverFolder);
    // Builds with OutputFileName "<omit>ed.zkv" (set back to "<omit>ad.zkv" afterwards, whatever it
    // held before) and copies the files under their export names into `targetFolder` without
    // touching read-only attributes.
    bool ExportFiles(HWND owner, int32_t paperCount, const std::wstring& targetFolder);
    // Builds the table of one paper (as [Paper00]) and returns the temporary table's path; the
    // temporary source and compiled file are deleted. The table file exists afterwards only when
    // the build succeeded (it is never a stale one from an earlier build).
    std::wstring BuildOnePaper(HWND owner, size_t position);

    // Clears the temporary source's read-only attribute and writes papers 0 to count - 1.
    bool WriteAllPapers(int32_t count);

    // The steps. Each run removes its output file first (false without running when that is not
    // possible) and answers whether the output exists afterwards.
    bool RunCompiler(HWND owner);
    bool RunConverter(HWND owner);
    // Starts the command line and waits for its end, repainting `owner` meanwhile; input given to
    // `owner` during the wait is dropped. False when the process could not be started.
    static bool RunProcessAndWait(HWND owner, const std::wstring& commandLine, bool noWindow);
    // The three temporary files into `folder` under their installed or export names, together
    // (ReplaceFileSet): false, with no target changed, when one is missing, read-only or cannot
    // be replaced.
    bool InstallFiles(const std::wstring& folder, bool exportNames, bool clearReadOnly);
    bool DeleteTempFiles();

    // Names (see the constructor). The temporary folder ends with "\"; the program folder does not.
    const std::wstring& TempFolder() const { return m_strTempFolder; }
    const std::wstring& TempSource() const { return m_strTempSource; }
    const std::wstring& TempCompiled() const { return m_strTempCompiled; }
    const std::wstring& TableName() const { return m_strTableName; }
    const std::wstring& TempTable() const { return m_strTempTable; }
    const std::wstring& ProgramFolder() const { return m_strProgramFolder; }
    const std::wstring& ToolPrefix() const { return m_strToolPrefix; }
    // Target paths of the three files in a folder: installed names, or export names.
    std::wstring TargetSource(const std::wstring& folder, bool exportNames) const;
    std::wstring TargetCompiled(const std::wstring& folder, bool exportNames) const;
    std::wstring TargetTable(const std::wstring& folder, bool exportNames) const;
    // The two command lines as they are started.
    std::wstring CompilerCommandLine() const;
    std::wstring ConverterCommandLine() const;
    // The converter's one-character arguments: the characters whose codes are the series and
    // the model code read as hexadecimal numbers.
    wchar_t SeriesCharacter() const;
    wchar_t ModelCharacter() const;

    const ModelRecord& Model() const { return m_model; }
    const std::vector<PaperRecord>& Papers() const { return m_papers; }

private:
    void CopyModel(const ModelRecord& model);
    ZkvSourceWriter Writer() const { return ZkvSourceWriter(m_model, m_papers, m_version, m_modelSection); }
    bool CompileAndConvert(HWND owner);

    ModelRecord m_model;
    std::vector<PaperRecord> m_papers;
    ZkvVersionInfo& m_version;
    const std::wstring& m_modelSection;
    std::wstring m_strTempFolder;
    std::wstring m_strTempSource;
    std::wstring m_strTempCompiled;
    std::wstring m_strTableName;
    std::wstring m_strTempTable;
    std::wstring m_strProgramFolder;
    std::wstring m_strToolPrefix;
};

// Puts the files `sources` in the places `targets` (files of `folder`) as one step: either every
// target holds its new file afterwards, or every target is as it was (true or false). The new
// files are copied into the folder first; only then are the targets replaced, and a target that
// cannot be replaced (held open, for example) gives the targets replaced before it back.
bool ReplaceFileSet(const std::wstring& folder, const std::vector<std::wstring>& sources,
                    const std::vector<std::wstring>& targets);

// Removes the read-only attribute of the file at `path`; true when that succeeded or no file is
// there.
bool ClearReadOnly(const std::wstring& path);
