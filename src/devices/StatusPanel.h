#pragma once
// The live state of the connected device on the main page: version, serial number and type,
// GSM, power and guard. Fed by the session's reply dispatch; runs the identification that follows
// the version line and offers, once per device, to read its configuration.
#include "devices/StatusReplies.h"
#include "support/SimpleLog.h"
#include "support/TString.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class Questions;

struct StatusWidgets {
    QLabel* versionLabel = nullptr;
    QLineEdit* serialField = nullptr;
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
    // Register 64 with a value other than 0: the result of a radio device deletion.
    std::function<void(const TString& valueText, int value)> deletionResult;
};

class StatusPanel {
public:
    StatusPanel(const StatusWidgets& widgets, Questions& questions, StatusHooks hooks);

    void HandleStatusReply(const TString& line);
    void HandleGsmReply(const TString& line);
    void IdentifyDevice(const TString& configVersion, const TString& hardwareVersion);
    void OfferSettingsRead();

    // The session ended: the next device is offered the read again unless it is the same one.
    void ClearSettingsQuestion() { settingsQuestionHandled = false; }
    bool SettingsQuestionHandled() const { return settingsQuestionHandled; }
    const TString& RememberedSerial() const { return rememberedSerial; }

private:
    void ShowGuardState(int value);
    void ShowVoltage(int value);
    void AskOrRefresh();
    static void Run(const std::function<void()>& hook);

    StatusWidgets widgets;
    Questions& questions;
    StatusHooks hooks;
    SimpleLog log;
    bool settingsQuestionHandled = false;
    TString rememberedSerial; // kept for the whole program run, never saved
};
