/*
 * Keeps the header's connection line current. One lambda rebuilds the text from the session's
 * active port, the discovery's port names, the open tab and a shared ConnectionMemory. It runs
 * once at setup and again on each session signal, discovery pass and tab change. The memory holds
 * what only the signals tell: an upload under way, whether a pass has run, and the port of the
 * session that just ended. Ending records that port, and the redraw after Ended names it in the
 * searching text; Started and ShuttingDown clear it.
 */
#include "ui/ConnectionStateView.h"

#include "link/PortDiscovery.h"
#include "qtsupport/QtText.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "session/DeviceTypes.h"
#include "session/PortTimer.h"
#include "ui/TForm1.h"

#include <QLabel>
#include <QTabWidget>

#include <memory>

namespace {

// What the line says besides what the session and discovery hold now.
struct ConnectionMemory {
    // Set by UploadStarted and cleared by UploadEnded and Ending. While it is set, the
    // identification hint is left out of the connected text.
    bool uploading = false;
    bool searched = false; // a discovery pass ran since the last session
    TString lostPort;      // the port of the session that ended, until the next one starts
};

// Joins the discovery's names with commas, so COM3 and COM5 give "порты COM3, COM5"; with no names
// it gives the no-ports text.
QString PortList(const PortDiscovery& discovery) {
    QStringList names;
    for (const TString& name : discovery.PortNames())
        names << ToQString(name);
    return names.isEmpty() ? QStringLiteral("нет доступных портов")
                           : QStringLiteral("порты ") + names.join(QStringLiteral(", "));
}

// The port list appears only after a discovery pass has run. While lostPort is set, the
// lost-connection sentence comes before the searching text.
QString SearchingText(const PortDiscovery& discovery, const ConnectionMemory& memory) {
    const QString searching = memory.searched
                                  ? QStringLiteral("Поиск устройства: ") + PortList(discovery)
                                  : QStringLiteral("Поиск устройства…");
    if (memory.lostPort.IsEmpty())
        return searching;
    return QStringLiteral("Связь с устройством на %1 потеряна. ").arg(ToQString(memory.lostPort)) +
           searching;
}

// With no version line and no upload running, the device is not yet identified, and the text ends
// with a hint that depends on the open tab. Otherwise the device type from the hardware version is
// added, with type 0 read as unknown, and then the upload note if one is running.
QString ConnectedText(const DeviceSession& session, const CPort& port, bool onMainPage,
                      const ConnectionMemory& memory) {
    QString text = QStringLiteral("Подключено: %1, %2 бод")
                       .arg(ToQString(port.PortName()))
                       .arg(port.BaudRate());
    if (session.VersionLine().IsEmpty() && !memory.uploading) {
        // The status poll, which identifies the device, asks only while "Главная" is open.
        return text + (onMainPage ? QStringLiteral(". Определение устройства…")
                                  : QStringLiteral(". Чтобы определить устройство, откройте "
                                                   "«Главная»"));
    }
    if (!session.VersionLine().IsEmpty()) {
        const int type = DeviceTypeFromHardware(TString(session.HardwareVersion()));
        text += type == 0 ? QStringLiteral(", тип не известен")
                          : QStringLiteral(", ") + DeviceTypeNames().value(type);
    }
    if (memory.uploading)
        text += QStringLiteral(". Загрузка в устройство…");
    return text;
}

} // namespace

void ShowConnectionState(DeviceSession& session, const PortDiscovery& discovery,
                         PortTimer& portTimer, TForm1& window) {
    QLabel* label = window.Header().ConnectionStateLabel();
    QTabWidget* pages = window.Pages();
    // A shared pointer, so each connected lambda keeps the memory alive after this function
    // returns. session and discovery are captured by reference and must outlive the label.
    auto memory = std::make_shared<ConnectionMemory>();
    const auto show = [&session, &discovery, label, pages, memory] {
        const CPort* port = session.ActivePort();
        const QString text =
            port ? ConnectedText(session, *port, pages->currentIndex() == TForm1::MainTab, *memory)
                 : SearchingText(discovery, *memory);
        label->setText(text);
        label->setToolTip(text); // the whole line where a long port list is cut off
    };
    // Every connection uses label as its context, so Qt drops them all when the label is
    // destroyed.
    QObject::connect(&session, &DeviceSession::Started, label, [memory, show] {
        memory->lostPort = TString();
        show();
    });
    // This reads ActivePort() without a null check, so Ending must come while the port is still
    // active. It only records; the redraw comes with Ended.
    QObject::connect(&session, &DeviceSession::Ending, label, [&session, memory] {
        memory->lostPort = session.ActivePort()->PortName();
        memory->uploading = false;
        memory->searched = false;
    });
    QObject::connect(&session, &DeviceSession::ShuttingDown, label,
                     [memory] { memory->lostPort = TString(); });
    QObject::connect(&session, &DeviceSession::UploadStarted, label, [memory, show] {
        memory->uploading = true;
        show();
    });
    QObject::connect(&session, &DeviceSession::UploadEnded, label, [memory, show] {
        memory->uploading = false;
        show();
    });
    QObject::connect(&session, &DeviceSession::Ended, label, show);
    QObject::connect(&session, &DeviceSession::VersionChanged, label, show);
    QObject::connect(&session, &DeviceSession::Identified, label, show);
    QObject::connect(&portTimer, &PortTimer::DiscoveryPassed, label, [memory, show] {
        memory->searched = true;
        show();
    });
    // The identification hint depends on whether "Главная" is open, so a tab switch redraws.
    QObject::connect(pages, &QTabWidget::currentChanged, label, show);
    show();
}
