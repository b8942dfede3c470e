/*
 * Assembles one device without a window. Discovery wraps each opened line in a CPort tied to the
 * session and the write pacer, the session drives the port timer, and the settings pages are built
 * onto tab widgets that are never shown. Identification needs two things in either order: the
 * session's Identified loads the interface for the hardware type, and a "#S" reply with the serial
 * number register stores the number. CheckIdentified emits DeviceIdentified when both are in and
 * stops the status poll. The end of a session clears both flags and turns the poll back on for the
 * next device.
 */
#include "jobs/HeadlessDevice.h"

#include "devices/StatusReplies.h"
#include "link/DeviceRegisters.h"
#include "link/WritePacer.h"
#include "session/CPort.h"
#include "session/DeviceTypes.h"

#include <QLabel>

namespace {

// The two fixed pages come first, as in the window; the generated ones follow them.
std::unique_ptr<QTabWidget> FixedPages() {
    auto tabs = std::make_unique<QTabWidget>();
    tabs->addTab(new QLabel, QStringLiteral("Главная"));
    tabs->addTab(new QWidget, QStringLiteral("Радиоустройства"));
    return tabs;
}

SettingsPagesHooks Hooks(const DeviceSession& session) {
    SettingsPagesHooks hooks;
    // The hook holds the session by reference; both are members of this object, so the reference
    // lives as long as the pages.
    hooks.configVersion = [&session] { return session.ConfigVersion(); };
    return hooks;
}

} // namespace

HeadlessDevice::HeadlessDevice(PortEnumerator& enumerator, PortOpener opener, WritePacer& pacer,
                               SimpleLog& log)
    : discovery(enumerator, std::move(opener),
                [this, &pacer](std::unique_ptr<SerialLine> line, const TString& portName,
                               const TString& friendlyName) -> std::unique_ptr<ComPort> {
                    return std::make_unique<CPort>(std::move(line), portName, friendlyName, session,
                                                   pacer);
                }),
      session(discovery), portTimer(session, discovery, pacer.TimeSource()), tabs(FixedPages()),
      pages(tabs.get(), &window, log, *this, Hooks(session)), transfer(session, pages, *this, log) {
    session.OnReply(TString(u"#S"), this, [this](const TString& line) { StatusReplied(line); });
    connect(&session, &DeviceSession::Identified, this,
            [this](const TString&, int32_t hardwareVersion) {
                // The hardware version is turned into text to pick the device type whose interface
                // the pages load.
                pages.LoadInterface(DeviceTypeFromHardware(TString(hardwareVersion)), false);
                typeKnown = true;
                CheckIdentified();
            });
    connect(&session, &DeviceSession::Ended, this, [this] {
        typeKnown = false;
        identified = false;
        // The poll is turned back on so that the next device can be identified by its serial
        // number.
        session.SetStatusPollEnabled(true);
    });
}

HeadlessDevice::~HeadlessDevice() {
    // This runs in the destructor body, before any member is destroyed.
    session.Shutdown();
}

void HeadlessDevice::ShowError(const QString& text, const QString& caption) {
    emit Message(caption + QStringLiteral(": ") + text);
}

void HeadlessDevice::StatusReplied(const TString& line) {
    const StatusReply reply = ParseStatusReply(line);
    if (reply.kind == StatusReply::Kind::Register &&
        reply.registerNumber == DeviceRegister::SerialNumber) {
        session.SetSerialNumber(reply.valueText);
        CheckIdentified();
    }
}

void HeadlessDevice::CheckIdentified() {
    // Whichever of the type and the serial number arrives second emits the signal, and only once
    // per session.
    if (identified || !typeKnown || session.SerialNumber().IsEmpty())
        return;
    identified = true;
    session.SetStatusPollEnabled(false);
    emit DeviceIdentified();
}
