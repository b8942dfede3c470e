#include "ui/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace {
constexpr int ConnectMilliseconds = 1000;
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name(std::move(name)), server(new QLocalServer(this)) {
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, [this] {
        // The connection itself is the request; nothing is read from it.
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            socket->abort();
            socket->deleteLater();
            emit raiseRequested();
        }
    });
}

bool SingleInstance::Start() {
    if (AskRunningInstance())
        return false;
    if (server->listen(name))
        return true;
    if (server->serverError() == QAbstractSocket::AddressInUseError) {
        if (AskRunningInstance())
            return false; // it started meanwhile
        // Nobody answers, so the socket file was left by a program that crashed.
        QLocalServer::removeServer(name);
        if (server->listen(name))
            return true;
    }
    // Without a socket the program still runs, only unguarded.
    return true;
}

bool SingleInstance::AskRunningInstance() const {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(ConnectMilliseconds))
        return false;
    socket.disconnectFromServer();
    return true;
}
