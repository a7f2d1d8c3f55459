// The installer flow with its pages answered from a script: each page whose only answer is its end
// code (ShowPage) is recorded with the record it was given, and ends with the next queued end code.
// The pages that hand a choice back run for real.
#pragma once

#include "InstallerFlow.h"

#include <deque>
#include <string>
#include <vector>

class ScriptedFlow : public InstallerFlow {
public:
    struct PageShown {
        UINT templateId;
        DeviceRecord record;
    };

    // End codes of the next pages, in order; IDOK (Finish on the last pages) once they run out.
    std::deque<INT_PTR> answers;
    std::vector<PageShown> pages;

    std::vector<UINT> PageIds() const
    {
        std::vector<UINT> ids;
        for (const PageShown& page : pages)
            ids.push_back(page.templateId);
        return ids;
    }
    const std::wstring& InstalledVersion() const { return m_strInstalledVersion; }
    const std::wstring& NewVersion() const { return m_strNewVersion; }

protected:
    INT_PTR ShowPage(UINT templateId, const DeviceRecord& record) override
    {
        pages.push_back({templateId, record});
        if (answers.empty())
            return IDOK;
        const INT_PTR code = answers.front();
        answers.pop_front();
        return code;
    }
};
