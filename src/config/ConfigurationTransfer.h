#pragma once
// Reading the device's configuration into the settings pages and writing the changed parameters
// back, as batches of the session. Every "#P" line the device sends is a parameter reply, also
// outside a batch (a command typed in the terminal); while a write waits for its verification,
// the replies for its parameters are judged by it first.
#include "config/WriteVerification.h"
#include "support/TString.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <memory>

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
    // Sends every modified parameter that holds a value, in number order, then " #S15=1", then
    // (configuration 1.58 and later) reads each written parameter back; nothing when there is
    // nothing to send.
    void WriteConfiguration();

signals:
    // A write found nothing to send; leftOut Integer fields were modified but empty.
    void NothingToWrite(int leftOut);
    // A write batch is over, or the session ended before it was.
    void WriteChecked(const WriteReport& report);

private:
    struct Batch {
        std::unique_ptr<WriteVerification> verification; // none for a read
    };

    void ParameterReplied(const TString& line);
    void CommandUnanswered(const TString& command);
    void BatchFinished();
    void SessionEnded();
    void ReportUnsent(const std::vector<int32_t>& numbers);

    DeviceSession& session;
    SettingsPages& pages;
    MessageSink& messages;
    SimpleLog& log;
    // The batches queued and not finished yet, oldest first. A write's parameters that its
    // verification does not confirm (unanswered, or held otherwise) are marked again.
    std::deque<Batch> batches;
};
