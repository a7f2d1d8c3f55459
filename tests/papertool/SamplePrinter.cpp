// papertool_sample.exe: the helper of scripts/papertool.sh, not a test. It sets up the sample a
// newcomer tries the custom paper tool with, in the Wine prefix it runs in, and takes pictures of
// the running tool.
//
//   papertool_sample.exe install PRINTER FOLDER
//       A printer named PRINTER of the model that krw77hct.ini (beside this program) describes, on
//       the port USB001 of the simulated printer; the model's installed paper files with three
//       sample papers, unless a paper source is installed already; and FOLDER\printer.txt, the
//       simulated printer's answers to media measurements (62 x 29 mm die-cut labels).
//   papertool_sample.exe picture TITLE FILE
//       Waits (30 s at most) for a window titled TITLE, saves its picture as FILE (PNG) and
//       closes the window.
//
// Exit code 0 when done, 1 on wrong arguments, 2 when a step failed (told on the error output).
#include "PaperToolFixtures.h"
#include "PrinterScripts.h"
#include "SpoolerPrinters.h"
#include "TestFiles.h"
#include "WindowPicture.h"
#include "ZkvBuilder.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
using namespace papertool_test;

int Fail(const char* what)
{
    std::fprintf(stderr, "papertool_sample: %s (error %lu)\n", what, GetLastError());
    return 2;
}

// The simulated printer's answers: a calibration finds die-cut labels 62 mm wide (59 mm of them
// printable, with 1.5 mm margins) and 29 mm long with 3 mm gaps; the width alone is 62.0 mm.
std::string SamplePrinterScript()
{
    MediaRecord record;
    record.Set(8, 697).Set(10, 307).Set(115, 18).Set(122, 18).Set(111, 378);
    record.values[121] = 1;  // die-cut labels
    record.validity[124] = 1;
    std::vector<std::string> lines = CalibrationScript(record);
    lines.push_back(std::string(kWidthQuery).append(" = 00 6C 02"));
    std::string script = "# Answers of the simulated printer to the custom paper tool's media measurements.\r\n";
    for (const std::string& line : lines)
        script.append(line).append("\r\n");
    return script;
}

int Install(const std::wstring& printer, const std::wstring& folder)
{
    const std::wstring driver = ModelDriverName();
    if (driver.empty())
        return Fail("no model in krw77hct.ini beside the program");
    if (!AddDummyDriver(driver, L"papertool_sample.drv"))
        return Fail("the printer driver could not be added");
    if (!AddPrinterOnPort(printer, driver, L"USB001"))
        return Fail("the printer could not be added");

    const ModelRecord model = TestModel(driver);
    if (!FileExists(DriverFolder() + L"\\" + model.strModelOmitCode + L"ad.txt")) {
        const std::vector<PaperRecord> papers = {Paper(L"Label 100 x 29", user, 513),
                                                 Paper(L"Tape 100", user, 514, 0x4a),
                                                 Paper(L"Shipping label 100 x 29", standard, 259)};
        ZkvVersionInfo version{L"1.00", L"1.00", model.strModelOmitCode + L"ad.zkv"};
        const std::wstring section = ModelSectionText();
        ZkvBuilder builder(model, papers, version, section);
        if (!builder.RebuildAndInstall(nullptr, static_cast<int32_t>(papers.size()), DriverFolder()))
            return Fail("the paper files could not be installed");
    }

    CreateDirectoryW(folder.c_str(), nullptr);
    WriteText(folder + L"\\printer.txt", SamplePrinterScript());
    return 0;
}

int TakePicture(const std::wstring& title, const std::wstring& file)
{
    HWND window = nullptr;
    for (int i = 0; i < 300 && !(window && IsWindowVisible(window)); ++i) {
        Sleep(100);
        window = FindWindowW(nullptr, title.c_str());
    }
    if (!window)
        return Fail("no window of that title");
    // The window's first painting settles before the picture is taken.
    Sleep(1000);
    const bool saved = SaveWindowPicture(window, file);
    PostMessageW(window, WM_CLOSE, 0, 0);
    return saved ? 0 : Fail("the picture could not be saved");
}
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    if (arguments.size() == 3 && arguments[0] == L"install")
        return Install(arguments[1], arguments[2]);
    if (arguments.size() == 3 && arguments[0] == L"picture")
        return TakePicture(arguments[1], arguments[2]);
    std::fprintf(stderr, "usage: papertool_sample.exe install PRINTER FOLDER | picture TITLE FILE\n");
    return 1;
}
