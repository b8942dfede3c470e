#include "qtsupport/DataFolders.h"

#include <QCoreApplication>
#include <QDir>

QString DataFolder(const QString& name) {
    if (QDir(name).exists() || !QCoreApplication::instance())
        return name;
    // KORVAN_INSTALLED_DATA: the installed data folder relative to the installed executable.
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' +
                                              QStringLiteral(KORVAN_INSTALLED_DATA) + u'/' + name);
    return QDir(installed).exists() ? installed : name;
}
