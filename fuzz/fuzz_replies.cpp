// Arbitrary Windows-1251 lines through the parsers of the device's replies — status register,
// GSM state and version line — and through the status panel that shows their results on real
// widgets. No crash, no undefined behaviour, and every parsed part lies within the line.
#include "ReplyLine.h"
#include "WidgetFuzzing.h"
#include "devices/StatusPanel.h"
#include "link/PortDiscovery.h"
#include "session/DeviceSession.h"
#include "session/DeviceTypes.h"
#include "session/Questions.h"
#include "session/VersionLine.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cstdlib>
#include <memory>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

bool IsVersionText(const TString& text) {
    for (int at = 0; at < text.Length(); ++at) {
        if (text[at] != u'.' && (text[at] < u'0' || text[at] > u'9'))
            return false;
    }
    return true;
}

class NoQuestions : public Questions {
public:
    bool Question(const QString&, const QString&) override { return false; }
};

class NoPorts : public PortEnumerator {
public:
    std::vector<PortCandidate> List() override { return {}; }
};

// The main page's status fields on a session without a device, made once: widgets need the
// application object.
struct Panel {
    Panel() {
        deviceTypeList.addItems(DeviceTypeNames());
        signalBar.setRange(0, 31);
    }

    NoPorts noPorts;
    PortDiscovery discovery{noPorts, {}, {}};
    DeviceSession session{discovery};
    QLabel gsmStateLabel, operatorLabel, voltageLabel, sourceLabel, guardStateLabel;
    QComboBox deviceTypeList;
    QProgressBar signalBar;
    QPushButton guardButton;
    NoQuestions questions;
    StatusPanel panel{session,
                      StatusWidgets{&deviceTypeList, &gsmStateLabel, &operatorLabel, &signalBar,
                                    &voltageLabel, &sourceLabel, &guardStateLabel, &guardButton,
                                    nullptr},
                      questions, StatusHooks{}};
};

struct Fixture {
    Panel panel;
};

Fixture* fixture = nullptr;

void CheckStatusReply(const TString& line) {
    const StatusReply reply = ParseStatusReply(line);
    if (reply.kind == StatusReply::Kind::Register) {
        Require(reply.valueText.Length() < line.Length());
        Require(reply.value == reply.valueText.ToInt());
    }
    fixture->panel.panel.HandleStatusReply(line);
}

void CheckGsmReply(const TString& line) {
    const GsmStatus status = ParseGsmReply(line);
    Require(status.operatorName.Length() <= line.Length());
    Require(status.state.isEmpty() || line.Find(TString(u"Оператор=")) >= 0);
    fixture->panel.panel.HandleGsmReply(line);
    const QProgressBar& bar = fixture->panel.signalBar;
    Require(bar.value() >= bar.minimum() && bar.value() <= bar.maximum());
}

// A parsed line identifies the device on the panel, as the session does.
void CheckVersionLine(const TString& line) {
    const std::optional<VersionNumbers> numbers = ParseVersionLine(line);
    Require(numbers.has_value() == (line.Find(TString(u"Конфигурация")) >= 0));
    if (!numbers)
        return;
    Require(IsVersionText(numbers->configVersion));
    Require(numbers->hardwareVersion.value_or(0) >= 0);
    fixture->panel.session.SetVersion(line, numbers->configVersion,
                                      numbers->hardwareVersion.value_or(-1));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fixture = StartWidgetFuzzing<Fixture>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TString line = ReplyLine(data, size);
    CheckStatusReply(line);
    CheckGsmReply(line);
    CheckVersionLine(line);
    return 0;
}
