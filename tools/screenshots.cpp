// The README's pictures: the real window and its device connection against korvan-sim on a
// pseudo-terminal, driven through its states with the user's clicks and keys, each state grabbed
// from the window. scripts/screenshots runs it under Xvfb, so the window is drawn by the real xcb
// platform. Usage: screenshots FOLDER; writes FOLDER/<state>.png and exits with 1 when a state
// was not reached.
#include "app/UploadFiles.h"
#include "config/ParameterModel.h"
#include "config/SettingsPages.h"
#include "faults/SimulatorWindow.h"
#include "ui/Application.h"
#include "ui/CompareCommands.h"
#include "ui/GsmGroup.h"
#include "ui/MainPage.h"
#include "ui/PagesStateView.h"
#include "ui/PowerGroup.h"
#include "ui/TerminalGroup.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <vector>

namespace {

// A fixed device, so that the pictures change only when the program does; its radio
// peripherals report as the simulator's do by default.
const QStringList simulatorArguments = {
    QStringLiteral("--hw"),
    QStringLiteral("414"),
    QStringLiteral("--serial"),
    QStringLiteral("860000000000001"),
    QStringLiteral("--config-version"),
    QStringLiteral("1.58"),
    QStringLiteral("--radio-interval"),
    QStringLiteral("3000"),
};
constexpr int firmwareBytes = 24 * 1024;
constexpr int uploadShownPercent = 40;
constexpr int changesShown = 4;

class PictureFolder {
public:
    explicit PictureFolder(const QString& folder) : folder(folder) {}

    // Says on stderr what was not reached; false then.
    bool Expect(bool reached, const char* what) {
        if (!reached) {
            std::fprintf(stderr, "screenshots: %s was not reached\n", what);
            ok = false;
        }
        return reached;
    }
    void Save(const QImage& image, const QString& name) {
        const QString path = folder + u'/' + name + QStringLiteral(".png");
        Expect(image.save(path), qPrintable(path));
        std::printf("%s\n", qPrintable(path));
    }
    bool Ok() const { return ok; }

private:
    QString folder;
    bool ok = true;
};

// The window with a top-level window of its own drawn over it where the screen shows it, in a
// plain frame with its title, as a window manager would frame it.
QImage WithWindowOver(QWidget* window, QWidget* over) {
    QImage image = window->grab().toImage();
    const QImage top = over->grab().toImage();
    const QPoint at = over->geometry().topLeft() - window->geometry().topLeft();
    constexpr int titleHeight = 22;
    const QRect frame(at - QPoint(1, titleHeight), top.size() + QSize(2, titleHeight + 1));
    QPainter painter(&image);
    painter.fillRect(frame, over->palette().color(QPalette::Highlight));
    painter.setPen(over->palette().color(QPalette::HighlightedText));
    painter.setFont(window->font());
    painter.drawText(frame.adjusted(8, 0, 0, -top.height() - 1), Qt::AlignVCenter,
                     over->windowTitle());
    painter.drawImage(at, top);
    return image;
}

// Runs the event loop for a while: replies arrive, the window repaints.
void Settle(int ms) {
    WaitFor([] { return false; }, ms);
}

// The parameters of this kind that the page shows where a click reaches them, in order.
std::vector<Parameter*> ShownOnPage(ParameterModel& model, QWidget* page, ParameterKind kind,
                                    SpecialKind special = SpecialKind::None) {
    std::vector<Parameter*> shown;
    for (const auto& [number, parameter] : model.Parameters())
        if (parameter.kind == kind && parameter.special == special && parameter.control &&
            parameter.control->isEnabled() && page->isAncestorOf(parameter.control) &&
            !parameter.control->visibleRegion().isEmpty())
            shown.push_back(model.FindParameter(number));
    return shown;
}

// Picks the list's next entry, as a click on it would.
void PickNextEntry(const Parameter& list) {
    auto* combo = static_cast<QComboBox*>(list.control);
    const int entry = (combo->currentIndex() + 1) % combo->count();
    combo->setCurrentIndex(entry);
    emit combo->activated(entry);
}

// Types another value within the field's range and leaves the field with Tab.
void TypeAnotherNumber(const Parameter& number) {
    auto* edit = static_cast<QLineEdit*>(number.control);
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    const int now = edit->text().toInt();
    QTest::keyClicks(edit, QString::number(now + 10 <= number.maximum ? now + 10 : number.minimum));
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Changes four values on the first settings page as the user would: two lists and two number
// fields.
bool ChangeFirstSettingsPage(SimulatorWindow& app) {
    QTabWidget* pages = app.window->Pages();
    pages->setCurrentIndex(TForm1::RadioTab + 1);
    QWidget* page = pages->currentWidget();
    ParameterModel& model = app.Model();
    const std::vector<Parameter*> lists = ShownOnPage(model, page, ParameterKind::Combo);
    const std::vector<Parameter*> numbers =
        ShownOnPage(model, page, ParameterKind::Edit, SpecialKind::Integer);
    if (lists.size() < 2 || numbers.size() < 2)
        return false;
    PickNextEntry(*lists[0]);
    PickNextEntry(*lists[1]);
    TypeAnotherNumber(*numbers[0]);
    TypeAnotherNumber(*numbers[1]);
    return WaitFor([&] { return model.ModifiedCount() == changesShown; }, 2000);
}

// Each state in turn, its picture taken once it is reached.
void TakePictures(SimulatorWindow& app, PictureFolder& pictures) {
    app.window->activateWindow();
    app.dialogs.answers = {true}; // the offered read of a device seen for the first time
    if (!pictures.Expect(app.Plug(simulatorArguments), "the simulator's start") ||
        !pictures.Expect(app.WaitUntilIdentified(), "the device's identification"))
        return;
    MainPage& main = app.window->Main();
    pictures.Expect(WaitFor([&] { return app.Status() == QStringLiteral("Готово"); }, 60000),
                    "the end of the offered read");
    pictures.Expect(WaitFor(
                        [&] {
                            return !main.Gsm().StateLabel()->text().isEmpty() &&
                                   !main.Power().VoltageLabel()->text().isEmpty();
                        },
                        5000),
                    "the status values");
    main.Terminal().CommandEntry()->setEditText(QStringLiteral("gsm?"));
    main.Terminal().SendButton()->click();
    Settle(1500); // the reply in the terminal
    pictures.Save(app.window->grab().toImage(), QStringLiteral("main-connected"));

    pictures.Expect(ChangeFirstSettingsPage(app), "the marked changes");
    const QLabel* counter = app.connection->PagesState().CounterLabel();
    pictures.Expect(counter->text() == QStringLiteral("К записи: %1").arg(changesShown),
                    "the count of the changes");
    Settle(300);
    pictures.Save(app.window->grab().toImage(), QStringLiteral("settings-changed"));

    app.connection->Compare().CompareDeviceAction()->trigger();
    pictures.Expect(WaitFor(
                        [&] {
                            const CompareDialog* dialog = app.connection->Compare().Dialog();
                            return dialog && dialog->isVisible();
                        },
                        60000),
                    "the comparison with the device");
    if (CompareDialog* dialog = app.connection->Compare().Dialog()) {
        Settle(300);
        pictures.Save(WithWindowOver(app.window.get(), dialog), QStringLiteral("compare-device"));
        dialog->close();
    }

    app.window->Pages()->setCurrentIndex(TForm1::RadioTab);
    QTreeWidget* radioList = app.window->RadioList();
    pictures.Expect(WaitFor([&] { return radioList->topLevelItemCount() >= 3; }, 20000),
                    "three radio devices in the list");
    Settle(3500); // each reports once more, so every row has its time
    pictures.Save(app.window->grab().toImage(), QStringLiteral("radio-devices"));

    app.window->Pages()->setCurrentIndex(TForm1::MainTab);
    app.folder.WriteFile("K4.enc", Counting(firmwareBytes));
    main.Update().Row(UploadKind::Firmware).field->setText(QStringLiteral("K4.enc"));
    app.dialogs.answers = {true}; // the firmware question
    main.Update().Row(UploadKind::Firmware).uploadButton->click();
    const QProgressBar* bar = main.Update().ProgressBar();
    if (pictures.Expect(WaitFor(
                            [&] {
                                return bar->isTextVisible() &&
                                       bar->value() * 100 >= bar->maximum() * uploadShownPercent &&
                                       !main.Update().RateLabel()->text().isEmpty();
                            },
                            120000),
                        "an upload past 40 %"))
        pictures.Save(app.window->grab().toImage(), QStringLiteral("upload"));
    main.Update().CancelButton()->click();
    WaitFor([&] { return !app.Uploading(); }, 5000);
}

} // namespace

int main(int argc, char** argv) {
    Application application(argc, argv); // with Qt's Russian texts, as the program has
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots FOLDER\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(folder))
        return 2;
    PictureFolder pictures(folder);
    {
        SimulatorWindow app; // works in a temporary folder from here on
        TakePictures(app, pictures);
        for (const QString& message : app.dialogs.Messages())
            std::fprintf(stderr, "screenshots: asked %s\n",
                         qPrintable(message.section(u'\n', 0, 0)));
        app.dialogs.answers = {true}; // closing with unwritten changes
    }
    return pictures.Ok() ? 0 : 1;
}
