// The test program plays the driver package: it places the reader library and a compiled ZKV
// file into the printer driver folder, loads the shim and asks it for capabilities.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "ZkvFormat.h"
#include "krw589gmf.h"

using zkvformat::CompiledZkv;
using zkvformat::ModelRecord;
using zkvformat::PaperRecord;

// The fields of a paper that the shim reads; the others get noise (PaperOf).
struct PaperValues {
    const wchar_t* mm = L"";
    const wchar_t* inch = L"";
    int16_t type = 75;
    int16_t id = 0;
    int16_t width = 0;
    int16_t printWidth = 0;
    int16_t widthRes = 0;
    int16_t printWidthRes = 0;
    int16_t length = 0;
    int16_t printLength = 0;
    int16_t lengthRes = 0;
    int16_t printLengthRes = 0;
    int16_t offsetX = 0;
    int16_t offsetY = 0;
    uint16_t pinRight = 0;
    uint16_t split = 0;
    int16_t virtualX = 0;
    int16_t clipLeft = 0;
    int16_t clipTop = 0;
    int16_t clipRight = 0;
    int16_t clipBottom = 0;
    uint32_t ability = 0;
};
PaperRecord PaperOf(const PaperValues& values);

// A model of code 0x5787 at 300 x 300 dpi; default length 100 mm, 1181 dots.
ModelRecord TestModel(int16_t resolutionX = 300, int16_t resolutionY = 300);
CompiledZkv ZkvOf(const std::vector<PaperRecord>& papers, const ModelRecord& model = TestModel());

// The printer driver folder as the shim finds it, emptied of our files when the test ends.
class DriverFolder {
public:
    DriverFolder();
    ~DriverFolder();
    DriverFolder(const DriverFolder&) = delete;
    DriverFolder& operator=(const DriverFolder&) = delete;

    // Copies a library built beside the test program into the folder as krw77hi3.dll.
    void PlaceReader(const std::wstring& builtName = L"krw77hi3.dll");
    void PlaceZkv(const CompiledZkv& zkv);
    void PlaceZkvBytes(const Bytes& bytes);
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

// Failure words for the reader stand-in, and the log of its calls, for one test.
class ReaderControl {
public:
    ReaderControl();
    ~ReaderControl();
    ReaderControl(const ReaderControl&) = delete;
    ReaderControl& operator=(const ReaderControl&) = delete;

    void Fail(const std::string& words);
    std::vector<std::string> Calls() const;

private:
    TempFolder m_folder;
    std::wstring m_log;
};

using DeviceCapabilitiesFunction = uint32_t(WINAPI*)(const char*, const char*, uint32_t, char*, const DEVMODEA*);

// The shim, loaded by path; module is null when the load was refused.
class Shim {
public:
    Shim();
    ~Shim();
    Shim(const Shim&) = delete;
    Shim& operator=(const Shim&) = delete;

    bool Loaded() const { return module != nullptr; }
    uint32_t Caps(uint32_t capability, void* output, const DEVMODEA* devMode) const;

    HMODULE module;
    DWORD loadError = 0;
    DeviceCapabilitiesFunction function = nullptr;
};

bool ReaderIsLoaded();

// A device mode with a private part of privateSize bytes; the opposite-edges flag in it when
// asked (and when the private part holds it).
Bytes DevModeBytes(int16_t printQuality, int16_t yResolution, bool oppositeEdges, uint16_t privateSize = 32);
inline const DEVMODEA* AsDevMode(const Bytes& bytes)
{
    return reinterpret_cast<const DEVMODEA*>(bytes.data());
}

// One paper as capability 257 reports it; the values written out by hand.
struct CapsEntry {
    int16_t id;
    int16_t secondDots;
    int16_t secondTenths;
    int16_t secondOffset;
    int16_t secondPrintDots;
    std::string mmName;
    std::string inchName;
    int16_t firstDots;
    int16_t firstTenths;
    int16_t firstOffset;
    int16_t firstPrintDots;
    int16_t firstPrintTenths;
    int16_t secondPrintTenths;
    uint32_t flags;
    int16_t group;
    uint8_t splitCount;
};
// The 138 bytes of the record; its last 7 bytes are never written, so they keep the fill.
Bytes CapsEntryBytes(const CapsEntry& entry, uint8_t fill);

struct ClipEntry {
    uint32_t flags;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
Bytes ClipEntryBytes(const ClipEntry& entry);

struct FeedValues {
    uint8_t millimetres;
    int16_t dots;
};
Bytes FeedEntryBytes(const FeedValues& entry);

inline constexpr uint8_t kFill = 0xCC;
inline constexpr size_t kCapsEntrySize = 138;
inline constexpr size_t kClipEntrySize = 20;
inline constexpr size_t kFeedEntrySize = 103;

// Calls a list capability into a buffer of count records and one more, all filled with kFill,
// and returns the buffer; the result must be count.
Bytes CallList(const Shim& shim, uint16_t capability, const DEVMODEA* devMode, size_t count, size_t recordSize);
std::vector<Bytes> SplitRecords(const Bytes& bytes, size_t count, size_t recordSize);
