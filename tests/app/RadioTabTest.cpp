// The radio devices tab in the real window against the device model: radio lines, the
// assignment menu, deletion, the adding countdown on the manual clock, and a whole round through
// the device's parameter store.
#include "ui/RadioTab.h"
#include "app/AppHarness.h"
#include "config/ParameterModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using Commands = std::vector<std::u16string>;

constexpr int32_t Zone1 = 45, Zone2 = 46, Zone3 = 47;

// The fixture keeps the harness in an optional so that each test builds it in Connect with its own
// device options; every helper below dereferences it and so needs Connect to have run first.
class RadioTabTest : public testing::Test {
protected:
    // Connected and identified, the radio tab in front; with readFirst the offered read runs
    // (with the user names given to the device) and fills the unit table.
    void Connect(int hardwareVersion = 414, bool readFirst = false, bool deletionFails = false) {
        DeviceOptions options;
        options.hardwareVersion = hardwareVersion;
        options.radioDeletionFails = deletionFails;
        app.emplace(options);
        // Parameters 0 and 1 of the device model carry the user names that the user column's menu
        // offers after a read, such as "Иван" and "Пётр".
        app->model.SetParameter(0, TString(u"Иван"));
        app->model.SetParameter(1, TString(u"Пётр"));
        // Answers the first question of the session, the offered read, with readFirst; with it
        // false the unit table stays as the connection left it.
        app->dialogs.answers = {readFirst};
        ASSERT_TRUE(app->RunUntilConnected());
        // Lets the session settle for 1.5 s on the manual clock before the optional read and
        // before the window is shown.
        app->Run(1500);
        if (readFirst)
            RunBatch();
        // The window must be shown and the radio page current, because RightClick needs real item
        // geometry and checks whether the menu is visible.
        app->window->show();
        app->window->Pages()->setCurrentIndex(TForm1::RadioTab);
    }

    RadioTab& Tab() { return app->connection->Radio(); }
    QTreeWidget* List() { return app->window->RadioList(); }
    // The number must be one the settings model knows, since the found parameter is used directly;
    // its control is taken to be a line edit.
    QLineEdit* Edit(int32_t number) {
        return static_cast<QLineEdit*>(
            app->connection->Settings().Parameters().FindParameter(number)->control);
    }
    bool Modified(int32_t number) {
        return app->connection->Settings().Parameters().FindParameter(number)->modified;
    }
    // Clears every parameter's modified flag, so a later Modified check sees only what changed
    // after this call.
    void ForgetModifications() {
        ParameterModel& model = app->connection->Settings().Parameters();
        for (const auto& [number, parameter] : model.Parameters())
            model.FindParameter(number)->modified = false;
    }
    // Feeds a line to the app as if the device sent it unasked, then runs 100 ms so that the tab
    // can add or update the row.
    void Radio(const char16_t* line) {
        app->model.EmitUnsolicitedLine(TString(line));
        app->Run(100);
    }
    // Returns the first row whose caption matches exactly, or nullptr once the row is gone, which
    // the deletion tests compare against.
    QTreeWidgetItem* Row(const QString& caption) {
        const QList<QTreeWidgetItem*> found = List()->findItems(caption, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    // A right click on the row's cell of the list column (0 caption, 1 type, 2 zone …).
    QStringList RightClick(const QString& caption, int column) {
        // Closing a menu left open from an earlier click keeps the visibility check below about
        // this click only.
        if (Tab().AssignMenu())
            Tab().AssignMenu()->close();
        // Scrolling first keeps the row inside the viewport, so its rectangle is a clickable
        // place.
        List()->scrollToItem(Row(caption));
        const QRect cell = List()->visualItemRect(Row(caption));
        // The x is 5 pixels into the column's section, for example 85 for column 1 when column 0
        // is 80 wide and unscrolled, and the y is the row's middle.
        const QPoint point(List()->header()->sectionViewportPosition(column) + 5,
                           cell.center().y());
        QTest::mousePress(List()->viewport(), Qt::RightButton, {}, point);
        QTest::mouseRelease(List()->viewport(), Qt::RightButton, {}, point);
        QStringList texts;
        // Returns each entry's text with "*" in front when checked; an empty list means no menu
        // appeared, as for the data column.
        if (Tab().AssignMenu() && Tab().AssignMenu()->isVisible())
            for (QAction* item : Tab().AssignMenu()->actions())
                texts << (item->isChecked() ? "*" : "") + item->text();
        return texts;
    }
    // Triggers each entry of the last opened menu whose text matches, so it acts on the row and
    // column of the previous RightClick.
    void Choose(const QString& text) {
        for (QAction* item : Tab().AssignMenu()->actions())
            if (item->text() == text)
                item->trigger();
    }
    // Polls the batch progress bar in 100 ms steps until it hides, giving up after 60 s of manual
    // clock.
    void RunBatch() {
        QProgressBar* bar = app->window->Header().BatchProgressBar();
        for (uint32_t waited = 0; waited < 60000 && !bar->isHidden(); waited += 100)
            app->Run(100);
    }
    // From is clamped to the command count, so a start past the end gives an empty list instead of
    // a bad iterator.
    Commands CommandsSince(size_t from) {
        const Commands all = app->Commands();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }
    // Keeps the " #S63=" writes other than " #S63=1"; the countdown tests read only these, such as
    // " #S63=60" at the start and " #S63=0" at the end.
    Commands AddingCommands() {
        Commands adding;
        for (const std::u16string& command : app->Commands())
            if (command.starts_with(u" #S63=") && command != u" #S63=1")
                adding.push_back(command);
        return adding;
    }

    std::optional<AppHarness> app;
};

TEST_F(RadioTabTest, MenusOfferTheUnitsOfTheColumnWithTheCurrentOneChecked) {
    // Reads first, so the user names reach the unit table before the menus are opened.
    Connect(414, true);
    Radio(u"#R:!5! AM =144");
    Radio(u"#R:!6! TW1 =1");
    // The AM device gets the longer zone menu with the arming, disarming and alarm entries;
    // nothing is assigned yet, so "не назначено" is checked.
    EXPECT_EQ(RightClick("!5!", 2),
              (QStringList{"* не назначено", "Постановка на охрану", "Радиозона  1", "Радиозона  2",
                           "Радиозона  3", "Радиозона  4", "Радиозона  5", "Радиозона  6",
                           "Радиозона  7", "Радиозона  8", "Радиозона  9", "Радиозона 10",
                           "Снятие с охраны", "Тревожная кнопка"}));
    // The TW1 device gets 11 entries: the ten radio zones and the first one.
    QStringList zones = RightClick("!6!", 2);
    EXPECT_EQ(zones.size(), 11);
    EXPECT_EQ(zones.last(), "Радиозона 10");

    // Acts on the zone menu just opened for !6!.
    Choose("Радиозона  3");
    EXPECT_EQ(Row("!6!")->text(2), "Радиозона  3");
    EXPECT_EQ(Row("!6!")->text(3), "") << "the user column is another one";
    const QStringList users = RightClick("!6!", 3);
    EXPECT_EQ(users.size(), 11);
    EXPECT_TRUE(users.contains("Иван") && users.contains("Пётр"));
    EXPECT_TRUE(users.contains("Пользователь 3") && users.contains("Пользователь 10"))
        << "users without a name are offered by their number";
    EXPECT_FALSE(users.contains(""));
    Choose("Пётр");
    EXPECT_EQ(Row("!6!")->text(3), "Пётр");
    EXPECT_TRUE(RightClick("!6!", 3).contains("*Пётр"));
    EXPECT_EQ(RightClick("!6!", 4).size(), 11);
    EXPECT_EQ(RightClick("!6!", 5), QStringList{}) << "data column";

    // A click in the menu with no row selected changes nothing.
    RightClick("!6!", 2);
    // With no row selected a triggered entry has no row to apply to, so both the row text and the
    // Zone1 flag must stay unchanged.
    List()->clearSelection();
    ForgetModifications();
    Choose("Радиозона  1");
    EXPECT_EQ(Row("!6!")->text(2), "Радиозона  3");
    EXPECT_FALSE(Modified(Zone1));
}

TEST_F(RadioTabTest, ColumnsKeepTheirWidthsAndDataFillsTheRest) {
    Connect();
    QHeaderView* header = List()->header();
    QStringList captions;
    for (int column = 0; column < List()->columnCount(); ++column)
        captions << List()->headerItem()->text(column);
    EXPECT_EQ(captions, (QStringList{"Номер", "Тип", "Радиозона", "Пользователь", "Термометр",
                                     "Данные", "Время"}));
    // The design's widths are the least; captions and entries always fit.
    const int widths[] = {80, 50, 70, 100, 100, 200, 70};
    const QFontMetrics metrics(List()->font());
    for (int column = 0; column < 7; ++column) {
        EXPECT_GE(header->sectionSize(column), widths[column]) << column;
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
    }
    // The columns together fill the viewport exactly, with the data column taking the remaining
    // space.
    EXPECT_EQ(header->length(), List()->viewport()->width());
    Radio(u"#R:!5! TW1 =144");
    // Putting !5! into the zone 1 edit assigns it there, so the menu choice below moves the device
    // from zone 1 to zone 2.
    Edit(Zone1)->setText("!5!");
    RightClick("!5!", 2);
    Choose("Радиозона  2");
    const int zoneWidth = header->sectionSize(2);
    EXPECT_GT(zoneWidth, metrics.horizontalAdvance("Радиозона  2")) << "the zone's number shows";
    header->resizeSection(2, 20);
    EXPECT_EQ(header->sectionSize(2), zoneWidth) << "not below its minimum";
    // Narrowing the list to 300 pixels leaves the data column at its minimum of 200.
    List()->resize(300, List()->height());
    EXPECT_EQ(header->sectionSize(5), 200);
    EXPECT_EQ(Tab().Note()->text(), "* Правой кнопкой мыши на полях Зона, Пользователь, Термометр "
                                    "можно выбрать значение из списка");
}

TEST_F(RadioTabTest, WithoutThermometerSlotsTheirMenuOffersOnlyNone) {
    // Hardware version 406 gives a device without thermometer slots, so the thermometer menu holds
    // only the first entry.
    Connect(406);
    Radio(u"#R:%7% TW2 =192 134 11");
    EXPECT_EQ(Row("%7%")->text(5), "температура 22");
    EXPECT_EQ(RightClick("%7%", 4), QStringList{"* не назначено"});
}

TEST_F(RadioTabTest, DeletionGoesToTheDeviceOnlyForTwDevices) {
    Connect();
    Radio(u"#R:!5! TW1 =144");
    Radio(u"#R:!6! AM =144");
    // Both devices sit in the zone 2 edit, so each deletion must also take its caption out of that
    // edit.
    Edit(Zone2)->setText("!5! !6!");
    ForgetModifications();
    const size_t from = app->Commands().size();

    // Answered No, nothing goes; the question names the devices.
    Row("!5!")->setSelected(true);
    Row("!6!")->setSelected(true);
    Tab().DeleteButton()->click();
    app->Run(300);
    EXPECT_EQ(app->dialogs.calls.back().text, "Удалить радиоустройства !5!, !6!?");
    EXPECT_EQ(List()->topLevelItemCount(), 2);
    EXPECT_TRUE(CommandsSince(from).empty());
    EXPECT_FALSE(Modified(Zone2));

    Row("!6!")->setSelected(false);
    app->dialogs.answers = {true};
    Tab().DeleteButton()->click();
    app->Run(300);
    EXPECT_EQ(app->dialogs.calls.back().text, "Удалить радиоустройство !5!?");
    // Only the TW device is deleted on the device itself, by its number between the marks: !5!
    // sends " #S64=5".
    EXPECT_EQ(CommandsSince(from), Commands{u" #S64=5"});
    EXPECT_EQ(Edit(Zone2)->text(), "!6!");
    EXPECT_TRUE(Modified(Zone2));
    EXPECT_EQ(Row("!5!"), nullptr);

    // Deleting the AM device sends nothing and only clears it from the list and the zone edit.
    Row("!6!")->setSelected(true);
    app->dialogs.answers = {true};
    Tab().DeleteButton()->click();
    app->Run(300);
    EXPECT_EQ(CommandsSince(from), Commands{u" #S64=5"});
    EXPECT_EQ(Edit(Zone2)->text(), "");
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    EXPECT_TRUE(app->dialogs.Messages().filter("Не выполнено").isEmpty());
}

TEST_F(RadioTabTest, ARefusedDeletionIsReportedAndTheListStaysAsTheUserLeftIt) {
    // The device refuses deletion; the failure is reported by message, while the row stays removed
    // as the user left it.
    Connect(414, false, true);
    Radio(u"#R:!5! TW1 =144");
    Row("!5!")->setSelected(true);
    app->dialogs.answers = {true};
    Tab().DeleteButton()->click();
    app->Run(300);
    EXPECT_EQ(app->dialogs.Messages().filter("Не выполнено"),
              QStringList{"Не выполнено: Ошибка удаления датчика 5"});
    EXPECT_EQ(Row("!5!"), nullptr);
}

TEST_F(RadioTabTest, CountdownStopsTheAddingModeOnceAtZero) {
    Connect();
    QPushButton* button = Tab().AddingButton();
    QLabel* countdown = Tab().CountdownLabel();
    button->click();
    EXPECT_EQ(button->text(), "Стоп");
    EXPECT_FALSE(countdown->isHidden());
    EXPECT_EQ(countdown->text(), "60");
    // The label counts down one per second on the manual clock: 60, then 59 after 1 s, then 1
    // after 59 s.
    app->Run(1000);
    EXPECT_EQ(countdown->text(), "59");
    app->Run(58000);
    EXPECT_EQ(countdown->text(), "1");
    EXPECT_EQ(AddingCommands(), Commands{u" #S63=60"});
    // At zero the stop is sent exactly once, and the 3 s after it add no further commands.
    app->Run(1000);
    EXPECT_EQ(AddingCommands(), (Commands{u" #S63=60", u" #S63=0"}));
    EXPECT_EQ(button->text(), "Добавление радиоустройств");
    EXPECT_TRUE(countdown->isHidden());
    app->Run(3000);
    EXPECT_EQ(AddingCommands(), (Commands{u" #S63=60", u" #S63=0"}));

    // Stopping by hand after 2 s also sends " #S63=0" and hides the label.
    button->click();
    app->Run(2000);
    button->click(); // "Стоп"
    app->Run(100);
    EXPECT_EQ(AddingCommands().back(), u" #S63=0");
    EXPECT_TRUE(countdown->isHidden());
}

TEST_F(RadioTabTest, SessionEndLeavesTheAddingModeAndEmptiesTheList) {
    Connect();
    Radio(u"#R:!5! TW1 =144");
    Tab().AddingButton()->click();
    app->Run(100);
    // A silent device stops answering, so the session ends within the 7 s run and the port closes.
    app->silent = true;
    app->Run(7000);
    ASSERT_EQ(app->Port(), nullptr);
    EXPECT_EQ(Tab().AddingButton()->text(), "Добавление радиоустройств");
    EXPECT_TRUE(Tab().CountdownLabel()->isHidden());
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    EXPECT_TRUE(Tab().Devices().Rows().Index().empty());
    EXPECT_FALSE(app->window->Pages()->isTabVisible(TForm1::RadioTab));
    // A minute after the session ended no stop command has gone out, since the adding mode was
    // left with the session.
    app->Run(60000);
    EXPECT_GE(Tab().Devices().Adding().SecondsLeft(), 0);
    EXPECT_EQ(AddingCommands(), Commands{u" #S63=60"});
}

TEST_F(RadioTabTest, WheelOverTheListScrollsIt) {
    Connect();
    for (int n = 10; n < 60; ++n)
        Tab().Devices().HandleRadioReply(TString(u"#R:!") + n + u"! TW1 =1");
    // Lays the items out now, so the scroll bar has its range before the wheel event.
    List()->doItemsLayout();
    QScrollBar* bar = List()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const QPoint inside = List()->viewport()->rect().center();
    // A delta of -120 is one notch down; the list must scroll without selecting a row.
    QWheelEvent wheel(inside, List()->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(List()->viewport(), &wheel);
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(List()->selectedItems().isEmpty());
}

TEST_F(RadioTabTest, AnAssignmentReachesTheDeviceAndComesBack) {
    Connect();
    // The extra values after 144 show in the data column as guard state and supply voltage.
    Radio(u"#R:!5! TW1 =144 180 200");
    EXPECT_EQ(Row("!5!")->text(5), "охрана включена; Напряжение питания 2.93");
    Edit(Zone1)->setText("!5!");
    RightClick("!5!", 2);
    Choose("Радиозона  2");
    EXPECT_EQ(Row("!5!")->text(2), "Радиозона  2");
    EXPECT_EQ(Edit(Zone1)->text(), "");

    app->window->Header().Button(HeaderButton::WriteDevice)->click();
    RunBatch();
    // Writing to the device stores the zone as " !5!" with a leading space, and the emptied zone 1
    // as an empty string.
    EXPECT_EQ(app->model.Parameter(Zone2).Str(), u" !5!");
    EXPECT_EQ(app->model.Parameter(Zone1).Str(), u"");

    // Clearing both the edit and the row before the read shows that the read alone restores them.
    Edit(Zone2)->clear();
    Row("!5!")->setText(2, "");
    app->window->Header().Button(HeaderButton::ReadDevice)->click();
    RunBatch();
    EXPECT_EQ(Edit(Zone2)->text(), " !5!");
    EXPECT_EQ(Row("!5!")->text(2), "Радиозона  2");

    // Leaving a zone's edit on the settings page moves the device there.
    SettingsPages& pages = app->connection->Settings();
    // EditEnter then Edit11Exit stands for focus entering and leaving the zone 3 edit, which moves
    // the device from zone 2.
    pages.EditEnter(Edit(Zone3));
    Edit(Zone3)->setText("!5!");
    pages.Edit11Exit(Edit(Zone3));
    EXPECT_EQ(Row("!5!")->text(2), "Радиозона  3");
    EXPECT_EQ(Edit(Zone2)->text(), "");
    EXPECT_TRUE(Modified(Zone2) && Modified(Zone3));
}

} // namespace
