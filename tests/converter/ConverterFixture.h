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

inline std::wstring CannotOpenText(const std::wstring& path)
{
    return L"ファイル " + path + L" が開けません";
}

inline const wchar_t* const kNoMemoryText = L"Out of memory.";
