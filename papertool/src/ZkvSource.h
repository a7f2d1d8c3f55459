// The ZKV source text: a banner, [Version], [Model] and one [PaperNN] section per paper. The
// reader fills paper records from a source; the writer makes a new source from records.
#pragma once

#include "ModelRecord.h"
#include "PaperRecord.h"

#include <cstdint>
#include <string>
#include <vector>

class CFile;

struct ZkvVersionInfo {
    std::wstring FormatVersion;
    std::wstring ModelVersion;
    std::wstring OutputFileName;
};

inline constexpr int32_t kMaxListedPapers = 100;

// [Version] into `version`, the whole [Model] section into `modelSection`, then the model keys
// into `model`. False as soon as a [Version] key is missing or empty or [Model] holds nothing;
// otherwise the result of ModelRecord::ReadModelSection.
bool ReadZkvHeader(const std::wstring& path, ZkvVersionInfo& version, std::wstring& modelSection,
                   ModelRecord& model);

// Section "Paper%02d" of `section` into a fresh record. False when a required key is missing or
// empty, or when a paper is read while `listedCount` papers are listed already at the limit
// (then string 1109 is shown and `paperLimit` set). On success `paperLimit` tells whether this
// paper fills the list.
bool ReadPaperSection(PaperRecord& paper, int32_t section, const std::wstring& path, int32_t listedCount,
                      bool& paperLimit);

// A paper shows in the main list unless it is hidden and standard papers may not be deleted.
bool IsPaperListed(const PaperRecord& paper, bool showHidden);

// Every readable paper of a source, in section order, as the main dialog lists them.
struct ZkvPaperList {
    std::vector<PaperRecord> papers;
    std::vector<int32_t> listRowToPaper;  // for each listed row, its paper's index
    bool paperLimit = false;
};
ZkvPaperList ReadPaperList(const std::wstring& path, bool showHidden);

// Writes sources from a model record, a paper list and the [Version] and [Model] texts; the
// references must outlive the writer.
class ZkvSourceWriter {
public:
    ZkvSourceWriter(const ModelRecord& model, const std::vector<PaperRecord>& papers,
                    const ZkvVersionInfo& version, const std::wstring& modelSection)
        : m_model(model), m_papers(papers), m_version(version), m_modelSection(modelSection) {}

    // Banner into the open file (which is closed then), [Version], [Model] and their trailers.
    bool WriteSourceHeader(CFile& file, const std::wstring& path) const;
    // One paper section; stops at the first profile write that fails.
    bool WritePaperSection(size_t position, int32_t section, const std::wstring& path) const;
    // A new source with papers 0 to count - 1; false when the file cannot be created.
    bool WriteSourceAllPapers(const std::wstring& path, int32_t count) const;
    // A new source with one paper as [Paper00]; false when the file cannot be created.
    bool WriteSourceOnePaper(const std::wstring& path, size_t position) const;

    static const wchar_t kNotice[];

private:
    bool WriteSource(const std::wstring& path, const std::vector<size_t>& positions) const;

    const ModelRecord& m_model;
    const std::vector<PaperRecord>& m_papers;
    const ZkvVersionInfo& m_version;
    const std::wstring& m_modelSection;
};
