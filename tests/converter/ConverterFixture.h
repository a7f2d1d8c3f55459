// A loaded converter build, a fresh folder and a recorder for the build's message boxes.
#pragma once

#include <gtest/gtest.h>

#include "ConverterLibrary.h"
#include "MessageBoxRecorder.h"
#include "TestFiles.h"

class ConverterTest : public testing::Test {
protected:
    explicit ConverterTest(const std::wstring& codeText = L"5787") : library(codeText), boxes(library.module) {}

    ConverterLibrary library;
    MessageBoxRecorder boxes;
    TempFolder folder;
};

// The transfer file of a template conversion is whole: header, body and the template at its end.
inline void ExpectCompleteTemplateFile(const std::wstring& output, const std::wstring& input)
{
    const Bytes file = ReadBytes(output);
    ASSERT_GT(file.size(), 128u);
    EXPECT_EQ(Le16(file, 6), 0x100);
    EXPECT_EQ(Le32(file, 16), file.size() - 128);
    const Bytes source = ReadBytes(input);
    const bool padded = file.back() == 0 && source.back() != 0;
    EXPECT_EQ(Slice(file, file.size() - source.size() - (padded ? 1 : 0), source.size()), source);
}

inline std::wstring CannotOpenText(const std::wstring& path)
{
    return L"ファイル " + path + L" が開けません";
}

inline const wchar_t* const kNoMemoryText = L"Out of memory.";
