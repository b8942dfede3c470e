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
#include <functional>
#include <map>
#include <memory>
#include <optional>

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

    // Device texts by parameter number; complete is false when the session ended first.
    using CopyDone = std::function<void(const std::map<int32_t, TString>& texts, bool complete)>;
    // Asks for every parameter of the pages as a read does, with its progress, but keeps the
    // replies in a copy: the pages do not change.
    void ReadCopy(CopyDone done);

signals:
    // A write found nothing to send; leftOut Integer fields were modified but empty.
    void NothingToWrite(int leftOut);
    // A write batch is over, or the session ended before it was.
    void WriteChecked(const WriteReport& report);

private:
    struct Batch {
        std::unique_ptr<WriteVerification> verification; // none for a read
        std::optional<std::map<int32_t, TString>> copy;  // a read into a copy
        CopyDone copyDone;
    };

    void ParameterReplied(const TString& line);
    void CommandUnanswered(const TString& command);
    void StartRead(Batch batch);
    void BatchFinished();
    void FinishBatch(bool complete);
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
