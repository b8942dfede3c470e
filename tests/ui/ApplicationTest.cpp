// An exception that escapes an event handler is reported and the program goes on.
#include "ui/Application.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Any QEvent::User delivered to this object throws an int, so an exception escapes from inside
// QCoreApplication::sendEvent.
class Throwing : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw 12; // as the programming-error guards do
        return QObject::event(event);
    }
};

// DeliverGuarded returns the call's result when nothing is thrown and false otherwise, reporting
// one description per exception. A std::exception gives what(), an int gives "код" and the number,
// and anything else gives a fixed text. The successful call reports nothing, so three entries are
// expected.
TEST(Application, EscapedExceptionsAreReportedAndDeliveryGoesOn) {
    QStringList reports;
    const ExceptionReport report = [&](const QString& description) { reports << description; };

    EXPECT_TRUE(DeliverGuarded([] { return true; }, report));
    EXPECT_FALSE(DeliverGuarded([]() -> bool { throw std::runtime_error("bad value"); }, report));
    Throwing receiver;
    QEvent event(QEvent::User);
    EXPECT_FALSE(
        DeliverGuarded([&] { return QCoreApplication::sendEvent(&receiver, &event); }, report));
    EXPECT_FALSE(DeliverGuarded([]() -> bool { throw 'x'; }, report));

    EXPECT_EQ(reports, QStringList({QStringLiteral("bad value"), QStringLiteral("код 12"),
                                    QStringLiteral("неизвестное исключение")}));
}

// The test skips when the Russian qtbase catalogue is absent. The caller owns the returned
// translator, and deleting it at the end of the test removes it from the application.
TEST(Application, StandardDialogTextsAreRussian) {
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(translations + QStringLiteral("/qtbase_ru.qm")))
        GTEST_SKIP() << "Qt's Russian translations are not installed (scripts/setup adds them)";
    const std::unique_ptr<QTranslator> translator(InstallQtTranslations(*qApp));
    ASSERT_NE(translator, nullptr);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Вопрос"), QStringLiteral("Да?"),
                    QMessageBox::Yes | QMessageBox::No);
    // Ampersands are stripped because they mark keyboard shortcuts in button texts.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&').toStdString(), "Да");
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(u'&').toStdString(), "Нет");
}

} // namespace
