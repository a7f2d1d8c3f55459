#include "InstallerFlow.h"

#include "KDInstallerDlgEx.h"
#include "resource.h"

#include "classlib/WinApp.h"

InstallerFlow::InstallerFlow() = default;

InstallerFlow::~InstallerFlow()
{
    if (m_hExeResources) {
        if (CWinApp* app = AfxGetApp())
            app->SetResourceHandle(m_hExeResources);
    }
}

void InstallerFlow::SetInstallerFolder(const std::wstring& folder)
{
    m_strFolder = folder;
    if (!m_strFolder.empty() && m_strFolder.back() != L'\\')
        m_strFolder += L'\\';
    m_strIniPath = m_strFolder + L"Setup.ini";
}

void InstallerFlow::AfterInstall(DeviceRecord& record)
{
    switch (record.wConnection) {
    case ConnLocalPort:
        // A local-port installation with pages goes on with its own pages.
        if (record.nMode == ModeSilent)
            FinishInstall(record);
        return;
    case ConnBluetooth: {
        const INT_PTR code = ShowPage(IDD_BLUETOOTH_AFTER, record);
        if (code == kEndQuit)
            return;
        if (code == kEndLocalPortInstaller) {
            record.wConnection = ConnLocalPort;
            InstallLocalPort(record, IDD_BLUETOOTH_AFTER);
            return;
        }
        FinishInstall(record);
        return;
    }
    default:
        FinishInstall(record);
        return;
    }
}

void InstallerFlow::InstallLocalPort(DeviceRecord record, UINT backTarget)
{
    // The local-port pages come with the rest of the wizard's steps; until then the installation
    // ends here.
    (void)record;
    (void)backTarget;
}

INT_PTR InstallerFlow::ShowPage(UINT templateId, const DeviceRecord& record)
{
    // The pages are wired in with the rest of the wizard's steps; until then no page is shown.
    (void)templateId;
    (void)record;
    return IDCANCEL;
}
