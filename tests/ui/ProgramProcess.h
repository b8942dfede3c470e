#pragma once
// The real programmer in a temporary working folder, which is also its temporary folder (the
// single-instance socket lives there), on the offscreen platform.
#include "common/TempFolder.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <string>

inline QString ProgrammerPath() {
    return QStringLiteral(KORVAN_BINARY_DIR "/programmer");
}

inline void StartProgrammer(QProcess& process, const TempFolder& folder) {
    const QString path = QString::fromStdString(folder.Path().string());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), path);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(path);
    process.start(ProgrammerPath(), {});
}

// Whether the program has written "Program OPENED" within the time.
inline bool WaitUntilOpened(const TempFolder& folder, int milliseconds = 20000) {
    return QTest::qWaitFor(
        [&] { return folder.ReadFile("log.txt").find("Program OPENED") != std::string::npos; },
        milliseconds);
}
