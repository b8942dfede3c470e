// A script of what happens to the radio devices, read from the input: Windows-1251 lines as the
// session hands them on ("#R" lines fill the list, register 64 replies remove devices, and the
// decoder takes the line's bytes as a radio message), texts typed into the zone, user and
// thermometer edits and left, batches that end and rebuild the rows from the units, deletions of
// a selected row, and assignments from the menu. No crash, no undefined behaviour, no read past
// the line or the bytes, and the row index always mirrors the list.
#include "FuzzScript.h"
#include "ReplyLine.h"
#include "WidgetFuzzing.h"
#include "config/MessageSink.h"
#include "config/ParameterModel.h"
#include "devices/RadioDecoding.h"
#include "devices/RadioDevices.h"
#include "devices/RadioUnits.h"
#include "link/PortDiscovery.h"
#include "qtsupport/QtText.h"
#include "session/DeviceSession.h"
#include "support/SimpleLog.h"

#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

class NoPorts : public PortEnumerator {
public:
    std::vector<PortCandidate> List() override { return {}; }
};

class NoMessages : public MessageSink {
public:
    void ShowError(const QString&, const QString&) override {}
};

// The user names and devices, zones and thermometers that have edits.
constexpr int32_t unitNumbers[] = {0, 20, 45, 46, 318, 319};
constexpr int unitCount = static_cast<int>(std::size(unitNumbers));
constexpr int32_t zoneLimit = 16;

// A list with edits for a few zone, user and thermometer parameters, made once.
struct Fixture {
    Fixture() {
        model.SetNumberSource(std::vector<int32_t>(std::begin(unitNumbers), std::end(unitNumbers)));
        for (int i = 0; i < unitCount; ++i)
            edits.push_back(new QLineEdit(&page));
        for (QLineEdit* edit : edits)
            model.RegisterEdit(edit, SpecialKind::None);
        list.setColumnCount(7);
        radio.Units().RefreshUnitTable();
    }

    NoPorts noPorts;
    PortDiscovery discovery{noPorts, {}, {}};
    DeviceSession session{discovery};
    SimpleLog log;
    QWidget page;
    std::vector<QLineEdit*> edits;
    ParameterModel model;
    QTreeWidget list;
    NoMessages messages;
    RadioDevices radio{session, model, &list, messages, log};
};

Fixture* fixture = nullptr;

void CheckIndex() {
    const RadioDeviceList& rows = fixture->radio.Rows();
    Require(static_cast<int>(rows.Index().size()) == rows.RowCount());
    for (int at = 0; at < rows.RowCount(); ++at) {
        const auto found = rows.Index().find(RadioDeviceList::Caption(rows.Row(at)).ToNarrow());
        Require(found != rows.Index().end() && found->second == at);
        Require(at == 0 || RadioDeviceList::Caption(rows.Row(at - 1)) <
                               RadioDeviceList::Caption(rows.Row(at)));
    }
}

// A line from the device: the chunk as a reply, and its bytes as a radio message.
void DeviceLine(FuzzScript& script) {
    const std::vector<uint8_t> bytes = script.Chunk();
    const TString line = ReplyLine(bytes.data(), bytes.size());
    if (const std::optional<RadioReply> reply = ParseRadioReply(line)) {
        Require(reply->identifier.Length() + reply->type.Length() < line.Length());
        Require(static_cast<int>(reply->data.size()) <= line.Length());
    }
    fixture->session.DispatchReply(line, std::string());
    DecodeRadioData(bytes, fixture->log);
}

// The user types into a unit's edit and leaves it.
void EditUnit(FuzzScript& script) {
    const int at = script.Byte() % unitCount;
    const std::vector<uint8_t> bytes = script.Chunk();
    const std::string narrow(bytes.begin(), bytes.end());
    fixture->edits[static_cast<size_t>(at)]->setText(ToQString(TString(narrow, 1251)));
    fixture->radio.Units().UnitParameterEdited(unitNumbers[at]);
}

QTreeWidgetItem* ChosenRow(FuzzScript& script) {
    const int count = fixture->radio.Rows().RowCount();
    const uint8_t choice = script.Byte();
    return count == 0 ? nullptr : fixture->radio.Rows().Row(choice % count);
}

void DeleteRow(FuzzScript& script) {
    if (QTreeWidgetItem* row = ChosenRow(script)) {
        row->setSelected(true);
        fixture->radio.DeleteSelectedDevice();
    }
}

// An entry of a column's assignment menu, as the user picks it for a row.
void AssignRow(FuzzScript& script) {
    QTreeWidgetItem* row = ChosenRow(script);
    const int32_t column = 1 + script.Byte() % 3;
    const std::vector<UnitChoice> choices = fixture->radio.Units().Choices(column, zoneLimit);
    const uint8_t choice = script.Byte();
    if (row && !choices.empty())
        fixture->radio.Units().Assign(row, column, choices[choice % choices.size()].number);
}

void Step(FuzzScript& script) {
    switch (script.Byte() % 5) {
    case 0:
        DeviceLine(script);
        break;
    case 1:
        EditUnit(script);
        break;
    case 2:
        emit fixture->session.BatchFinished(0); // the rows follow the units again
        break;
    case 3:
        DeleteRow(script);
        break;
    default:
        AssignRow(script);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fixture = StartWidgetFuzzing<Fixture>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzScript script(data, size);
    while (!script.AtEnd()) {
        Step(script);
        CheckIndex();
    }
    // Keep the list small: a fresh start now and then.
    if (fixture->radio.Rows().RowCount() > 200)
        fixture->radio.SessionEnded();
    return 0;
}
