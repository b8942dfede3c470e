#pragma once
// The live state of the connected device on the main page: type, GSM, power and guard. Attaches
// itself to the session's status and GSM replies and to its identification; keeps the serial
// number in the session and offers, once per device, to read its configuration.
#include "devices/StatusReplies.h"
#include "support/SimpleLog.h"
#include "support/TString.h"

#include <QObject>

#include <functional>

class DeviceSession;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class Questions;

struct StatusWidgets {
    QComboBox* deviceTypeList = nullptr;
    QLabel* gsmStateLabel = nullptr;
    QLabel* operatorLabel = nullptr;
    QProgressBar* signalBar = nullptr;
    QLabel* voltageLabel = nullptr;
    QLabel* sourceLabel = nullptr;
    QLabel* guardStateLabel = nullptr;
    QPushButton* guardButton = nullptr;
    QTimer* portTimer = nullptr; // held while the offer to read the configuration is open
};

// What the panel asks of the rest of the program; unset hooks do nothing.
struct StatusHooks {
    std::function<void(bool visible)> setRadioTabVisible;
    // The device-type list's change handler (rebuilds the settings pages for the selected type).
    std::function<void()> deviceTypeChanged;
    // Starts a configuration read as the button "Считать из устройства" does.
    std::function<void()> startConfigurationRead;
    std::function<void()> refreshRadioTable;
    // False while nothing is to be asked after identification (a series writes every device).
    std::function<bool()> offerWanted;
};

class StatusPanel : public QObject {
    Q_OBJECT

public:
    StatusPanel(DeviceSession& session, const StatusWidgets& widgets, Questions& questions,
                StatusHooks hooks, QObject* parent = nullptr);

    void HandleStatusReply(const TString& line);
    void HandleGsmReply(const TString& line);
    void IdentifyDevice(const TString& configVersion, int32_t hardwareVersion);
    void OfferSettingsRead();

    bool SettingsQuestionHandled() const { return settingsQuestionHandled; }
    const TString& RememberedSerial() const { return rememberedSerial; }

private:
    void ForgetLiveValues();
    void ShowGuardState(int value);
    void ShowVoltage(int value);
    void AskOrRefresh(const TString& serial);
    static void Run(const std::function<void()>& hook);

    DeviceSession& session;
    StatusWidgets widgets;
    Questions& questions;
    StatusHooks hooks;
    SimpleLog log;
    bool settingsQuestionHandled = false;
    TString rememberedSerial; // kept for the whole program run, never saved
};
