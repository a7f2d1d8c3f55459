// The library's application object: it exists so that message boxes have the library's name.
#include "classlib/WinApp.h"

class CVexlorApp : public CWinApp {
public:
    CVexlorApp() = default;
    ~CVexlorApp() override = default;
};

CVexlorApp theApp;
