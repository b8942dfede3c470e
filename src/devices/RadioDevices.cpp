/*
 * Connects the session's "#R" and "#S" replies to the radio device list. Each parsed radio reply
 * finds or adds the row for its identifier and fills its type, decoded data and receive time. A
 * nonzero deletion-register status reply carries the device's verdict on a deletion. Deletion
 * reaches the device only for "TW" types, while the unit parameters and the list rows follow at
 * once. A finished batch refills the rows from the unit parameters, and the session's end clears
 * them and leaves adding mode.
 */
#include "devices/RadioDevices.h"

#include "config/MessageSink.h"
#include "devices/RadioDecoding.h"
#include "devices/StatusReplies.h"
#include "link/DeviceRegisters.h"
#include "qtsupport/QtText.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "support/TimeStamp.h"

// Members are built in declaration order, so rows exists before units takes a reference to it.
RadioDevices::RadioDevices(DeviceSession& session, ParameterModel& parameters, QTreeWidget* list,
                           MessageSink& messages, FileLogBase& log, QObject* parent)
    : QObject(parent), session(session), messages(messages), log(log), rows(list),
      units(parameters, rows), adding(session) {
    session.OnReply(TString(u"#R"), this, [this](const TString& line) { HandleRadioReply(line); });
    session.OnReply(TString(u"#S"), this, [this](const TString& line) { HandleStatusReply(line); });
    connect(&session, &DeviceSession::BatchFinished, this, [this] { units.RefreshUnitTable(); });
}

void RadioDevices::HandleRadioReply(const TString& line) {
    // A line that does not parse is dropped without touching any row.
    const std::optional<RadioReply> reply = ParseRadioReply(line);
    if (!reply)
        return;
    QTreeWidgetItem* row = rows.FindOrAddRow(reply->identifier);
    RadioDeviceList::SetSubItem(row, RadioColumn::Type, reply->type);
    RadioDeviceList::SetSubItem(row, RadioColumn::Data, DecodeRadioData(reply->data, log));
    // Stamps the row with the time of its latest reply; ClearTimes blanks this column for every
    // row.
    RadioDeviceList::SetSubItem(row, RadioColumn::Time,
                                TString(FormatTime(TimeStamp::Now(), "h:m:s", 0), 1251));
}

void RadioDevices::HandleStatusReply(const TString& line) {
    const StatusReply reply = ParseStatusReply(line);
    if (reply.kind == StatusReply::Kind::Register &&
        reply.registerNumber == DeviceRegister::RadioDeletion && reply.value != 0)
        HandleDeleteResult(reply.valueText, reply.value);
}

void RadioDevices::HandleDeleteResult(const TString& valueText, int32_t value) {
    // Example: "12 0" gives result "0", so unit parameters lose 12 and rows numbered 12 go. "12 3"
    // shows "Ошибка удаления датчика 12" and keeps everything. Text without a blank is examined
    // whole.
    const int blank = valueText.Find(TString(u" "));
    const TString result = blank < 0 ? valueText : valueText.SubString(blank + 1, -1);
    if (!result.StartsWith(TString(u"0"))) {
        messages.ShowError(ToQString(TString(deletionFailedPrefix) + value),
                           QString::fromUtf16(deletionFailedCaption));
        return;
    }
    units.RemoveDeviceFromUnits(value);
    const TString number(value);
    // DeviceNumberText drops the caption's first and last character, so any row whose inner text
    // is the number matches, whatever its wrapping characters.
    rows.RemoveRows([&number](QTreeWidgetItem* row) {
        return RadioDeviceList::DeviceNumberText(row) == number;
    });
}

void RadioDevices::DeleteSelectedDevice() {
    // Only the first selected row's device is deleted on the device and in the units; the removal
    // below drops every selected row regardless.
    if (QTreeWidgetItem* row = rows.FirstSelectedRow()) {
        const TString numberText = RadioDeviceList::DeviceNumberText(row);
        CPort* port = session.ActivePort();
        // The device answers " #S64=<number>" through HandleDeleteResult; the row is removed here
        // without waiting for that answer.
        if (port && RadioDeviceList::SubItem(row, RadioColumn::Type).StartsWith(TString(u"TW")))
            port->Enqueue(TString(u" #S64=") + numberText, true, false);
        units.RemoveDeviceFromUnits(numberText.ToInt());
    }
    rows.RemoveRows([](QTreeWidgetItem* row) { return row->isSelected(); });
}

void RadioDevices::ClearTimes() {
    for (int at = 0; at < rows.RowCount(); ++at)
        RadioDeviceList::SetSubItem(rows.Row(at), RadioColumn::Time, TString());
}

void RadioDevices::SessionEnded() {
    rows.Clear();
    adding.Abandon();
}
