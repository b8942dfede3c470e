#pragma once
// The serial line on a real or virtual port through QSerialPort.
#include "link/SerialLine.h"

#include <QSerialPort>
#include <QString>

#include <memory>

class QtSerialLine : public SerialLine {
public:
    // Opens the port at the path (a device path or a system port name) for exclusive use;
    // null with the error code when that fails.
    static std::unique_ptr<SerialLine> Open(const QString& path, uint32_t& errorCode);

    ~QtSerialLine() override;

    void SetHandlers(InputHandler onInput, GoneHandler onGone) override;
    bool IsUsable() const override { return !gone; }
    uint32_t SetMode(int baudRate, int stopBitsCode) override;
    uint32_t SetControlLines() override;
    uint32_t SetBufferSizes(int bytes) override;
    uint32_t SetBaudRate(int baudRate) override;
    size_t BytesWaiting() override;
    size_t Read(uint8_t* into, size_t most) override;
    void Write(const uint8_t* bytes, size_t count) override;
    uint32_t Close() override;

private:
    QtSerialLine() = default;
    // The port's error since the call before, cleared; 0 when there was none.
    uint32_t TakeError();
    void OnError(QSerialPort::SerialPortError error);

    QSerialPort port;
    InputHandler onInput;
    GoneHandler onGone;
    bool gone = false;
};
