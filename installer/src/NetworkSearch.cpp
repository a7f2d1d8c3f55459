/*
 * Loads the search library by path for each search, calls its one export to write the device list
 * file, and turns its answer into the installer's result codes. The library path can be swapped at
 * any time under a mutex. DeviceMatcher compiles the record's model into two ECMAScript patterns
 * once and shares them between copies. MatchDeviceList walks the list with it, sorting candidates
 * into found, unconfigured or nothing, and picks up the serial number of the device the user
 * typed. Regex errors while building or searching count as no match instead of escaping as
 * exceptions.
 */
#include "NetworkSearch.h"

#include "AnsiText.h"
#include "SystemPaths.h"
#include "UICommon.h"

#include <windows.h>

#include <mutex>
#include <optional>
#include <regex>
#include <utility>

namespace {

// The library's one export, with the C calling convention: the device list file to write and the
// agent file.
using SearchNetworkPrinterFunction = int(__cdecl*)(const wchar_t* listPath, const wchar_t* agentPath);
// The only library answer reported as a failure; every other answer counts as a finished search.
constexpr int kLibraryAgentProblem = 201;

std::mutex g_libraryPathLock;
// Empty means the default library in the installer's folder; read and written only under
// g_libraryPathLock.
std::wstring g_libraryPath;

std::wstring CurrentLibraryPath()
{
    std::lock_guard<std::mutex> lock(g_libraryPathLock);
    // Copies the path while the lock is held, so a concurrent SetSearchLibraryPath cannot change
    // it mid-read.
    return g_libraryPath.empty() ? MakerFilePath(kSearchLibraryName) : g_libraryPath;
}

std::optional<std::regex> MakePattern(const std::wstring& text)
{
    try {
        // The pattern is built from the ANSI form of the text. A model name that is no valid
        // regular expression throws regex_error here and gives nullopt.
        return std::regex(ToAnsiString(text), std::regex::ECMAScript);
    } catch (const std::regex_error&) {
        return std::nullopt;
    }
}

bool Found(const std::optional<std::regex>& pattern, const std::wstring& text)
{
    if (!pattern)
        return false;
    try {
        // regex_search can itself throw regex_error, for instance on a pattern too complex to run;
        // that also counts as not found.
        return std::regex_search(ToAnsiString(text), *pattern);
    } catch (const std::regex_error&) {
        return false;
    }
}

}  // namespace

std::wstring SetSearchLibraryPath(std::wstring path)
{
    std::lock_guard<std::mutex> lock(g_libraryPathLock);
    // Returns the previous path so that a caller can put it back afterwards.
    return std::exchange(g_libraryPath, std::move(path));
}

int32_t SearchNetworkPrinters()
{
    return SearchNetworkPrinters(CurrentLibraryPath(), MakerFilePath(kAgentFileName), DeviceListPath());
}

int32_t SearchNetworkPrinters(const std::wstring& libraryPath, const std::wstring& agentPath,
                              const std::wstring& listPath)
{
    // A list left by an earlier search must not pass for this one's.
    if (!listPath.empty())
        DeleteFileW(listPath.c_str());
    // Loaded and freed on each search, so the export is called only while the library is loaded.
    const HMODULE library = LoadLibraryW(libraryPath.c_str());
    if (!library)
        return kSearchLibraryMissing;
    // GetProcAddress returns a generic function pointer; the cast through void* turns it into the
    // export's signature.
    const auto search = reinterpret_cast<SearchNetworkPrinterFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, "SearchNetworkPrinter")));
    if (!search) {
        FreeLibrary(library);
        return kSearchLibraryMissing;
    }
    // Without a private folder there is nowhere safe to write: no list, which reads as missing.
    const int result = listPath.empty() ? 0 : search(listPath.c_str(), agentPath.c_str());
    FreeLibrary(library);
    // Any answer but kLibraryAgentProblem, the skipped call included, gives 0. Whether devices
    // were found is read from the list file afterwards.
    return result == kLibraryAgentProblem ? kSearchAgentFailed : 0;
}

int32_t SearchNetworkPrintersRepeated(int times)
{
    int32_t result = SearchNetworkPrinters();
    // A times of 0 or less still runs one search. Example: times 5 runs five searches and returns
    // the fifth one's result, so earlier failures are overwritten.
    for (int i = 1; i < times; ++i)
        result = SearchNetworkPrinters();
    return result;
}

struct DeviceMatcher::Patterns {
    // full is the model name with the maker's prefix for model kind 1; model is the bare name for
    // kind 2.
    std::optional<std::regex> full;
    std::optional<std::regex> model;
};

DeviceMatcher::DeviceMatcher(const DeviceRecord& record)
    : m_shortRules(record.nModelKind == 2), m_connection(record.wConnection)
{
    // Held as a shared_ptr to const, so copies of the matcher share one compiled pair of patterns.
    auto patterns = std::make_shared<Patterns>();
    patterns->full = MakePattern(L"Qorvane " + record.strModel);
    patterns->model = MakePattern(record.strModel);
    m_patterns = std::move(patterns);
}

bool DeviceMatcher::IsCandidate(const DeviceListRow& row) const
{
    if (m_shortRules)
        return Found(m_patterns->model, row.strModelName) || Found(m_patterns->model, row.strNodeName);
    wchar_t marker;
    // Example: a wired record accepts a port kind ending in 'h' and rejects one ending in 'w'. Any
    // connection other than wired or wireless makes no row a candidate.
    if (m_connection == ConnWired)
        marker = L'h';
    else if (m_connection == ConnWireless)
        marker = L'w';
    else
        return false;
    // The empty check has to come first, since back() on an empty string is undefined.
    if (row.strPortKind.empty() || row.strPortKind.back() != marker)
        return false;
    return Found(m_patterns->full, row.strModelName);
}

bool DeviceMatcher::IsConfigured(const DeviceListRow& row)
{
    return CUICommon::IsDottedIPv4(row.strIpAddress);
}

int32_t MatchDeviceList(const DeviceList& rows, const DeviceRecord& record, std::wstring& foundSerial)
{
    const DeviceMatcher matcher(record);
    const bool shortRules = record.nModelKind == 2;
    int32_t result = kSearchNothing;
    for (const DeviceListRow& row : rows) {
        if (!matcher.IsCandidate(row))
            continue;
        if (!DeviceMatcher::IsConfigured(row)) {
            // Under kind-1 rules the first candidate without a dotted IPv4 address ends the walk
            // with kSearchUnconfigured, even when an earlier row was already found.
            if (!shortRules)
                return kSearchUnconfigured;
            // Kind-2 rules skip unconfigured rows until bUnconfiguredFound is set, and then accept
            // them like configured ones.
            if (!record.bUnconfiguredFound)
                continue;
        }
        // The serial number of the device the user named; an empty name names no device.
        if (!record.strTypedIpAddress.empty() && row.strIpAddress == record.strTypedIpAddress)
            foundSerial = row.strSerialNumber;
        else if (!record.strTypedNodeName.empty() && row.strNodeName == record.strTypedNodeName)
            foundSerial = row.strSerialNumber;
        // Each remaining candidate sets kSearchFound. When several rows match the typed value,
        // foundSerial keeps the last one's serial; with no such row it stays as it was.
        result = kSearchFound;
    }
    return result;
}
