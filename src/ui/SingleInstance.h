#pragma once
// One running program per user: the first start listens on a local socket; a later start
// connects to it, which asks the first to bring its window to the front, and then ends.
#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT

public:
    inline static const QString DefaultName = QStringLiteral("Programmator Ternwell");

    explicit SingleInstance(QString name = DefaultName, QObject* parent = nullptr);

    // True when this is the only running instance (it now listens); false when another one runs
    // and has been asked to show its window.
    bool Start();

signals:
    // Another start asked this instance to show its window.
    void raiseRequested();

private:
    bool AskRunningInstance() const;

    QString name;
    QLocalServer* server;
};
