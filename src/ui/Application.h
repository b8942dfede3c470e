#pragma once
// The application object. An exception that escapes an event handler is reported (logged and
// shown) and the program goes on, instead of ending the program.
#include <QApplication>

#include <functional>

class QTranslator;

// Loads Qt's own Russian texts (standard buttons, file dialogs, context menus) when they are
// installed; the translator belongs to the application. Null when they are missing.
QTranslator* InstallQtTranslations(QCoreApplication& application);

// Receives the description of the escaped exception.
using ExceptionReport = std::function<void(const QString& description)>;

// Runs one delivery; an exception from it goes to the report and counts as not handled.
bool DeliverGuarded(const std::function<bool()>& deliver, const ExceptionReport& report);

class Application : public QApplication {
    Q_OBJECT

public:
    // Qt's standard texts are Russian from the start, like the program's own.
    Application(int& argc, char** argv) : QApplication(argc, argv) { InstallQtTranslations(*this); }
    void SetExceptionReport(ExceptionReport handler) { report = std::move(handler); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    ExceptionReport report;
};
