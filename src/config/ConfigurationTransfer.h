#pragma once
// Reading the device's configuration into the settings pages and writing the changed parameters
// back, as batches of the session. Every "#P" line the device sends is a parameter reply, also
// outside a batch (a command typed in the terminal).
#include "support/TString.h"

#include <QObject>

#include <cstdint>
#include <map>

class DeviceSession;
class MessageSink;
class SettingsPages;
class SimpleLog;

class ConfigurationTransfer : public QObject {
    Q_OBJECT

public:
    ConfigurationTransfer(DeviceSession& session, SettingsPages& pages, MessageSink& messages,
                          SimpleLog& log, QObject* parent = nullptr);

    // Asks for every parameter of the pages, in number order.
    void ReadConfiguration();
    // Sends every modified parameter, in number order, then " #S15=1"; nothing when none changed.
    void WriteConfiguration();

private:
    void CommandUnanswered(const TString& command);
    void ReportUnsent(const std::vector<int32_t>& numbers);

    DeviceSession& session;
    SettingsPages& pages;
    MessageSink& messages;
    SimpleLog& log;
    // Write lines sent in this session, by their text: an unanswered one marks its parameter
    // modified again, so the next write sends it.
    std::map<TString, int32_t> sentWrites;
};
