// krw77hcv.exe <compiled> <table> <reader dll name> <S> <M>: makes the binary paper table of the
// shown papers of a compiled ZKV file. Refused input leaves no table.
#include "PaperTable.h"
#include "ZkvFormat.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The one-character code arguments: an empty argument stands for code 0.
bool MatchesCode(const std::wstring& argument, uint8_t code)
{
    if (argument.empty())
        return code == 0;
    return argument.size() == 1 && static_cast<unsigned>(argument[0]) == code;
}

bool WriteTable(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    const BOOL closed = CloseHandle(file);
    if (!ok || !closed || written != bytes.size()) {
        DeleteFileW(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 6)
        return 2;
    if (const char* fail = std::getenv("KRW77HCV_FAIL"); fail && *fail && std::string(fail) != "0")
        return 5;
    // A converter that breaks off after creating its output leaves an empty table behind.
    if (const char* empty = std::getenv("KRW77HCV_EMPTY"); empty && *empty && std::string(empty) != "0")
        return WriteTable(argv[2], {}) ? 0 : 6;
    const std::optional<zkvformat::CompiledZkv> zkv = zkvformat::ReadZkvFile(argv[1]);
    if (!zkv)
        return 3;
    // The codes tell which model the table is for; a table for another model is not made.
    if (!MatchesCode(argv[4], zkv->model.bySeriesCode) || !MatchesCode(argv[5], zkv->model.byModelCode))
        return 4;
    const std::optional<std::vector<uint8_t>> table = papertable::EncodeTable(*zkv);
    if (!table)
        return 4;
    return WriteTable(argv[2], *table) ? 0 : 6;
}
