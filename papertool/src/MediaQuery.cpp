/*
 * Runs the printer's media queries over a CommandSession, each query being one Transact with a
 * fixed command and reply length. RunInCommandMode wraps a worker's queries between Open, which
 * drains pending input and enters the command mode, and Close, which leaves it. The workers take a
 * CalibrationData, fill its blocks or its width, and return a MediaWorkerResult code. Open's codes
 * for not entered and unsupported pass straight through, as 1 and 2.
 */
#include "MediaQuery.h"

CalibrationData::CalibrationData() : validityBlock{}, valueBlock{}, fWidth(0.0f) {}

bool MediaQuery::StartCalibration()
{
    uint8_t reply[2] = {};
    // The start only counts when the second reply byte is 1; a reply shorter than two bytes
    // already fails inside Transact.
    return m_session.Transact(kStartCalibration, sizeof kStartCalibration, reply, sizeof reply,
                              m_nCalibrationTimeoutMs) &&
           reply[1] == 1;
}

bool MediaQuery::ReadBlock(const uint8_t* command, uint32_t commandLength, uint8_t* buffer, uint32_t length)
{
    // Any length other than the block length is refused before a command is sent, so a full reply
    // never runs past the caller's buffer.
    if (buffer == nullptr || length != CalibrationData::kBlockLength)
        return false;
    return m_session.Transact(command, commandLength, buffer, length, m_nCalibrationTimeoutMs);
}

bool MediaQuery::ReadValidityBlock(uint8_t* buffer, uint32_t length)
{
    return ReadBlock(kReadValidityBlock, sizeof kReadValidityBlock, buffer, length);
}

bool MediaQuery::ReadValueBlock(uint8_t* buffer, uint32_t length)
{
    return ReadBlock(kReadValueBlock, sizeof kReadValueBlock, buffer, length);
}

bool MediaQuery::MeasureWidth(float& width)
{
    uint8_t reply[3] = {};
    if (!m_session.Transact(kMeasureWidth, sizeof kMeasureWidth, reply, sizeof reply, m_nWidthTimeoutMs))
        return false;
    // Tenths of a millimetre; the printer answers a negative value when it could not measure.
    const int16_t tenths = UnitConverter::MakeInt16(reply[2], reply[1]);
    if (tenths < 0)
        return false;
    // A reply value of 526 becomes 52.6 mm; on every failed path `width` keeps its old value.
    width = static_cast<float>(tenths) / 10.0f;
    return true;
}

namespace {

// Opens the session, runs `queries` in the command mode and closes the session again.
template <class Queries>
int RunInCommandMode(MediaQuery& query, const std::wstring& printerName, Queries queries)
{
    CommandSession& session = query.Session();
    const int opened = session.Open(printerName, true);
    // Open has already given back a serial port it could not open, so ClosePort must not run here.
    if (opened == CommandSession::openPortFailed)
        return mediaPortFailed;  // the session has given the port back already
    // For any other failed open the port is given back, and Open's code is returned as the worker
    // result.
    if (opened != CommandSession::openEntered) {
        session.ClosePort();
        return opened;
    }
    int result = queries() ? mediaSuccess : mediaNoAnswer;
    // Close runs even after a failed query so the command mode is left; a failed leave command
    // replaces the query's result.
    if (session.Close() != 0)
        result = mediaCommandModeFailed;
    return result;
}

}  // namespace

int CalibrateMediaWorker(void* argument)
{
    auto* data = static_cast<CalibrationData*>(argument);
    MediaQuery query;
    return RunInCommandMode(query, data->strPrinterName, [&] {
        return query.StartCalibration() &&
               query.ReadValidityBlock(data->validityBlock, sizeof data->validityBlock) &&
               query.ReadValueBlock(data->valueBlock, sizeof data->valueBlock);
    });
}

int MeasureWidthWorker(void* argument)
{
    auto* data = static_cast<CalibrationData*>(argument);
    MediaQuery query;
    return RunInCommandMode(query, data->strPrinterName, [&] { return query.MeasureWidth(data->fWidth); });
}
