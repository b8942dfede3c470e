// The real QSerialPort line on a pseudo-terminal, with the device model on the master side.
#include "LinkFixture.h"
#include "link/QtSerialLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The device end of a pseudo-terminal: what the program writes to the slave is read here.
class PtyDevice {
public:
    // slavePath stays empty if any step fails, and the test checks for that. The master is
    // non-blocking, so Serve's read returns when nothing is waiting.
    PtyDevice() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
            slavePath = ptsname(master);
        if (master >= 0)
            fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyDevice() { Close(); }

    void Close() {
        if (master >= 0)
            close(master);
        // Setting -1 stops a second close and tells RunUntil to stop serving.
        master = -1;
    }

    // The line settings the program made, as the master sees them.
    termios Settings() const {
        termios settings{};
        tcgetattr(master, &settings);
        return settings;
    }

    int Baud() const {
        const termios settings = Settings();
        // Any output speed other than B9600 is reported as 115200.
        return cfgetospeed(&settings) == B9600 ? 9600 : 115200;
    }

    // Passes the program's bytes to the model and its answer back.
    void Serve(DeviceModel& model) {
        uint8_t buffer[4096];
        for (;;) {
            // A read of zero or less, including "nothing waiting" on the non-blocking master, ends
            // the drain.
            const ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0)
                break;
            // The rate is read again for each chunk, so a baud change between reads reaches the
            // model.
            model.Receive(buffer, static_cast<size_t>(got), Baud());
        }
        // The model's answer is written only after everything waiting has been read.
        const std::vector<uint8_t> answer = model.TakeOutput();
        if (!answer.empty()) {
            EXPECT_EQ(write(master, answer.data(), answer.size()),
                      static_cast<ssize_t>(answer.size()));
        }
    }

    int master = -1;
    std::string slavePath;
};

// Alternates between Qt events, for up to 5 ms at a time, and serving the pseudo-terminal, until
// `done` holds or mostMs has passed. The final check decides the result, so a condition met on the
// last pass still counts.
bool RunUntil(PtyDevice& pty, DeviceModel& model, const std::function<bool()>& done,
              int mostMs = 5000) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < mostMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (pty.master >= 0)
            pty.Serve(model);
        QThread::msleep(1);
    }
    return done();
}

TEST(PtyLinkTest, IdentifiesTheDeviceOverARealPortAndNoticesItsEnd) {
    TempFolder folder;
    PtyDevice pty;
    ASSERT_FALSE(pty.slavePath.empty());
    uint32_t errorCode = 0;
    std::unique_ptr<SerialLine> line =
        QtSerialLine::Open(QString::fromStdString(pty.slavePath), errorCode);
    ASSERT_NE(line, nullptr) << "error " << errorCode;
    const TString path(pty.slavePath.c_str());
    auto port = std::make_unique<RecordingPort>(std::move(line), path,
                                                TString(u"Virtual port (") + path + ")");

    // The program must have set 8 data bits, two stop bits and no parity.
    const termios settings = pty.Settings();
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE(settings.c_cflag & CSTOPB);
    EXPECT_FALSE(settings.c_cflag & PARENB);

    DeviceModel model;
    port->SendText(TString());
    // The probe is answered at 9600, the rate the line is left at.
    ASSERT_TRUE(RunUntil(pty, model, [&] { return port->DevicePresent(); }));
    EXPECT_EQ(pty.Baud(), 9600);
    port->Enqueue(TString(u" ver"), true, false);
    port->Enqueue(TString(u" #S54?"), true, false);
    ASSERT_TRUE(RunUntil(pty, model, [&] { return port->With("Reply:").size() == 2; }));
    EXPECT_EQ(port->With("Reply:"),
              (std::vector<std::string>{"Reply:ver: Korvan GSM Конфигурация 1.58 HV401",
                                        "Reply:#S54:860000000000001"}));

    // The device end goes away: the line reports it once and gives no more input.
    pty.Close();
    // After the master closes, a failed read on the slave must appear in the log.
    EXPECT_TRUE(RunUntil(pty, model, [&] {
        return folder.ReadFile("log.txt").find("Error: ReadFile") != std::string::npos;
    }));
    port->SendText(TString(u" ver"));
    // The condition is never true, so this only lets the link run for 200 ms after a send on the
    // dead line.
    RunUntil(
        pty, model, [] { return false; }, 200);
    // Destroying the port closes the line, and that is logged as "closed".
    port.reset();
    EXPECT_NE(folder.ReadFile("log.txt").find("closed"), std::string::npos);
}

} // namespace
