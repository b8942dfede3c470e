/*
 * Installs Qt's Russian translations and wraps every event delivery, so an exception escaping a
 * handler is caught, described and passed to the report callback.
 */
#include "ui/Application.h"

#include <QLibraryInfo>
#include <QTranslator>

#include <exception>

QTranslator* InstallQtTranslations(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    // A missing translation file or a failed install deletes the translator and returns null.
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

bool DeliverGuarded(const std::function<bool()>& deliver, const ExceptionReport& report) {
    QString description;
    try {
        return deliver();
    } catch (const std::exception& error) {
        description = QString::fromLocal8Bit(error.what());
    } catch (int code) {
        // Covers int throws such as the one from TimeStamp::FromDays.
        description = QStringLiteral("код %1").arg(code);
    } catch (...) {
        description = QStringLiteral("неизвестное исключение");
    }
    // Without a handler the exception is swallowed silently.
    if (report)
        report(description);
    return false;
}

bool Application::notify(QObject* receiver, QEvent* event) {
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); }, report);
}
