// Installs papers through the paper tool's build pipeline (see EndToEndPipeline.cpp).
#pragma once

#include "ZkvFormat.h"

#include <string>
#include <vector>

// Model 0x87/0x57, omit code KRW589GM; true when the three files were installed into `folder`.
bool InstallThroughPipeline(const std::vector<zkvformat::PaperRecord>& papers, const std::wstring& folder,
                            std::wstring& tableName);
