// Per-build constants: each shipped library is one printer model of one resolution group.
#pragma once

#include <cstdint>

struct ResolutionGroup {
    int32_t resolution;            // dots per inch of the print head
    int32_t headWidth;             // printable dots across the head
    int32_t printAreaLengthLimit;  // a longer print area ...
    int32_t printAreaLengthClamp;  // ... becomes this long
    int32_t labelLengthClamp;      // longest label in dots (3000 mm)
    int32_t packedRowBytes;        // room per raster row for packed image rows
};

inline constexpr ResolutionGroup kGroup300{300, 1280, 85038, 85039, 35433, 215};
inline constexpr ResolutionGroup kGroup203{203, 832, 85037, 85038, 23976, 140};

struct ModelConfig {
    char modelName[12];         // narrow, zero-filled after the name
    uint16_t modelCodeWord;     // model code byte << 8 | series code byte
    wchar_t modelCodeText[5];   // the word's four hexadecimal digits
    ResolutionGroup group;
};

// The build's constants, defined by the one model unit linked into each library.
extern const ModelConfig g_Model;

constexpr ModelConfig MakeModelConfig(const char (&name)[12], uint16_t codeWord, int32_t dpi)
{
    constexpr char digits[] = "0123456789ABCDEF";
    ModelConfig config{};
    for (int i = 0; i < 12; ++i)
        config.modelName[i] = name[i];
    config.modelCodeWord = codeWord;
    for (int i = 0; i < 4; ++i)
        config.modelCodeText[i] = static_cast<wchar_t>(digits[(codeWord >> (12 - 4 * i)) & 0xF]);
    config.modelCodeText[4] = 0;
    config.group = dpi == 300 ? kGroup300 : kGroup203;
    return config;
}
