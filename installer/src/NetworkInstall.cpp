// The flow's network steps: the LAN cable or wireless guide page, the search in the wait dialog
// with the wireless setup wizard, the device list page, the device named by address or node name,
// and the driver for the device found.
#include "InstallerFlow.h"

#include "InstallErrors.h"
#include "KDInstallerDlgEx.h"
#include "NetworkSearch.h"
#include "SearchNetPrinterDlg.h"
#include "SearchNetworkType.h"
#include "ShowWaitDlg.h"
#include "SpoolerCheck.h"
#include "WirelessWizard.h"
#include "resource.h"

#include "classlib/MessageBox.h"

void InstallerFlow::PrepareNetwork(DeviceRecord& record)
{
    if (record.wConnection == ConnWired) {
        if (IsQuit(ShowPage(IDD_WLAN_CONFIRM, record)))
            return;
    } else if (record.wConnection == ConnWireless && record.wWlanWizard == 0) {
        const INT_PTR endCode = ShowPage(IDD_WLAN_SETUP_GUIDE, record);
        if (endCode == kEndBack) {
            ChooseConnection(record);
            return;
        }
        if (IsQuit(endCode))
            return;
    }
    if (record.bCustomInstall)
        SpecifyNetworkDevice(record);
    else
        SearchAndInstallNetwork(record);
}

void InstallerFlow::SearchAndInstallNetwork(DeviceRecord& record)
{
    if (!CheckSpoolerRunning())
        return;
    // A custom installation leaves the search to the list page.
    if (!record.bCustomInstall) {
        CShowWaitDlg wait(kWaitModeSearch, record);
        wait.DoModal();
        int32_t result = wait.m_nResult;

        if (result == kSearchNothing && record.wConnection == ConnWireless && record.wWlanWizard == 1) {
            const std::wstring wizard = WirelessWizardPath(m_strFolder, m_strIniPath);
            if (!CheckWirelessWizardPresent(wizard, nullptr))
                return;
            switch (RunWirelessWizard(wizard, record)) {
            case WizardAnswer::SearchAgain:
                wait.m_record.bRepeatSearch = true;
                wait.DoModal();
                result = wait.m_nResult;
                record.bWizardRan = true;
                break;
            case WizardAnswer::EndInstall:
                return;
            case WizardAnswer::GoBack:
                ResumeSearch(record);
                return;
            case WizardAnswer::Unexpected:
                ShowInstallError(ErrorInstallationFailed);
                return;
            }
        }

        if (result == kSearchUnconfigured) {
            ShowMessageBox(nullptr, L"Find Unconfigured Device\nConfigure IP Address",
                           L"Qorvane Orsavi Suite Installation", MB_OK | MB_ICONWARNING);
            record.bUnconfiguredFound = true;
        } else if (result != kSearchFound && result != kSearchNothing) {
            ShowInstallError(result);
            return;
        }
    }

    CSearchNetPrinterDlg list(record);
    list.m_strFolder = m_strFolder;
    list.m_strIniPath = m_strIniPath;
    const INT_PTR endCode = list.DoModal();
    if (endCode == kEndBack) {
        if (record.bCustomInstall)
            SpecifyNetworkDevice(record);
        else
            ChooseConnection(record);
    } else if (endCode == kEndNext) {
        record.bByNodeName = list.m_bByNodeName;
        record.strListModelName = list.m_rowChosen.strModelName;
        record.strIpAddress = list.m_rowChosen.strIpAddress;
        record.strNodeName = list.m_rowChosen.strNodeName;
        record.strSerialNumber = list.m_rowChosen.strSerialNumber;
        InstallDriver(record);
    } else if (endCode == kEndSpecifyDevice) {
        // The device is named on the search type page instead: the installation takes the typed
        // address or node name, as a custom installation does.
        record.bCustomInstall = true;
        SpecifyNetworkDevice(record);
    } else if (!IsQuit(endCode)) {
        // 526 after a failed wireless setup wizard, 512 and 513 when the search could not run.
        ShowInstallError(static_cast<int32_t>(endCode));
    }
}

void InstallerFlow::ResumeSearch(DeviceRecord& record)
{
    if (record.bCustomInstall && record.bWizardRan) {
        record.bWizardRan = false;
        SpecifyNetworkDevice(record);
    } else {
        ChooseConnection(record);
    }
}

void InstallerFlow::SpecifyNetworkDevice(DeviceRecord& record)
{
    for (;;) {
        if (!CheckSpoolerRunning())
            return;
        if (record.wSearchType == -1)
            record.wSearchType = SearchList;
        CSearchNetworkType page(record);
        const INT_PTR endCode = page.DoModal();
        if (endCode == kEndBack) {
            // Not back past the wireless setup wizard: this page once more.
            if (record.bCustomInstall && record.bWizardRan) {
                record.bWizardRan = false;
                continue;
            }
            ChooseConnection(record);
            return;
        }
        if (endCode != kEndNext)
            return;
        record.strTypedIpAddress = page.m_strIpAddress;
        record.strTypedNodeName = page.m_strNodeName;
        record.wSearchType = page.m_nSearchType;
        if (record.wSearchType == SearchList) {
            SearchAndInstallNetwork(record);
        } else if (record.wSearchType == SearchByIp || record.wSearchType == SearchByNode) {
            SearchSpecifiedDevice(record);
            InstallDriver(record);
        }
        return;
    }
}

void InstallerFlow::SearchSpecifiedDevice(DeviceRecord& record)
{
    CShowWaitDlg wait(kWaitModeSearch, record);
    wait.DoModal();
    record.strSerialNumber = wait.m_strFoundSerial;
}
