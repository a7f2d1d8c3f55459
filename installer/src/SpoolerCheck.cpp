/*
 * Queries the print spooler's state through the service control manager and, when it is not
 * running, tells the user installation cannot continue.
 */
#include "SpoolerCheck.h"

#include "classlib/MessageBox.h"

#include <windows.h>

uint32_t QuerySpoolerState()
{
    SERVICE_STATUS status{};
    const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager)
        return 0;
    // A missing service or a failed query leaves dwCurrentState at the zero-initialised 0.
    const SC_HANDLE service = OpenServiceW(manager, L"Spooler", SERVICE_QUERY_STATUS);
    if (service) {
        if (!QueryServiceStatus(service, &status))
            status.dwCurrentState = 0;
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return status.dwCurrentState;
}

bool CheckSpoolerRunning()
{
    if (QuerySpoolerState() == SERVICE_RUNNING)
        return true;
    // Any state but running, including 0 for a query that got no answer, gets the warning.
    ShowMessageBox(nullptr,
                   L"Unable to start Windows Print Spooler service.\nInstallation cannot continue."
                   L"\n\n"
                   L"The Print Spooler service needs to be started for installation to complete.\nPlease contact "
                   L"your computer manufacturer, Microsoft customer support or your administrator for further help.",
                   L"Qorvane Printing Device Installation", MB_OK | MB_ICONWARNING);
    return false;
}
