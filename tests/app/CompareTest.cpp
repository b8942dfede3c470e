// Comparing the pages with a settings file and with the device, through the real window against
// the device model: what the list shows, that nothing is applied until the user asks, and what
// applying rows does.
#include "app/AppHarness.h"
#include "config/ParameterModel.h"
#include "files/SettingsFile.h"
#include "qtsupport/QtText.h"
#include "ui/CompareCommands.h"
#include "ui/CompareDialog.h"
#include "ui/HeaderPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Every test starts from a K4 with configuration 1.58 that is connected, and then runs the harness
// for another 1.5 s.
class Compare : public testing::Test {
protected:
    void SetUp() override {
        DeviceOptions options;
        options.hardwareVersion = 414;
        options.configVersion = u"1.58";
        app.emplace(options);
        ASSERT_TRUE(app->RunUntilConnected());
        app->Run(1500);
    }

    // The parameters of the pages that the comparison works on.
    ParameterModel& Model() { return app->connection->Settings().Parameters(); }
    CompareCommands& Commands() { return app->connection->Compare(); }

    // The first parameter of the pages that is wanted.
    const Parameter& Find(const std::function<bool(const Parameter&)>& wanted) {
        // The map is walked in key order, so "first" means the lowest parameter number that
        // matches. When nothing matches, the failure is recorded and the first parameter is
        // returned so the test can go on.
        for (const auto& [number, parameter] : Model().Parameters())
            if (wanted(parameter))
                return parameter;
        ADD_FAILURE() << "no such parameter on the pages";
        return Model().Parameters().begin()->second;
    }
    // One parameter of every kind of control: a text, a list, a check box, a number with offset.
    std::vector<const Parameter*> OneOfEachKind() {
        // The order is fixed, and the tests index into it: 0 is a plain text edit, 1 is a list
        // with at least two items, 2 is a check box, and 3 is an integer with a non-zero offset.
        return {&Find([](const Parameter& p) {
                    return p.kind == ParameterKind::Edit && p.special == SpecialKind::None;
                }),
                &Find([](const Parameter& p) {
                    return p.kind == ParameterKind::Combo && p.values.size() >= 2;
                }),
                &Find([](const Parameter& p) { return p.kind == ParameterKind::Check; }),
                &Find([](const Parameter& p) {
                    return p.special == SpecialKind::Integer && p.offset != 0;
                })};
    }

    void RunBatch() {
        // Runs in 100 ms steps while the header's batch progress bar is visible, for at most 60 s.
        // If the bar is already hidden, it returns at once.
        QProgressBar* bar = app->window->Header().BatchProgressBar();
        for (int waited = 0; waited < 60000 && !bar->isHidden(); waited += 100)
            app->Run(100);
    }

    // Rows of the list: parameter caption -> (pages value, other value).
    std::map<QString, std::pair<QString, QString>> Rows() {
        // Rows are keyed by the caption in column 1, so two rows with the same caption would fold
        // into one. Column 0 names the page, column 2 holds the pages' value and column 3 the
        // other value.
        std::map<QString, std::pair<QString, QString>> rows;
        const QTreeWidget* list = Commands().Dialog()->List();
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = list->topLevelItem(row);
            EXPECT_FALSE(item->text(0).isEmpty()) << "every row names its page";
            rows[item->text(1)] = {item->text(2), item->text(3)};
        }
        return rows;
    }

    std::optional<AppHarness> app;
};

// The file holds the pages as they were; then one control of each kind is changed on the pages.
TEST_F(Compare, AFileDifferingInEveryKindOfControl) {
    // First the file-side values are set on the four controls and saved. Then the page-side values
    // are set, so each of the four differs from the file by exactly one step.
    const auto kinds = OneOfEachKind();
    auto* text = static_cast<QLineEdit*>(kinds[0]->control);
    auto* list = static_cast<QComboBox*>(kinds[1]->control);
    auto* box = static_cast<QCheckBox*>(kinds[2]->control);
    auto* number = static_cast<QLineEdit*>(kinds[3]->control);
    const int minimum = kinds[3]->minimum;
    text->setText(QStringLiteral("в файле"));
    list->setCurrentIndex(0);
    box->setChecked(false);
    number->setText(QString::number(minimum));
    // saved.set is written from the pages as they stand at this point, so it holds the file-side
    // values.
    app->folder.WriteFile("saved.set", SettingsFileText(Model(), 414));
    text->setText(QStringLiteral("на страницах"));
    list->setCurrentIndex(1);
    box->setChecked(true);
    number->setText(QString::number(minimum + 1));
    // Clearing the flags lets the later checks prove that only applying a row marks a parameter
    // for writing.
    for (const Parameter* parameter : kinds)
        Model().SetModified(*Model().FindParameter(parameter->number), false);

    // The queued path answers the open-file dialog that CompareWithFile shows.
    app->dialogs.files.push_back(
        QString::fromStdString((app->folder.Path() / "saved.set").string()));
    Commands().CompareWithFile();

    ASSERT_TRUE(Commands().Dialog());
    // A check box is listed by its words, and a number by its shown value, without the offset.
    const std::map<QString, std::pair<QString, QString>> expected{
        {Caption(*kinds[0]), {QStringLiteral("на страницах"), QStringLiteral("в файле")}},
        {Caption(*kinds[1]), {list->itemText(1), list->itemText(0)}},
        {Caption(*kinds[2]), {QStringLiteral("вкл"), QStringLiteral("выкл")}},
        {Caption(*kinds[3]), {QString::number(minimum + 1), QString::number(minimum)}}};
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(text->text(), "на страницах") << "nothing is applied by comparing";
    EXPECT_EQ(list->currentIndex(), 1);
    // Comparing highlights every differing control but marks none of them for writing.
    for (const Parameter* parameter : kinds) {
        EXPECT_TRUE(Commands().Marks().IsHighlighted(parameter->control)) << parameter->number;
        EXPECT_FALSE(parameter->modified) << parameter->number;
    }

    // One row applied: its control takes the file's value and is marked for writing.
    QTreeWidget* rows = Commands().Dialog()->List();
    // Selects only the row of the list parameter, so "apply selected" touches that one control.
    for (int row = 0; row < rows->topLevelItemCount(); ++row)
        rows->topLevelItem(row)->setSelected(rows->topLevelItem(row)->text(1) ==
                                             Caption(*kinds[1]));
    Commands().Dialog()->ApplySelectedButton()->click();
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(kinds[1]->modified);
    EXPECT_FALSE(Commands().Marks().IsHighlighted(list));
    EXPECT_TRUE(Commands().Marks().IsHighlighted(box)) << "the others stay highlighted";
    // The applied row leaves the list, so three of the four rows remain.
    EXPECT_EQ(rows->topLevelItemCount(), 3);

    // "Apply all" takes the remaining three rows, empties the list, clears every highlight and
    // marks all four parameters.
    Commands().Dialog()->ApplyAllButton()->click();
    EXPECT_EQ(text->text(), "в файле");
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(number->text(), QString::number(minimum));
    EXPECT_EQ(rows->topLevelItemCount(), 0);
    EXPECT_EQ(Commands().Marks().Count(), 0);
    for (const Parameter* parameter : kinds)
        EXPECT_TRUE(parameter->modified) << parameter->number;
}

// A file for another device type compares the numbers the pages have and says so; a malformed
// file shows the reader's message and no list.
TEST_F(Compare, FilesOfAnotherTypeOrMalformed) {
    const Parameter& text = *OneOfEachKind()[0];
    // The page holds "x" for the text parameter. k1.set gives "y" for the same number and also
    // holds number 99999, which is not on the pages.
    static_cast<QLineEdit*>(text.control)->setText(QStringLiteral("x"));
    const std::string entry = "{\"Value\" : " + std::to_string(text.number) + ", \"Edit\" : \"y\"}";
    app->folder.WriteFile("k1.set",
                          "[{\"HW\" : 406}, " + entry + ", {\"Value\" : 99999, \"Edit\" : \"z\"}]");
    app->folder.WriteFile("bad.set", "[{\"HW\" : 414},");
    const auto pathOf = [&](const char* name) {
        return QString::fromStdString((app->folder.Path() / name).string());
    };

    // The malformed file is compared first. It opens no dialog and leaves the reader's message as
    // the last dialog call.
    app->dialogs.files.push_back(pathOf("bad.set"));
    Commands().CompareWithFile();
    EXPECT_FALSE(Commands().Dialog());
    ASSERT_FALSE(app->dialogs.calls.empty());
    EXPECT_EQ(app->dialogs.calls.back().text, "Файл имеет некорректный формат");

    app->dialogs.files.push_back(pathOf("k1.set"));
    Commands().CompareWithFile();
    ASSERT_TRUE(Commands().Dialog());
    // Only the parameter that exists on the pages is listed; 99999 is left out.
    EXPECT_EQ(Rows().size(), 1u);
    QStringList labels;
    // The notice about the file's type is searched for in the text of every label in the dialog.
    for (const QLabel* label : Commands().Dialog()->findChildren<QLabel*>())
        labels.append(label->text());
    EXPECT_TRUE(labels.join(u'\n').contains(QStringLiteral("«Korvan K1»")))
        << labels.join(u'\n').toStdString();
}

// The device's values go into a copy with the read's progress; the pages keep theirs.
TEST_F(Compare, TheDeviceIsReadIntoACopy) {
    const auto kinds = OneOfEachKind();
    // A full read first makes the pages equal to the device. The model's text and check box values
    // are then changed on the device side only.
    app->window->Header().Button(HeaderButton::ReadDevice)->click();
    RunBatch();
    app->model.SetParameter(kinds[0]->number, TString(u"с устройства"));
    app->model.SetParameter(
        kinds[2]->number,
        TString(static_cast<QCheckBox*>(kinds[2]->control)->isChecked() ? u"0" : u"1"));
    // A snapshot of every pages value and of the modified count, taken to prove that the
    // comparison changes neither.
    std::map<int32_t, TString> before;
    for (const auto& [number, parameter] : Model().Parameters())
        before[number] = DeviceText(parameter);
    const int modified = Model().ModifiedCount();
    // Only commands sent after this index belong to the comparison's read.
    const size_t sent = app->Commands().size();

    Commands().CompareWithDevice();
    // Comparing with the device starts a batch, so the progress bar shows right away.
    EXPECT_FALSE(app->window->Header().BatchProgressBar()->isHidden());
    RunBatch();

    size_t reads = 0;
    for (size_t index = sent; index < app->Commands().size(); ++index)
        reads += app->Commands()[index].starts_with(u" #P") ? 1 : 0;
    // One " #P" command per parameter, so the whole configuration is read into the copy.
    EXPECT_EQ(reads, Model().Parameters().size());
    for (const auto& [number, parameter] : Model().Parameters())
        EXPECT_EQ(DeviceText(parameter), before[number]) << "the pages do not change";
    EXPECT_EQ(Model().ModifiedCount(), modified);
    const auto rows = Rows();
    // Exactly the two values changed on the device differ. The text row's other column shows the
    // device's value.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(Caption(*kinds[0])).second, "с устройства");
    EXPECT_EQ(rows.count(Caption(*kinds[2])), 1u);
    EXPECT_TRUE(Commands().Marks().IsHighlighted(kinds[0]->control));
}

} // namespace
