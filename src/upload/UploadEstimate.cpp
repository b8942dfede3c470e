/*
 * Formats the transfer rate and the time left from the bytes confirmed since Start, measured on a
 * 32-bit millisecond clock; Text stays empty until there is progress and time has passed.
 */
#include "upload/UploadEstimate.h"

#include <algorithm>

namespace {

QString RateText(double bytesPerSecond) {
    if (bytesPerSecond < 1024)
        return QStringLiteral("%1 Б/с").arg(qRound(bytesPerSecond));
    return QStringLiteral("%1 КБ/с").arg(
        QString::number(bytesPerSecond / 1024, 'f', 1).replace(u'.', u','));
}

QString DurationText(int64_t seconds) {
    // Seconds are padded to two digits, so 64 seconds read 1:04.
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

void UploadEstimate::Start(int64_t totalBytes, int64_t doneBytes, uint32_t nowMs) {
    total = totalBytes;
    startBytes = doneBytes;
    startMs = nowMs;
}

QString UploadEstimate::Text(int64_t bytesDone, uint32_t nowMs) const {
    // Unsigned subtraction keeps the elapsed time right across a wrap of the clock.
    const uint32_t elapsedMs = nowMs - startMs;
    bytesDone = std::min(bytesDone, total); // the last block counts whole
    if (bytesDone <= startBytes || elapsedMs == 0)
        return QString();
    // For example, 4096 bytes over 2000 ms give 2048 B/s, shown as 2,0 КБ/с.
    const double bytesPerSecond = static_cast<double>(bytesDone - startBytes) * 1000 / elapsedMs;
    const int64_t secondsLeft =
        static_cast<int64_t>(static_cast<double>(total - bytesDone) / bytesPerSecond + 0.5);
    return QStringLiteral("%1, осталось %2")
        .arg(RateText(bytesPerSecond), DurationText(secondsLeft));
}
