// What the conversion export frames share.
#pragma once

#include <cstdint>
#include <string>

// 0 when a last error is set, else 1.
int32_t FrameResult();
// The same for frames of objects: a left-out object, with no other code set, gives 14.
int32_t ObjectFrameResult();
// Packages transfer files; a package that cannot be written, or memory that runs out, is shown to
// the user and reported as false with code 6 or 4. Nothing is thrown.
bool Package(const std::wstring& transferPath, const std::wstring& packagePath);
// Whether a template's printer identifier names this build's model (letter case aside).
bool IsThisModel(const std::wstring& printerId);
// Conversions whose bodies are still to come fail the way their frame's catch-all does.
int32_t BodyNotAvailable();
