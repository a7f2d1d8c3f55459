// The printer's media measurement: the query commands and their replies, and the two worker
// functions that run them behind the progress dialog.
#pragma once

#include "CommandSession.h"
#include "UnitConverter.h"

#include <cstdint>
#include <string>

// What a worker is given and what it fills; the new and edit dialog owns it.
struct CalibrationData {
    static constexpr uint32_t kBlockLength = UnitConverter::kBlockLength;

    // Empty: no printer name, both blocks zero, width 0.
    CalibrationData();

    std::wstring strPrinterName;
    uint8_t validityBlock[kBlockLength];  // 1 where the value starting at that position is valid
    uint8_t valueBlock[kBlockLength];     // the printer's media record
    float fWidth;                         // measured width in millimetres
};

class MediaQuery {
public:
    static constexpr uint8_t kStartCalibration[6] = {0x1B, 0x69, 0x55, 0x6D, 0x10, 0x00};
    static constexpr uint8_t kReadValidityBlock[5] = {0x1B, 0x69, 0x55, 0x6D, 0x12};
    static constexpr uint8_t kReadValueBlock[5] = {0x1B, 0x69, 0x55, 0x52, 0x3F};
    static constexpr uint8_t kMeasureWidth[5] = {0x1B, 0x69, 0x55, 0x6D, 0x11};
    static constexpr uint32_t kCalibrationTimeoutMs = 15000;
    static constexpr uint32_t kWidthTimeoutMs = 5000;

    CommandSession& Session() { return m_session; }
    UnitConverter& Converter() { return m_converter; }

    // The time a calibration query (start and both blocks) and the width query may take.
    void SetTimeouts(uint32_t calibrationMs, uint32_t widthMs)
    {
        m_nCalibrationTimeoutMs = calibrationMs;
        m_nWidthTimeoutMs = widthMs;
    }

    // Each is one transaction; true when the printer's answer was accepted.
    bool StartCalibration();
    // The buffers must be CalibrationData::kBlockLength bytes long.
    bool ReadValidityBlock(uint8_t* buffer, uint32_t length);
    bool ReadValueBlock(uint8_t* buffer, uint32_t length);
    // The width in millimetres; unchanged when the answer was not accepted.
    bool MeasureWidth(float& width);

private:
    bool ReadBlock(const uint8_t* command, uint32_t commandLength, uint8_t* buffer, uint32_t length);

    CommandSession m_session;
    UnitConverter m_converter;
    uint32_t m_nCalibrationTimeoutMs = kCalibrationTimeoutMs;
    uint32_t m_nWidthTimeoutMs = kWidthTimeoutMs;
};

// Worker results.
enum MediaWorkerResult : int {
    mediaSuccess = 0,
    mediaCommandModeFailed = 1,  // the enter or the leave command could not be written
    mediaPortUnsupported = 2,
    mediaNoAnswer = 4,           // a query was not answered or not accepted
    mediaPortFailed = 5,
};

// Progress dialog workers; the argument is a CalibrationData whose printer name is set. The
// calibration fills both blocks, the width measurement the width.
int CalibrateMediaWorker(void* argument);
int MeasureWidthWorker(void* argument);
