/*
 * Records what a DeviceSession emits, in plain fields that tests read after running the session.
 * Each connect ties one session signal to a lambda that either counts the signal or keeps its
 * latest argument, converted to QString where the argument is text. Counters show how often a
 * signal fired, and the other fields hold only the last value. The record itself is the receiver
 * of every connection, so the lambdas stop being called once it is destroyed. The Ending handler
 * also samples whether the session still has an active port at that moment.
 */
#pragma once
// What the session published, as the parts of the window that follow it would see it.
#include "session/DeviceSession.h"

#include <QObject>
#include <QStringList>

#include <vector>

class SessionRecord : public QObject {
public:
    explicit SessionRecord(DeviceSession& session) {
        connect(&session, &DeviceSession::Started, this, [this](const TString& port) {
            ++starts;
            portName = Text(port);
            connected = true;
        });
        connect(&session, &DeviceSession::Ending, this, [this, &session] {
            ++endings;
            // This is sampled during Ending rather than Ended, so it shows whether the link still
            // existed while the ending handlers ran.
            linkAliveWhenEnding = session.ActivePort() != nullptr;
        });
        connect(&session, &DeviceSession::Ended, this, [this] {
            ++ends;
            // connected goes false only on Ended, not on Ending, so a test that stops between the
            // two would still see it true.
            connected = false;
        });
        connect(&session, &DeviceSession::ReplyArriving, this, [this] { ++repliesArrived; });
        connect(&session, &DeviceSession::LineShown, this,
                [this](const TString& line) { shownLines.append(Text(line)); });
        connect(&session, &DeviceSession::VersionChanged, this,
                [this](const TString& line) { versionLine = Text(line); });
        connect(&session, &DeviceSession::SerialNumberChanged, this,
                [this](const TString& serial) { serialNumber = Text(serial); });
        connect(&session, &DeviceSession::Identified, this,
                [this](const TString& config, int32_t hardware) {
                    ++identifications;
                    configVersion = config;
                    hardwareVersion = hardware;
                });
        connect(&session, &DeviceSession::CommandSent, this, [this] { ++commandsSent; });
        connect(&session, &DeviceSession::BatchFinished, this,
                [this](int32_t errors) { batchErrors.push_back(errors); });
        connect(&session, &DeviceSession::PortTimerHoldRequested, this,
                [this](int ms) { portTimerHeldMs = ms; });
        connect(&session, &DeviceSession::UploadMessage, this,
                [this](const TString& text) { uploadMessage = Text(text); });
        connect(&session, &DeviceSession::UploadRangeChanged, this,
                [this](int maximum) { uploadMaximum = maximum; });
        connect(&session, &DeviceSession::UploadProgressChanged, this,
                [this](int position) { uploadProgress = position; });
        connect(&session, &DeviceSession::UploadEnded, this,
                [this](const TString& message) { uploadEnd = Text(message); });
    }

    // The conversion goes through the UTF-16 string, so device text with non-ASCII characters
    // arrives unchanged.
    QString Text(const TString& text) const { return QString::fromStdU16String(text.Str()); }

    int starts = 0;
    int endings = 0;
    int ends = 0;
    // The default is false, so it only turns true if an Ending signal actually found a live port.
    bool linkAliveWhenEnding = false;
    QString portName;
    bool connected = false;
    int repliesArrived = 0;
    QStringList shownLines;
    QString versionLine;
    QString serialNumber;
    int identifications = 0;
    TString configVersion;
    int32_t hardwareVersion = 0;
    int commandsSent = 0;
    std::vector<int32_t> batchErrors;
    int portTimerHeldMs = 0;
    QString uploadMessage;
    // Both start at -1, so a test can tell a signal that never fired from one that reported 0.
    int uploadMaximum = -1;
    int uploadProgress = -1;
    QString uploadEnd;
};
