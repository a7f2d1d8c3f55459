/*
 * Helpers for the shim tests. They build paper and model records and place the reader library and
 * compiled file in a subfolder of the printer driver folder. They steer the test reader through
 * two environment variables and read back its call log, load the shim from the test program's
 * folder, and lay out expected records byte by byte. A test places its files and sets any fail
 * words before it constructs a Shim, since the shim reads the file through the reader while it
 * loads. CallList and SplitRecords then fetch and cut a list.
 */
#include "ShimTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

// The record starts zeroed. Values missing from PaperValues keep their defaults, and the remaining
// fields get distinct marker values.
PaperRecord PaperOf(const PaperValues& v)
{
    PaperRecord paper{};
    zkvformat::SetText(paper.szPaperName_mm, v.mm);
    zkvformat::SetText(paper.szPaperName_inch, v.inch);
    // Fields the shim must not read get values that would show if it did.
    zkvformat::SetText(paper.szPaperWidthString_inch, L"9.99\"");
    zkvformat::SetText(paper.szPaperLengthString_inch, L"8.88\"");
    paper.nType = v.type;
    paper.nPaperSize = v.id;
    paper.nPaperWidth = v.width;
    paper.nImageAreaWidth = v.printWidth;
    paper.nPaperWidthRes = v.widthRes;
    paper.nImageAreaWidthRes = v.printWidthRes;
    paper.nPaperLength = v.length;
    paper.nImageAreaLength = v.printLength;
    paper.nPaperLengthRes = v.lengthRes;
    paper.nImageAreaLengthRes = v.printLengthRes;
    paper.nPhysicalOffsetX = v.offsetX;
    paper.nPhysicalOffsetY = v.offsetY;
    paper.wPinOffsetLeft = 0x1111;
    paper.wPinOffsetRight = v.pinRight;
    paper.nMaxFeed = 0x2222;
    paper.nMaxLength = 0x2323;
    paper.nMinLength = 0x2424;
    paper.wSplit = v.split;
    paper.nClipInfoLeft = v.clipLeft;
    paper.nClipInfoTop = v.clipTop;
    paper.nClipInfoRight = v.clipRight;
    paper.nClipInfoBottom = v.clipBottom;
    paper.nVirtualOffsetX = v.virtualX;
    paper.nVirtualOffsetY = 0x3333;
    std::memset(paper.reserved240, 0x44, sizeof paper.reserved240);
    paper.dwPaperAbility01 = v.ability;
    paper.dwPaperAbility02 = 0xFFFFFFFF;
    return paper;
}

// The default paper length, 1000 tenths and 1181 dots, is what continuous and turned papers report
// in StandardEntries. Only the first resolution pair comes from the arguments.
ModelRecord TestModel(int16_t resolutionX, int16_t resolutionY)
{
    ModelRecord model{};
    model.bySeriesCode = 0x87;
    model.byModelCode = 0x57;
    zkvformat::SetText(model.dmDeviceName, L"ZH-5886KHAE");
    model.dwHeadPinNum = 720;
    model.wMinCopies = 1;
    model.wMaxCopies = 999;
    model.nDefaultPaperSize = 259;
    model.nDefaultPaperLength = 1000;
    model.nDefaultPaperLengthRes = 1181;
    model.wResolutionNum = 2;
    model.wResolutions[0] = resolutionX;
    model.wResolutions[1] = resolutionY;
    model.wResolutions[2] = 600;
    model.wResolutions[3] = 600;
    return model;
}

CompiledZkv ZkvOf(const std::vector<PaperRecord>& papers, const ModelRecord& model)
{
    CompiledZkv zkv;
    zkv.model = model;
    zkv.papers = papers;
    return zkv;
}

namespace {
// The shim opens the compiled file under this exact name, as its log shows.
const wchar_t kReaderFile[] = L"krw77hi3.dll";
const wchar_t kZkvFile[] = L"KRW589GMad.zkv";
}  // namespace

// Any reader or compiled file left in the folder is removed first. The tests for a missing reader
// and a missing file depend on this. CreateDirectoryW failing because the folder already exists is
// harmless here.
DriverFolder::DriverFolder() : m_path(PrinterDriverDirectory() + L"\\3")
{
    CreateDirectoryW(m_path.c_str(), nullptr);
    DeleteFileW((m_path + L"\\" + kReaderFile).c_str());
    DeleteFileW((m_path + L"\\" + kZkvFile).c_str());
}

// Only the two placed files are removed; the folder stays.
DriverFolder::~DriverFolder()
{
    DeleteFileW((m_path + L"\\" + kReaderFile).c_str());
    DeleteFileW((m_path + L"\\" + kZkvFile).c_str());
}

// Copies a library built next to the test program under the reader's fixed name, replacing any
// older copy. It throws if the copy fails.
void DriverFolder::PlaceReader(const std::wstring& builtName)
{
    const std::wstring source = ProgramFolder() + L"\\" + builtName;
    if (!CopyFileW(source.c_str(), (m_path + L"\\" + kReaderFile).c_str(), FALSE))
        throw std::runtime_error("cannot place " + Narrow(builtName));
}

void DriverFolder::PlaceZkv(const CompiledZkv& zkv)
{
    if (!zkvformat::WriteZkvFile(m_path + L"\\" + kZkvFile, zkv))
        throw std::runtime_error("cannot write the compiled ZKV file");
}

// Writes raw bytes with no encoding, so tests can place a cut or damaged file.
void DriverFolder::PlaceZkvBytes(const Bytes& bytes)
{
    WriteBytes(m_path + L"\\" + kZkvFile, bytes);
}

// The tests steer the reader only through these two variables: Fail sets the words and Calls reads
// back the log named here. Both are reset on construction and destruction, so no setting leaks
// into the next case.
ReaderControl::ReaderControl() : m_log(m_folder / L"reader.log")
{
    SetEnvironmentVariableA("KRW77HI3_FAIL", nullptr);
    SetEnvironmentVariableA("KRW77HI3_LOG", Narrow(m_log).c_str());
}

ReaderControl::~ReaderControl()
{
    SetEnvironmentVariableA("KRW77HI3_FAIL", nullptr);
    SetEnvironmentVariableA("KRW77HI3_LOG", nullptr);
}

void ReaderControl::Fail(const std::string& words)
{
    SetEnvironmentVariableA("KRW77HI3_FAIL", words.c_str());
}

// Splits the log at each newline. A last line with no newline is dropped, and any carriage returns
// stay in the lines.
std::vector<std::string> ReaderControl::Calls() const
{
    const Bytes bytes = ReadBytes(m_log);
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t byte : bytes) {
        if (byte == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(byte));
        }
    }
    return lines;
}

// The library is loaded from the test program's folder. On failure the error is kept in loadError
// and function stays null.
Shim::Shim() : module(LoadLibraryW((ProgramFolder() + L"\\krw589gmf.dll").c_str()))
{
    if (!module) {
        loadError = GetLastError();
        return;
    }
    function = reinterpret_cast<DeviceCapabilitiesFunction>(
        reinterpret_cast<void*>(GetProcAddress(module, "MyDeviceCapabilities")));
}

Shim::~Shim()
{
    if (module)
        FreeLibrary(module);
}

// Throws instead of calling through a null pointer when the load failed. The device and port names
// are fixed.
uint32_t Shim::Caps(uint32_t capability, void* output, const DEVMODEA* devMode) const
{
    if (!function)
        throw std::runtime_error("the shim is not loaded");
    return function("ZH-5886KHAE", "USB001", capability, static_cast<char*>(output), devMode);
}

// Checks by module name inside this process, so it reports whether the shim let the reader go.
bool ReaderIsLoaded()
{
    return GetModuleHandleW(kReaderFile) != nullptr;
}

// Only print quality and Y resolution are marked as set. The private area holds privateSize zeroed
// bytes. The flag word goes at kOppositeEdgesOffset only when the private area is large enough, so
// a short area carries no flags at all.
Bytes DevModeBytes(int16_t printQuality, int16_t yResolution, bool oppositeEdges, uint16_t privateSize)
{
    Bytes bytes(sizeof(DEVMODEA) + privateSize, 0);
    auto* devMode = reinterpret_cast<DEVMODEA*>(bytes.data());
    // 12 bytes: the 11-character device name plus its terminating zero.
    std::memcpy(devMode->dmDeviceName, "ZH-5886KHAE", 12);
    devMode->dmSpecVersion = DM_SPECVERSION;
    devMode->dmSize = sizeof(DEVMODEA);
    devMode->dmDriverExtra = privateSize;
    devMode->dmFields = DM_PRINTQUALITY | DM_YRESOLUTION;
    devMode->dmPrintQuality = printQuality;
    devMode->dmYResolution = yResolution;
    // Neighbouring bits, so that only the one flag can turn the paper round.
    uint32_t bits = 0xFFEFFFFF;
    if (oppositeEdges)
        bits |= kOppositeEdgesFlag;
    const size_t at = sizeof(DEVMODEA) + kOppositeEdgesOffset;
    if (at + sizeof bits <= bytes.size())
        std::memcpy(bytes.data() + at, &bits, sizeof bits);
    return bytes;
}

namespace {
// Stores the low 16 bits little-endian, so −2 becomes FE FF. at() throws if the offset runs past
// the record.
void Put16(Bytes& bytes, size_t offset, int32_t value)
{
    bytes.at(offset) = static_cast<uint8_t>(value);
    bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

void Put32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

// Writes exactly 50 bytes. A shorter name is padded with zeros; a longer one is cut at 50 bytes
// with no terminator.
void PutName(Bytes& bytes, size_t offset, const std::string& name)
{
    for (size_t i = 0; i < 50; ++i)
        bytes.at(offset + i) = i < name.size() ? static_cast<uint8_t>(name[i]) : 0;
}
}  // namespace

// Fields sit at fixed offsets, and bytes 10–11 are always zero. Bytes after 130 keep `fill`, so a
// shim that writes past its fields shows up against kFill.
Bytes CapsEntryBytes(const CapsEntry& e, uint8_t fill)
{
    Bytes bytes(kCapsEntrySize, fill);
    Put16(bytes, 0, e.id);
    Put16(bytes, 2, e.secondDots);
    Put16(bytes, 4, e.secondTenths);
    Put16(bytes, 6, e.secondOffset);
    Put16(bytes, 8, e.secondPrintDots);
    Put16(bytes, 10, 0);
    PutName(bytes, 12, e.mmName);
    PutName(bytes, 62, e.inchName);
    Put16(bytes, 112, e.firstDots);
    Put16(bytes, 114, e.firstTenths);
    Put16(bytes, 116, e.firstOffset);
    Put16(bytes, 118, e.firstPrintDots);
    Put16(bytes, 120, e.firstPrintTenths);
    Put16(bytes, 122, e.secondPrintTenths);
    Put32(bytes, 124, e.flags);
    Put16(bytes, 128, e.group);
    bytes.at(130) = e.splitCount;
    return bytes;
}

// Signed sides are stored as two's complement words, so −3 becomes FD FF FF FF.
Bytes ClipEntryBytes(const ClipEntry& e)
{
    Bytes bytes(kClipEntrySize, 0);
    Put32(bytes, 0, e.flags);
    Put32(bytes, 4, static_cast<uint32_t>(e.left));
    Put32(bytes, 8, static_cast<uint32_t>(e.top));
    Put32(bytes, 12, static_cast<uint32_t>(e.right));
    Put32(bytes, 16, static_cast<uint32_t>(e.bottom));
    return bytes;
}

// The millimetre byte comes first, then the dots as 16 bits from byte 1. Any remaining bytes are
// zero.
Bytes FeedEntryBytes(const FeedValues& e)
{
    Bytes bytes(kFeedEntrySize, 0);
    bytes.at(0) = e.millimetres;
    Put16(bytes, 1, e.dots);
    return bytes;
}

// The buffer holds count + 1 records of kFill, so callers can check that the extra record was left
// alone. A wrong count is reported without stopping the test.
Bytes CallList(const Shim& shim, uint16_t capability, const DEVMODEA* devMode, size_t count, size_t recordSize)
{
    Bytes buffer((count + 1) * recordSize, kFill);
    EXPECT_EQ(shim.Caps(capability, buffer.data(), devMode), count) << "capability " << capability;
    return buffer;
}

std::vector<Bytes> SplitRecords(const Bytes& bytes, size_t count, size_t recordSize)
{
    std::vector<Bytes> records;
    for (size_t i = 0; i < count; ++i)
        records.push_back(Slice(bytes, i * recordSize, recordSize));
    return records;
}
