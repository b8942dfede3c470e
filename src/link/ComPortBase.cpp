/*
 * Sets the line up in the constructor and closes it in the destructor, and turns the line's data
 * notifications into a single queued call on the event loop that hands the waiting bytes to
 * OnBytesAvailable. SetBaudRate only records the rate and tells the pacer. ApplyBaudRate, the call
 * that changes the line itself, is private, so only this class and its friend WritePacer can reach
 * it. The pollScheduled, receiving and pollDeferred flags keep polls from piling up or nesting.
 */
#include "link/ComPortBase.h"

#include "link/WritePacer.h"

#include <QMetaObject>
#include <QPointer>
#include <QScopeGuard>

#include <utility>

ComPortBase::ComPortBase(std::unique_ptr<SerialLine> openLine, const TString& portName,
                         const TString& friendlyName, int baudRate, int stopBitsCode,
                         WritePacer& pacer)
    : portName(portName), friendlyName(friendlyName), baudRate(baudRate), line(std::move(openLine)),
      pacer(pacer), lineBaudRate(baudRate) {
    if (!portName.IsEmpty())
        log.SetTag(portName);
    // Each setup failure is logged with its code and construction goes on regardless.
    if (const uint32_t code = line->SetMode(baudRate, stopBitsCode))
        LogFailure(u"SetCommState", code);
    // Pseudo-terminals have no modem lines; the port stays usable without them.
    if (const uint32_t code = line->SetControlLines())
        LogFailure(u"SetCommState", code);
    if (const uint32_t code = line->SetBufferSizes(QueueSize))
        LogFailure(u"SetupComm", code);
    // Both handlers capture this, so the destructor clears them before the line is closed.
    line->SetHandlers([this] { SchedulePoll(); },
                      [this](uint32_t code) { LogFailure(u"ReadFile", code); });
    log.Write(std::string("opened"));
}

ComPortBase::~ComPortBase() {
    pacer.Forget(*this);
    line->SetHandlers({}, {});
    if (const uint32_t code = line->Close())
        LogFailure(u"CloseHandle handle", code);
    log.Write(std::string("closed"));
}

void ComPortBase::LogFailure(const char16_t* call, uint32_t code) {
    log.WriteError(TString(call), code);
}

void ComPortBase::SetBaudRate(int rate) {
    baudRate = rate;
    pacer.ChangeBaud(*this, rate);
}

void ComPortBase::ApplyBaudRate(int rate) {
    lineBaudRate = rate;
    if (const uint32_t code = line->SetBaudRate(rate))
        LogFailure(u"SetCommState", code);
}

// Input is handled from the event loop, never from inside the line's own notification, so a
// handler may destroy the link (and its line) safely.
void ComPortBase::SchedulePoll() {
    // Any number of notifications before the queued call runs collapse into one poll.
    if (pollScheduled)
        return;
    pollScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before polling, so bytes that arrive during PollInput schedule a fresh call.
            pollScheduled = false;
            PollInput();
        },
        Qt::QueuedConnection);
}

void ComPortBase::PollInput() {
    // A nested call, from an event loop opened inside a handler, only leaves a mark; the outer
    // loop below sees pollDeferred and reads again once the handler returns.
    if (receiving) {
        pollDeferred = true;
        return;
    }
    const QPointer<ComPortBase> self(this);
    do {
        pollDeferred = false;
        if (sessionEnded || !line->IsUsable())
            return;
        const size_t count = line->BytesWaiting();
        if (count == 0)
            return;
        receiving = true;
        // Cleared when the handler throws too, unless it destroyed this object.
        const auto receivingEnds = qScopeGuard([this, &self] {
            if (self)
                receiving = false;
        });
        OnBytesAvailable(count);
        // The handler destroyed this object: leave without touching any member.
        if (!self)
            return;
    } while (pollDeferred);
}
