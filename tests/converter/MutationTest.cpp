// Malformed inputs of every kind, made by mutating valid samples: every conversion export must
// survive them with a result and a last error it is allowed to give, and a bounded output.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>

#include "ConverterFixture.h"

namespace {
// Each char of the folder is widened on its own, so the path comes out right only for an ASCII
// folder.
std::wstring SamplePath(const wchar_t* name)
{
    // The samples folder of the source tree, as Wine sees the host's file system.
    std::string folder = LABELSUITE_SAMPLES;
    return L"Z:" + std::wstring(folder.begin(), folder.end()) + L"/" + name;
}

// These are the last error codes an export may leave after any input; any other code fails the
// iteration.
const std::set<int32_t> kAllowedCodes = {0, 1, 2, 3, 4, 6, 8, 11, 14, 17};

using Conversion = int32_t(WINAPI*)(const wchar_t*, const wchar_t*);

// Describes one export under test: its sample, the extension given to the mutated input file, and
// a member pointer to the library's export.
struct Kind {
    const char* name;
    const wchar_t* sample;
    const wchar_t* extension;
    Conversion ConverterLibrary::*exportFn;
};

// One random change: flipped bytes, a cut, a repeated slice, a huge length field, a long run.
void Mutate(Bytes& data, std::mt19937& random)
{
    // pick(0) returns 0, so an empty input never divides by zero.
    auto pick = [&](size_t bound) { return bound ? static_cast<size_t>(random() % bound) : 0; };
    switch (random() % 6) {
    case 0:
        // XORs one to eight picked bytes with a non-zero value, so each pick changes its byte. A
        // byte picked twice may change back.
        for (int i = 0, n = 1 + static_cast<int>(random() % 8); i < n && !data.empty(); ++i)
            data[pick(data.size())] ^= static_cast<uint8_t>(1 + random() % 255);
        break;
    case 1:
        // Keeps a prefix of 0 to size bytes; picking size leaves the data whole.
        data.resize(pick(data.size() + 1));
        break;
    case 2: {
        if (data.empty())
            break;
        size_t from = pick(data.size());
        // count runs from 1 to the bytes left after from, capped at 4096, so the slice stays
        // inside the data. For example, size 10 and from 8 give a count of 1 or 2.
        size_t count = 1 + pick(std::min<size_t>(data.size() - from, 4096));
        // The slice is copied out first because inserting into data can invalidate iterators into
        // it.
        Bytes slice(data.begin() + static_cast<ptrdiff_t>(from), data.begin() + static_cast<ptrdiff_t>(from + count));
        data.insert(data.begin() + static_cast<ptrdiff_t>(pick(data.size() + 1)), slice.begin(), slice.end());
        break;
    }
    case 3: {
        // Length and size fields that lie: the biggest values a 16- or 32-bit field holds.
        static const Bytes fields[] = {{0xFF, 0xFF, 0xFF, 0x7F}, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF}, {0, 0, 0, 0x80}};
        const Bytes& field = fields[random() % 4];
        // The field overwrites bytes in place and keeps the size. Inputs shorter than the field
        // are left alone.
        if (data.size() >= field.size()) {
            size_t at = pick(data.size() - field.size() + 1);
            std::copy(field.begin(), field.end(), data.begin() + static_cast<ptrdiff_t>(at));
        }
        break;
    }
    case 4: {
        static const uint8_t runs[] = {'A', ',', '"', '\\', '{', '}', '\n', 0, 0xFF, 0x81};
        // Inserts a run of 1 to 70000 copies of one byte at any position, including the end.
        size_t length = 1 + pick(70000);
        data.insert(data.begin() + static_cast<ptrdiff_t>(pick(data.size() + 1)), length, runs[random() % 10]);
        break;
    }
    default: {
        // Numbers where the text has digits: negative, zero and huge values.
        static const char* numbers[] = {"-1", "0", "99999999999", "-2147483648", "4294967296", ""};
        const std::string number = numbers[random() % 6];
        // Only the first '=' that wins its one-in-three draw is changed. Its value up to CR, LF or
        // a comma is replaced, and the empty number erases it. If no '=' wins, the data stays as
        // it was.
        for (size_t i = 0; i < data.size(); ++i) {
            if (data[i] == '=' && random() % 3 == 0) {
                size_t end = i + 1;
                while (end < data.size() && data[end] != '\r' && data[end] != '\n' && data[end] != ',')
                    ++end;
                data.erase(data.begin() + static_cast<ptrdiff_t>(i + 1), data.begin() + static_cast<ptrdiff_t>(end));
                data.insert(data.begin() + static_cast<ptrdiff_t>(i + 1), number.begin(), number.end());
                break;
            }
        }
    }
    }
}

class Mutation : public ConverterTest {};
}  // namespace

TEST_F(Mutation, EveryExportSurvivesMalformedInputs)
{
    const Kind kinds[] = {
        {"template", L"label.tlq", L"tlq", &ConverterLibrary::CnvTlqToWx3W},
        {"template package", L"label.tlq", L"tlq", &ConverterLibrary::CnvTlqToGznW},
        {"database", L"customers.csv", L"csv", &ConverterLibrary::CnvCsvToWx3W},
        {"picture", L"frame.bmp", L"bmp", &ConverterLibrary::CnvBmpToWx3W},
        {"message template", L"messages.hqr", L"hqr", &ConverterLibrary::CnvHqrToWx3W},
        {"raw data", L"hello.bin", L"bin", &ConverterLibrary::CnvBinToWx3W},
        {"transfer file", L"hello.bin", L"wx3", &ConverterLibrary::CnvWx3ToGznW},
    };
    // Seven kinds times 300 iterations gives 2100 conversions.
    constexpr int kIterations = 300;
    library.InitializeW(nullptr);

    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        Bytes sample = ReadBytes(SamplePath(kind.sample));
        ASSERT_FALSE(sample.empty()) << "missing sample " << Narrow(kind.sample);
        // The transfer-file kind first turns the raw sample into a transfer file and doubles it,
        // so the packager sees two files back to back.
        if (std::wstring(kind.extension) == L"wx3") {
            // The packager's sample is a real transfer file, twice over.
            const std::wstring raw = folder / L"sample.bin";
            WriteBytes(raw, sample);
            ASSERT_EQ(library.CnvBinToWx3W(raw.c_str(), (folder / L"sample.wx3").c_str()), 1);
            Bytes one = ReadBytes(folder / L"sample.wx3");
            sample = Concat({one, one});
        }

        // Seeding from the kind's name makes a kind's inputs repeat from run to run with the same
        // standard library. std::hash is not fixed across implementations.
        std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>{}(kind.name) & 0xFFFFFFFF));
        const std::wstring input = folder / (L"input." + std::wstring(kind.extension));
        const std::wstring output = folder / L"output.out";
        const auto started = std::chrono::steady_clock::now();
        int failures = 0;
        for (int i = 0; i < kIterations; ++i) {
            Bytes data = sample;
            // One to three mutations are stacked on each copy of the sample.
            for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n)
                Mutate(data, random);
            WriteBytes(input, data);
            // The output is deleted first so that an earlier iteration's output is not measured.
            DeleteFileW(output.c_str());
            // Cycles the character mode through 0x30, 0x31 and 0x32.
            library.QueryInfo(6, 0x30 + i % 3, 0);

            const int32_t result = (library.*kind.exportFn)(input.c_str(), output.c_str());
            const int32_t code = library.TcGetLastError();
            const uint64_t size = FileSize(output);
            // The output may be at most 16 bytes per input byte plus 8 MiB; a 1000-byte input
            // allows 8404608 bytes.
            const bool ok = (result == 0 || result == 1) && kAllowedCodes.count(code) == 1 &&
                            size <= 16 * data.size() + (8u << 20);
            // Only a kind's first five failures are reported in detail, but any failure still
            // fails the test.
            if (!ok && ++failures <= 5)
                ADD_FAILURE() << "iteration " << i << ": result " << result << ", last error " << code
                              << ", output " << size << " bytes from " << data.size();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Time and box count are printed for information, not checked. Clearing the boxes
        // afterwards makes each count per kind.
        std::printf("mutation: %-16s %d inputs in %.1f s, %zu message boxes\n", kind.name, kIterations, seconds,
                    boxes.Boxes().size());
        boxes.Clear();
    }
}
