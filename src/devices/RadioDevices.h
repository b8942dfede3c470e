#pragma once
// The radio devices of the connected device: the list filled from the device's "#R" lines and
// from the unit parameters, deletion of devices with the device's result in status register 64,
// the time column and the adding mode. Attaches itself to the session's replies and batches.
#include "devices/RadioAdding.h"
#include "devices/RadioDeviceList.h"
#include "devices/RadioUnits.h"
#include "support/TString.h"

#include <QObject>

class DeviceSession;
class FileLogBase;
class MessageSink;
class ParameterModel;
class QTreeWidget;

inline constexpr char16_t deletionFailedPrefix[] = u"Ошибка удаления датчика ";
inline constexpr char16_t deletionFailedCaption[] = u"Не выполнено";

class RadioDevices : public QObject {
    Q_OBJECT

public:
    // log: the general log, which receives the bytes of radio messages that do not decode.
    RadioDevices(DeviceSession& session, ParameterModel& parameters, QTreeWidget* list,
                 MessageSink& messages, FileLogBase& log, QObject* parent = nullptr);

    RadioDeviceList& Rows() { return rows; }
    RadioUnits& Units() { return units; }
    RadioAdding& Adding() { return adding; }

    void HandleRadioReply(const TString& line);
    // Register 64: the device number, a blank and the result ("0…" for success).
    void HandleDeleteResult(const TString& valueText, int32_t value);
    // Deletes the first selected device from the device and the unit parameters; every selected
    // row leaves the list.
    void DeleteSelectedDevice();
    void ClearTimes();
    // The session is over: no rows, and the adding mode is left.
    void SessionEnded();

private:
    void HandleStatusReply(const TString& line);

    DeviceSession& session;
    MessageSink& messages;
    FileLogBase& log;
    RadioDeviceList rows;
    RadioUnits units;
    RadioAdding adding;
};
