// The database export: a comma-separated file into a transfer file of kind 0x200.
#include <windows.h>

#include <string>

#include "CnvCsv.h"
#include "CsvFile.h"
#include "ExportFrames.h"
#include "FileUtil.h"
#include "Globals.h"
#include "MakeUniFile.h"
#include "Vexlor.h"
#include "Wx3File.h"

extern "C" int32_t WINAPI CnvCsvToWx3W(const wchar_t* databasePath, const wchar_t* transferPath)
{
    LastErrorCode = 0;
    try {
        const std::wstring source = CFileUtil::MakeAbsolute(databasePath);
        // The reader takes a narrow database as it is; its UTF-16 copy is made only for the
        // header step's profile read, when that read can find anything.
        CMakeUniFile view(source, CMakeUniFile::copyWhenAsked);
        // The database is read twice, a record at a time: for its counts before the output is
        // made, then for the body.
        CCsvReader database;
        database.Open(view);
        const CCnvCsv::Counts counts = CCnvCsv::Measure(database);
        CWx3File file(transferPath ? std::wstring(transferPath) : std::wstring(),
                      CFile::modeCreate | CFile::modeReadWrite);
        // Each byte of the body is written once, so the header step need not read it back.
        file.SumBodyAsWritten();
        CCnvCsv(database, counts, file);
        // Whether the header step's profile read can find anything, from the bytes read already.
        const bool mayHoldSection = database.MayHoldTemplateSection();
        database.Close();

        const std::wstring title = CFileUtil::GetTitle(source);
        const uint16_t count = static_cast<uint16_t>(title.size());
        file.Write16(&count);
        for (size_t i = 0; i < count; ++i) {
            const uint16_t unit = title[i];
            file.Write16(&unit);
        }
        // Unlike the other kinds, a database file whose length is a multiple of 256 is padded
        // too, by a zero word.
        const uint64_t length = file.GetLength();
        file.SeekToEnd();
        const uint16_t zero = 0;
        if (length % 2)
            file.Write8(&zero);
        else if (length % 256 == 0)
            file.Write16(&zero);

        file.Finish(kKindDatabase, source, view.ViewForTemplateSection(mayHoldSection));
        file.Close();
    } catch (...) {
        LastErrorCode = 6;
        return 0;
    }
    return FrameResult();
}
