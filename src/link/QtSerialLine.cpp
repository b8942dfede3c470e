/*
 * Wraps a QSerialPort behind SerialLine. Open opens the port and connects its error and readyRead
 * signals to OnError and the input handler. Every code returned is a QSerialPort::SerialPortError
 * value, 0 for none. After a lost-line error the gone flag keeps writes and BytesWaiting idle, and
 * the port itself is closed later from the event loop.
 */
#include "link/QtSerialLine.h"

#include <QMetaObject>

namespace {

// Code 0 and any code other than 1 or 2 give one stop bit.
QSerialPort::StopBits StopBitsFromCode(int code) {
    switch (code) {
    case 1:
        return QSerialPort::OneAndHalfStop;
    case 2:
        return QSerialPort::TwoStop;
    default:
        return QSerialPort::OneStop;
    }
}

} // namespace

std::unique_ptr<SerialLine> QtSerialLine::Open(const QString& path, uint32_t& errorCode) {
    // The constructor is private, so the line is built with new rather than make_unique.
    std::unique_ptr<QtSerialLine> line(new QtSerialLine);
    line->port.setPortName(path);
    if (!line->port.open(QIODevice::ReadWrite)) {
        // The error is read while the port still exists; the line is destroyed on return.
        errorCode = static_cast<uint32_t>(line->port.error());
        return nullptr;
    }
    errorCode = 0;
    // The port is the context of both connections, so they end with the port; the lambdas hold a
    // raw pointer to the line that owns that port.
    QObject::connect(
        &line->port, &QSerialPort::errorOccurred, &line->port,
        [raw = line.get()](QSerialPort::SerialPortError error) { raw->OnError(error); });
    QObject::connect(&line->port, &QSerialPort::readyRead, &line->port, [raw = line.get()] {
        if (raw->onInput)
            raw->onInput();
    });
    return line;
}

QtSerialLine::~QtSerialLine() {
    // Disconnecting first keeps the port's signals from reaching handlers while members are being
    // destroyed.
    port.disconnect();
}

void QtSerialLine::SetHandlers(InputHandler input, GoneHandler goneHandler) {
    onInput = std::move(input);
    onGone = std::move(goneHandler);
}

uint32_t QtSerialLine::TakeError() {
    const QSerialPort::SerialPortError error = port.error();
    port.clearError();
    return static_cast<uint32_t>(error);
}

// When the other end closes or the device is pulled, the port reports a read, write or resource
// error while it stays open: the line is gone for good. It is closed from the event loop, not
// inside the port's own notification.
void QtSerialLine::OnError(QSerialPort::SerialPortError error) {
    const bool lineLost = error == QSerialPort::ReadError || error == QSerialPort::WriteError ||
                          error == QSerialPort::ResourceError;
    // The gone flag makes onGone fire once; errors other than read, write or resource errors leave
    // the line usable.
    if (gone || !lineLost)
        return;
    gone = true;
    QMetaObject::invokeMethod(&port, &QSerialPort::close, Qt::QueuedConnection);
    if (onGone)
        onGone(static_cast<uint32_t>(error));
}

uint32_t QtSerialLine::SetMode(int baudRate, int stopBitsCode) {
    port.clearError();
    // && stops at the first setting that fails, so the later settings are not applied and only
    // that failure's error is returned.
    const bool ok = port.setBaudRate(baudRate) && port.setDataBits(QSerialPort::Data8) &&
                    port.setParity(QSerialPort::NoParity) &&
                    port.setStopBits(StopBitsFromCode(stopBitsCode));
    return ok ? 0 : TakeError();
}

uint32_t QtSerialLine::SetControlLines() {
    port.clearError();
    const bool ok = port.setDataTerminalReady(true) && port.setRequestToSend(true);
    return ok ? 0 : TakeError();
}

uint32_t QtSerialLine::SetBufferSizes(int bytes) {
    // Qt keeps its own read buffer; the driver's queues are the system's.
    port.setReadBufferSize(bytes);
    return 0;
}

uint32_t QtSerialLine::SetBaudRate(int baudRate) {
    port.clearError();
    return port.setBaudRate(baudRate) ? 0 : TakeError();
}

size_t QtSerialLine::BytesWaiting() {
    return gone ? 0 : static_cast<size_t>(port.bytesAvailable());
}

size_t QtSerialLine::Read(uint8_t* into, size_t most) {
    const qint64 got = port.read(reinterpret_cast<char*>(into), static_cast<qint64>(most));
    // A failed read returns -1 from Qt and counts as 0 bytes.
    return got > 0 ? static_cast<size_t>(got) : 0;
}

void QtSerialLine::Write(const uint8_t* bytes, size_t count) {
    if (gone)
        return;
    port.write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(count));
    port.flush();
}

uint32_t QtSerialLine::Close() {
    // A port that is not open, such as one already closed after a lost line, returns 0 without
    // touching the error state.
    if (!port.isOpen())
        return 0;
    // The error is cleared first, so the code returned is that of this close alone.
    port.clearError();
    port.close();
    return TakeError();
}
