#pragma once
// The application object. An exception that escapes an event handler is reported (logged and
// shown) and the program goes on, instead of ending the program.
#include <QApplication>

#include <functional>

// Receives the description of the escaped exception.
using ExceptionReport = std::function<void(const QString& description)>;

// Runs one delivery; an exception from it goes to the report and counts as not handled.
bool DeliverGuarded(const std::function<bool()>& deliver, const ExceptionReport& report);

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    void SetExceptionReport(ExceptionReport handler) { report = std::move(handler); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    ExceptionReport report;
};
