#pragma once
// The status panel and the device commands on real widgets, attached to a session against the
// simulated device by their own constructors, as in the program.
#include "devices/DeviceCommands.h"
#include "devices/ScriptedQuestions.h"
#include "devices/StatusPanel.h"
#include "session/DeviceTypes.h"
#include "session/SessionHarness.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

class LiveStatus {
public:
    explicit LiveStatus(DeviceOptions options = {}) : harness(std::move(options)) {
        deviceTypeList.addItems(DeviceTypeNames());
        signalBar.setRange(0, 31);
        guardButton.setText(QStringLiteral("Включить"));
        clearKeys.setText(QStringLiteral("Очистка памяти"));
        addKey.setText(QStringLiteral("Добавление"));
        resetLogin.setText(QStringLiteral("Сброс логина"));
        StatusHooks hooks;
        hooks.setRadioTabVisible = [this](bool visible) { radioTabVisible = visible; };
        hooks.startConfigurationRead = [this] { ++readsStarted; };
        panel = std::make_unique<StatusPanel>(
            harness.session,
            StatusWidgets{&deviceTypeList, &gsmStateLabel, &operatorLabel, &signalBar,
                          &voltageLabel, &sourceLabel, &guardStateLabel, &guardButton,
                          harness.portTimer.Timer()},
            questions, hooks);
        commands = std::make_unique<DeviceCommands>(
            DeviceCommandButtons{&guardButton, &clearKeys, &addKey, &resetLogin}, harness.session,
            questions);
    }

    // The session ends while the panel it reports to still exists.
    ~LiveStatus() { harness.session.Shutdown(); }

    // Connected, identified and past the offer to read the configuration.
    void Connect() {
        harness.RunUntilConnected();
        harness.Run(1500);
    }

    // The commands the device received from the given one on, keep-alives left out.
    std::vector<std::u16string> CommandsSince(size_t from) const {
        const std::vector<std::u16string> all = harness.Commands();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }

    SessionHarness harness;
    ScriptedQuestions questions;
    QComboBox deviceTypeList;
    QLabel gsmStateLabel, operatorLabel, voltageLabel, sourceLabel, guardStateLabel;
    QProgressBar signalBar;
    QPushButton guardButton, clearKeys, addKey, resetLogin;
    bool radioTabVisible = false;
    int readsStarted = 0;
    std::unique_ptr<StatusPanel> panel;
    std::unique_ptr<DeviceCommands> commands;
};
