#include "devices/StatusPanel.h"

#include "link/DeviceRegisters.h"
#include "qtsupport/QtText.h"
#include "session/DeviceSession.h"
#include "session/DeviceTypes.h"
#include "session/Questions.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int MainsVoltageTenths = 70;

// Stops the port timer for the lifetime of the guard and restores its former state, so the
// session is not ticked while a modal question is open.
class PortTimerHold {
public:
    explicit PortTimerHold(QTimer* timer) : timer(timer), wasActive(timer && timer->isActive()) {
        if (timer)
            timer->stop();
    }
    ~PortTimerHold() {
        if (timer && wasActive)
            timer->start();
    }
    PortTimerHold(const PortTimerHold&) = delete;
    PortTimerHold& operator=(const PortTimerHold&) = delete;

private:
    QTimer* timer;
    bool wasActive;
};

} // namespace

StatusPanel::StatusPanel(DeviceSession& session, const StatusWidgets& widgets, Questions& questions,
                         StatusHooks hooks, QObject* parent)
    : QObject(parent), session(session), widgets(widgets), questions(questions),
      hooks(std::move(hooks)) {
    session.OnReply(TString(u"#S"), this, [this](const TString& line) { HandleStatusReply(line); });
    session.OnAnswer(" gsm?", this, [this](const TString& line) { HandleGsmReply(line); });
    connect(&session, &DeviceSession::Identified, this, &StatusPanel::IdentifyDevice);
    // The next device is offered the read again unless it is the same one.
    connect(&session, &DeviceSession::Ended, this, [this] {
        settingsQuestionHandled = false;
        ForgetLiveValues();
    });
}

// Without a device nothing on the panel is current: the values go rather than stay on screen as
// if they were.
void StatusPanel::ForgetLiveValues() {
    widgets.gsmStateLabel->clear();
    widgets.operatorLabel->clear();
    widgets.signalBar->setValue(0);
    widgets.voltageLabel->clear();
    widgets.sourceLabel->clear();
    widgets.guardStateLabel->clear();
    widgets.guardButton->setText(QStringLiteral("Включить"));
    widgets.guardButton->setEnabled(true);
}

void StatusPanel::HandleStatusReply(const TString& line) {
    const StatusReply reply = ParseStatusReply(line);
    if (reply.kind == StatusReply::Kind::BadNumber) {
        log.Write(TString(u"Bad status register: ") + line);
        return;
    }
    if (reply.kind != StatusReply::Kind::Register)
        return;
    switch (reply.registerNumber) {
    case DeviceRegister::Guard:
        ShowGuardState(reply.value);
        break;
    case DeviceRegister::SupplyVoltage:
        ShowVoltage(reply.value);
        break;
    case DeviceRegister::SerialNumber:
        session.SetSerialNumber(reply.valueText);
        OfferSettingsRead();
        break;
    default:
        break;
    }
}

void StatusPanel::ShowGuardState(int value) {
    if (value == 0 || value == 1) {
        widgets.guardStateLabel->setText(value == 1 ? QStringLiteral("вкл")
                                                    : QStringLiteral("выкл"));
        widgets.guardButton->setText(value == 1 ? QStringLiteral("Выключить")
                                                : QStringLiteral("Включить"));
        widgets.guardButton->setEnabled(true);
        return;
    }
    // Any other value is the exit delay still running, in tenths of a second.
    const TString seconds(value * 0.1);
    widgets.guardStateLabel->setText(ToQString(TString(u"Постановка ") + seconds + u" с"));
    widgets.guardButton->setText(QString());
    widgets.guardButton->setEnabled(false);
}

void StatusPanel::ShowVoltage(int value) {
    widgets.voltageLabel->setText(QLocale().toString(value * 0.1, 'g', 15));
    widgets.sourceLabel->setText(value >= MainsVoltageTenths ? QStringLiteral("220 В")
                                                             : QStringLiteral("резервное"));
}

void StatusPanel::HandleGsmReply(const TString& line) {
    const GsmStatus status = ParseGsmReply(line);
    QProgressBar* bar = widgets.signalBar;
    // A level outside the bar's range (a modem reports 99 for "unknown") pins it to the end.
    bar->setValue(std::clamp(status.signal, bar->minimum(), bar->maximum()));
    widgets.operatorLabel->setText(ToQString(status.operatorName));
    widgets.gsmStateLabel->setText(status.state);
}

void StatusPanel::IdentifyDevice(const TString& configVersion, int32_t hardwareVersion) {
    if (hooks.setRadioTabVisible)
        hooks.setRadioTabVisible(CompareVersions(configVersion, TString(u"1.45")) >= 0);
    {
        // The change handler runs once below, whether or not the selection changed.
        const QSignalBlocker quiet(widgets.deviceTypeList);
        widgets.deviceTypeList->setCurrentIndex(DeviceTypeFromHardware(TString(hardwareVersion)));
    }
    Run(hooks.deviceTypeChanged);
    OfferSettingsRead();
}

void StatusPanel::OfferSettingsRead() {
    const PortTimerHold hold(widgets.portTimer);
    if (settingsQuestionHandled || session.VersionLine().IsEmpty() ||
        session.SerialNumber().IsEmpty())
        return;
    settingsQuestionHandled = true;
    // The session may end while the question is open: remember the serial asked about.
    const TString serial = session.SerialNumber();
    AskOrRefresh(serial);
    rememberedSerial = serial;
}

void StatusPanel::AskOrRefresh(const TString& serial) {
    const bool offerWanted = !hooks.offerWanted || hooks.offerWanted();
    if (!offerWanted || (!rememberedSerial.IsEmpty() && rememberedSerial == serial)) {
        Run(hooks.refreshRadioTable);
        return;
    }
    if (questions.Question(QStringLiteral("Вопрос"),
                           QStringLiteral("Считать настройки с устройства?")))
        Run(hooks.startConfigurationRead);
    else
        Run(hooks.refreshRadioTable);
}

void StatusPanel::Run(const std::function<void()>& hook) {
    if (hook)
        hook();
}
