// The installer cannot add a printer while the print spooler is stopped: it checks first.
#pragma once

#include <cstdint>

// The print spooler service's current state (SERVICE_RUNNING and the like), 0 when it cannot be
// asked. Asking needs no more than the right to connect to the service manager and to query the
// one service.
uint32_t QuerySpoolerState();

// True when the print spooler service runs; otherwise warns the user and returns false.
bool CheckSpoolerRunning();
