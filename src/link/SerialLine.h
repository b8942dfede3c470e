#pragma once
// The serial line as the link sees it: one open port in the devices' fixed mode. Calls that can
// fail return an error code (0 on success) for the caller's log; nothing throws.
#include <cstddef>
#include <cstdint>
#include <functional>

class SerialLine {
public:
    virtual ~SerialLine() = default;

    // Raised when input arrives; may come from inside the event loop at any time.
    using InputHandler = std::function<void()>;
    // Raised once when the line is gone (the other end closed, the device was unplugged).
    using GoneHandler = std::function<void(uint32_t errorCode)>;
    virtual void SetHandlers(InputHandler onInput, GoneHandler onGone) = 0;

    // False once the line is gone: no more input arrives and writes go nowhere.
    virtual bool IsUsable() const = 0;

    // Baud rate, 8 data bits, no parity, stop bits by code (0 one, 1 one and a half, 2 two).
    virtual uint32_t SetMode(int baudRate, int stopBitsCode) = 0;
    // DTR and RTS on.
    virtual uint32_t SetControlLines() = 0;
    // Driver queue sizes where the platform allows it.
    virtual uint32_t SetBufferSizes(int bytes) = 0;
    virtual uint32_t SetBaudRate(int baudRate) = 0;

    virtual size_t BytesWaiting() = 0;
    // Returns the number of bytes actually read.
    virtual size_t Read(uint8_t* into, size_t most) = 0;
    // Written count and errors do not matter to the link: a lost frame shows up as a time-out.
    virtual void Write(const uint8_t* bytes, size_t count) = 0;
    virtual uint32_t Close() = 0;
};
