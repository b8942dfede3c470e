/*
 * Formats the simulator's traffic into readable lines and writes each to stderr, flushing after
 * every line. Commands arrive already decoded. Outgoing bytes are split into frames with
 * LinkFrame::Scan, and each frame is described by its payload kind. Text payloads are converted
 * from Windows-1251.
 */
#include "TrafficLog.h"

#include "link/LinkFrame.h"
#include "qtsupport/QtText.h"

#include <QCryptographicHash>
#include <QString>
#include <cstdio>

namespace TrafficLog {

namespace {

// The console takes the locale's encoding, not the device's Windows-1251.
void Write(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Byte 0 is the payload kind, and the text runs from byte 1 to the first zero byte or the
// payload's end. For the payload marker, 'h', 'i', 0, length stops at 3 and two characters are
// converted. A payload holding only the marker gives an empty text.
QString PayloadText(const LinkFrame::Frame& frame) {
    size_t length = 1;
    while (length < frame.length && frame.payload[length] != 0)
        ++length;
    const char* text = reinterpret_cast<const char*>(frame.payload + 1);
    return ToQString(TString(FromCp1251(text, length - 1)));
}

// Sounds breaks out to the return after the switch, which also names any value outside the three
// cases.
QString ImageKindName(DeviceImage kind) {
    switch (kind) {
    case DeviceImage::Firmware:
        return QStringLiteral("firmware");
    case DeviceImage::Profile:
        return QStringLiteral("profile");
    case DeviceImage::Sounds:
        break;
    }
    return QStringLiteral("sound set");
}

QString Describe(const LinkFrame::Frame& frame) {
    // Only kind 1 is a final frame; every other kind is logged as "more".
    const QString kind = frame.kind == 1 ? QStringLiteral("final") : QStringLiteral("more");
    if (frame.length > 0 && frame.payload[0] == LinkFrame::PresencePayload)
        return QStringLiteral("presence \"%1\"").arg(PayloadText(frame));
    if (frame.length > 0 && frame.payload[0] == LinkFrame::TextPayload)
        return QStringLiteral("\"%1\" (%2)").arg(PayloadText(frame), kind);
    return QStringLiteral("payload of %1 bytes (%2)").arg(frame.length).arg(kind);
}

} // namespace

void Note(const char* text) {
    Write(QString::fromUtf8(text));
}

void Received(const TString& command) {
    Write(command.IsEmpty() ? QStringLiteral("<-- keep-alive")
                            : QStringLiteral("<-- \"%1\"").arg(ToQString(command)));
}

// Scan calls the first callback for each good frame and the second for each damaged one. Either
// callback marks the output as framed, so the unframed summary appears only when neither callback
// ran. That summary reads wire.back(), so callers pass non-empty output.
void Sent(const std::vector<uint8_t>& wire) {
    bool framed = false;
    LinkFrame::Scan(
        wire.data(), wire.size(),
        [&framed](const LinkFrame::Frame& frame) {
            framed = true;
            Write(QStringLiteral("--> ") + Describe(frame));
            return true;
        },
        [&framed] {
            framed = true;
            Write(QStringLiteral("--> frame with a damaged checksum"));
        });
    // The boot loader's echo and status bytes.
    if (!framed)
        Write(QStringLiteral("--> %1 unframed bytes, the last 0x%2")
                  .arg(wire.size())
                  .arg(wire.back(), 2, 16, QLatin1Char('0')));
}

void Ignored(size_t byteCount, int lineBaud) {
    Write(QStringLiteral("<-- %1 bytes at %2 baud ignored (wrong rate)")
              .arg(byteCount)
              .arg(lineBaud));
}

void Settings(const LineSettings& settings) {
    Write(QStringLiteral("line: %1 baud, %2 data bits, %3 stop bits")
              .arg(settings.baud)
              .arg(settings.dataBits)
              .arg(settings.stopBits));
}

// The hex SHA-256 lets a caller compare it with the digest of the file it uploaded.
void UploadReceived(DeviceImage kind, const std::vector<uint8_t>& image) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(image.data(), static_cast<qsizetype>(image.size())),
                                 QCryptographicHash::Sha256);
    Write(QStringLiteral("upload received: %1, %2 bytes, sha256 %3: the device starts again")
              .arg(ImageKindName(kind))
              .arg(image.size())
              .arg(QString::fromLatin1(digest.toHex())));
}

} // namespace TrafficLog
