#pragma once
// The application's link class: fills in the link's virtual operations for the device session —
// identification, the status poll, the reply dispatch, batch progress, upload notifications and
// the start and end of the session — and publishes them through the session.
#include "link/ComPort.h"

class DeviceSession;

class CPort : public ComPort {
    Q_OBJECT

public:
    CPort(std::unique_ptr<SerialLine> line, const TString& portName, const TString& friendlyName,
          DeviceSession& session, WritePacer& pacer = WritePacer::Shared());

    // Commands of the current batch that ended with NoReply; a batch sets it to 0 when it starts.
    int32_t ErrorCount() const { return errorCount; }
    void ResetErrorCount() { errorCount = 0; }

    void ShowMessage(const TString& text) override;
    void HandleReplyLine(const TString& line) override;
    void ShowReceivedLine(const TString& line) override;
    void FirmwareDone() override;
    void SetUploadProgress(int position) override;
    void SetUploadRange(int maximum) override;
    void UploadFinished(const TString& message) override;
    void UploadStarted() override;
    void UploadTransferStarted() override;
    void DeviceFound(const TString& text) override;
    void DeviceLost() override;
    void Pause(uint32_t milliseconds) override;
    void NoReply() override;
    void CommandSent() override;
    void PollStatus() override;
    void BatchDone() override;

private:
    // Takes the versions from a version line into the session; a line without "Конфигурация"
    // changes nothing.
    void VersionLine(const TString& line);

    DeviceSession& session;
    int32_t errorCount = 0;
};
