#pragma once
// The lowest layer of the link: one open serial line in the devices' fixed mode, with the port's
// own log. Failures of line calls are logged and never thrown.
#include "link/SerialLine.h"
#include "support/SimpleLog.h"
#include "support/TString.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <memory>

class WritePacer;

class ComPortBase : public QObject {
    Q_OBJECT

public:
    static constexpr int QueueSize = 8192;

    // Takes over a line that is already open; construction never fails.
    ComPortBase(std::unique_ptr<SerialLine> line, const TString& portName,
                const TString& friendlyName, int baudRate, int stopBitsCode, WritePacer& pacer);
    ~ComPortBase() override;
    ComPortBase(const ComPortBase&) = delete;
    ComPortBase& operator=(const ComPortBase&) = delete;

    // Called with the number of bytes waiting in the input queue.
    virtual void OnBytesAvailable(size_t count) = 0;

    // Hands waiting input to OnBytesAvailable. Never entered twice: a call made while a handler
    // runs (a modal dialog's event loop) is answered by the outer call once that handler returns.
    void PollInput();
    // The change reaches the line right before the next frame written after it.
    void SetBaudRate(int rate);

    // A handler that ends the session (and hands the object to deferred deletion) sets this, so
    // the receiver, the pump and the tick stop touching the link.
    void MarkSessionEnded() { sessionEnded = true; }
    bool SessionEnded() const { return sessionEnded; }
    // A handler of received input is running (a modal dialog's event loop may be open in it).
    bool HandlerRunning() const { return receiving; }

    // False once the line reported itself gone: nothing arrives on it any more.
    bool LineUsable() const { return line->IsUsable(); }

    SimpleLog& Log() { return log; }
    const TString& PortName() const { return portName; }
    const TString& FriendlyName() const { return friendlyName; }
    int32_t BaudRate() const { return baudRate; }
    bool BaudHunting() const { return baudHunting; }
    void SetBaudHunting(bool hunting) { baudHunting = hunting; }
    // Echo flag of the command being processed; port discovery's still-present mark as well.
    bool EchoFlag() const { return echoFlag; }
    void SetEchoFlag(bool flag) { echoFlag = flag; }

protected:
    SerialLine& Line() { return *line; }
    WritePacer& Pacer() { return pacer; }
    void LogFailure(const char16_t* call, uint32_t code);

private:
    friend class WritePacer;
    void ApplyBaudRate(int rate);
    void WriteToLine(const uint8_t* bytes, size_t count) { line->Write(bytes, count); }
    int32_t LineBaudRate() const { return lineBaudRate; }
    void SchedulePoll();

    SimpleLog log;
    TString portName;
    TString friendlyName;
    int32_t baudRate;
    bool baudHunting = true;
    bool echoFlag = true;
    std::unique_ptr<SerialLine> line;
    WritePacer& pacer;
    int32_t lineBaudRate;
    bool sessionEnded = false;
    bool receiving = false;
    bool pollDeferred = false;
    bool pollScheduled = false;
};
