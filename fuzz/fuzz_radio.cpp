// Arbitrary Windows-1251 lines through the radio devices as the session hands them on: "#R"
// lines fill the list, register 64 replies remove devices, and the decoder takes the line's bytes
// as a radio message. No crash, no undefined behaviour, no read past the line or the bytes, and
// the row index always mirrors the list.
#include "ReplyLine.h"
#include "WidgetFuzzing.h"
#include "config/MessageSink.h"
#include "config/ParameterModel.h"
#include "devices/RadioDecoding.h"
#include "devices/RadioDevices.h"
#include "link/PortDiscovery.h"
#include "session/DeviceSession.h"
#include "support/SimpleLog.h"

#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>

#include <cstdlib>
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

// A list with edits for a few zone, user and thermometer parameters, made once.
struct Fixture {
    Fixture() {
        model.SetNumberSource({0, 20, 45, 46, 318, 319});
        for (int i = 0; i < 6; ++i)
            model.RegisterEdit(new QLineEdit(&page), SpecialKind::None);
        list.setColumnCount(7);
        radio.Units().RefreshUnitTable();
    }

    NoPorts noPorts;
    PortDiscovery discovery{noPorts, {}, {}};
    DeviceSession session{discovery};
    SimpleLog log;
    QWidget page;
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fixture = StartWidgetFuzzing<Fixture>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TString line = ReplyLine(data, size);
    if (const std::optional<RadioReply> reply = ParseRadioReply(line)) {
        Require(reply->identifier.Length() + reply->type.Length() < line.Length());
        Require(static_cast<int>(reply->data.size()) <= line.Length());
    }
    fixture->session.DispatchReply(line, std::string());
    DecodeRadioData(std::vector<uint8_t>(data, data + size), fixture->log);
    // Keep the list small: a fresh start now and then.
    if (fixture->radio.Rows().RowCount() > 200)
        fixture->radio.SessionEnded();
    CheckIndex();
    return 0;
}
