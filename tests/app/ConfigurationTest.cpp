// Reading and writing the configuration through the real window against the device model.
#include "app/AppHarness.h"
#include "config/ParameterModel.h"
#include "ui/ConnectionGroup.h"
#include "ui/PagesStateView.h"
#include "ui/SettingsGroup.h"
#include "ui/TerminalGroup.h"
#include "ui/WriteReportView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using Commands = std::vector<std::u16string>;

// Returns the UTF-16 text of a TString, for building the expected command lines.
std::u16string Wide(const TString& text) {
    return text.Str();
}

QString ParameterCaption(const Parameter& parameter) {
    return Caption(parameter);
}

class Configuration : public testing::Test {
protected:
    // Connected to a K4 with the given configuration, the read offer answered No.
    void Connect(std::u16string configVersion = u"1.58") {
        DeviceOptions options;
        options.hardwareVersion = 414;
        options.configVersion = std::move(configVersion);
        app.emplace(options);
        ASSERT_TRUE(app->RunUntilConnected());
        app->Run(1500);
        ASSERT_GT(Parameters().size(), 10u);
    }

    ParameterModel& Model() { return app->connection->Settings().Parameters(); }
    const ParameterMap& Parameters() { return Model().Parameters(); }

    // Parameters() is const, so a match is returned through FindParameter(number) to allow
    // changes. When nothing matches, a failure is recorded and one static default Parameter,
    // shared by every such call, is returned.
    Parameter& Find(const std::function<bool(const Parameter&)>& wanted) {
        for (const auto& [number, parameter] : Parameters())
            if (wanted(parameter))
                return *Model().FindParameter(number);
        ADD_FAILURE() << "no such parameter on the pages";
        static Parameter none;
        return none;
    }
    Parameter& TextEdit() {
        return Find([](const Parameter& p) {
            return p.kind == ParameterKind::Edit && p.special == SpecialKind::None;
        });
    }
    Parameter& Combo() {
        return Find([](const Parameter& p) {
            return p.kind == ParameterKind::Combo && p.values.size() >= 2;
        });
    }
    Parameter& Check() {
        return Find([](const Parameter& p) { return p.kind == ParameterKind::Check; });
    }
    Parameter& OffsetInteger() {
        return Find(
            [](const Parameter& p) { return p.special == SpecialKind::Integer && p.offset != 0; });
    }

    // Clears every flag so that a write sends only the parameters the test marks afterwards.
    void ForgetModifications() {
        for (const auto& [number, parameter] : Parameters())
            Model().FindParameter(number)->modified = false;
    }
    void Click(HeaderButton button) { app->window->Header().Button(button)->click(); }
    // Runs until the batch has ended (or the time is up).
    void RunBatch(uint32_t most = 60000) {
        // Stops when the progress bar hides or after `most` milliseconds, in 100 ms steps.
        for (uint32_t waited = 0; waited < most && !BatchProgress()->isHidden(); waited += 100)
            app->Run(100);
    }
    QProgressBar* BatchProgress() { return app->window->Header().BatchProgressBar(); }
    // The write report beside the status text, whole (the label may elide it).
    QString Report() { return app->connection->Report().Label()->toolTip().section(u'\n', 0, 0); }
    QString ReportDetails() { return app->connection->Report().Label()->toolTip(); }
    const PagesStateView& PagesState() { return app->connection->PagesState(); }
    // For example, parameter 12 gives " #P12?".
    static std::u16string ReadBack(const Parameter& parameter) {
        return u" #P" + Wide(TString(parameter.number)) + u"?";
    }
    // Keeps only the device commands (those starting with " #") and drops the " #S0?" and " #S6?"
    // queries. The comparison then sees only the job's own commands.
    Commands DeviceCommandsSince(size_t from) {
        Commands sent = CommandsSince(from);
        std::erase_if(sent, [](const std::u16string& c) { return !c.starts_with(u" #"); });
        std::erase_if(sent, [](const std::u16string& c) {
            return c.starts_with(u" #S0?") || c.starts_with(u" #S6?");
        });
        return sent;
    }
    QString Status() { return app->window->Header().StatusLabel()->text(); }
    // Copies the whole command log and returns the part from index `from` on; `from` must not be
    // past the end.
    Commands CommandsSince(size_t from) {
        const Commands all = app->Commands();
        return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
    }
    // Builds " #P<number>=" followed by the value exactly as given. The caller writes the encoding
    // itself, such as "(a b)" or a trailing space.
    static std::u16string Write(const Parameter& parameter, const char16_t* value) {
        return u" #P" + Wide(TString(parameter.number)) + u"=" + value;
    }

    std::optional<AppHarness> app;
};

TEST_F(Configuration, ReadPutsEachValueIntoItsControl) {
    Connect();
    const Parameter& text = TextEdit();
    const Parameter& combo = Combo();
    const Parameter& check = Check();
    const Parameter& integer = OffsetInteger();
    // Text with leading, trailing and doubled spaces, the list's second value, the non-zero "7"
    // for the check box, and minimum+offset for the integer.
    app->model.SetParameter(text.number, TString(u" два  слова "));
    app->model.SetParameter(combo.number, TString(combo.values[1]));
    app->model.SetParameter(check.number, TString(u"7"));
    app->model.SetParameter(integer.number, TString(integer.minimum + integer.offset));
    const size_t before = app->Commands().size();

    Click(HeaderButton::ReadDevice);
    EXPECT_EQ(Status(), "Считывание параметров...");
    EXPECT_FALSE(BatchProgress()->isHidden());
    // The batch counts one step per parameter.
    EXPECT_EQ(BatchProgress()->maximum(), static_cast<int>(Parameters().size()));
    // The terminal cannot send while the batch runs, and sending is enabled again when it ends.
    EXPECT_FALSE(app->Main().Terminal().SendButton()->isEnabled());
    RunBatch();

    EXPECT_EQ(Status(), "Готово");
    EXPECT_TRUE(app->Main().Terminal().SendButton()->isEnabled());
    Commands reads;
    for (const auto& [number, parameter] : Parameters())
        reads.push_back(u" #P" + Wide(TString(number)) + u"?");
    Commands sent = CommandsSince(before);
    std::erase_if(sent, [](const std::u16string& c) { return !c.starts_with(u" #P"); });
    // The reads follow the map's key order, which is parameter number order.
    EXPECT_EQ(sent, reads) << "every parameter once, in number order";
    EXPECT_EQ(static_cast<QLineEdit*>(text.control)->text(), " два  слова ");
    EXPECT_EQ(static_cast<QComboBox*>(combo.control)->currentIndex(), 1);
    EXPECT_TRUE(static_cast<QCheckBox*>(check.control)->isChecked());
    // The device holds minimum+offset, and the field shows the value with the offset taken off,
    // which is the minimum.
    EXPECT_EQ(static_cast<QLineEdit*>(integer.control)->text(), QString::number(integer.minimum));
    for (const auto& [number, parameter] : Parameters())
        EXPECT_FALSE(parameter.modified) << number;
}

// A fresh device of every type, the offer answered after ten seconds of thought: every read has
// reached the device by "Готово" (no reply was taken for another command's), nothing was sent
// twice, and no value raises "Ошибка ввода".
TEST_F(Configuration, OfferAnsweredYesReadsTheConfiguration) {
    // Each type gets a fresh harness. The Yes answer is queued, and `whileAsking` runs 10 s of
    // model time while the question is open.
    for (const int hardwareVersion : {406, 412, 403, 414}) {
        SCOPED_TRACE(hardwareVersion);
        DeviceOptions options;
        options.hardwareVersion = hardwareVersion;
        app.emplace(options);
        app->dialogs.answers = {true};
        app->dialogs.whileAsking = [this] { app->Run(10000); };
        ASSERT_TRUE(app->RunUntilConnected());
        app->Run(1500);
        RunBatch();
        const Commands all = app->Commands();
        const auto reads = std::count_if(all.begin(), all.end(), [](const std::u16string& c) {
            return c.starts_with(u" #P") && c.ends_with(u"?");
        });
        // One read per parameter.
        EXPECT_EQ(reads, static_cast<long>(Parameters().size()));
        // Comparing the count of distinct commands with the count of all commands checks that the
        // log holds no command twice.
        EXPECT_EQ(std::set<std::u16string>(all.begin(), all.end()).size(), all.size());
        EXPECT_EQ(Status(), "Готово");
        EXPECT_EQ(app->dialogs.Messages().join(u'\n').toStdString(),
                  "Вопрос: Считать настройки с устройства?");
    }
}

// Replies that arrive outside a batch (typed in the terminal) count as well; malformed ones
// change nothing and are logged.
TEST_F(Configuration, ParameterRepliesOutsideABatch) {
    Connect();
    Parameter& combo = Combo();
    const int itemBefore = static_cast<QComboBox*>(combo.control)->currentIndex();
    // The combo is marked modified so that the test can see malformed replies leave the mark and a
    // valid reply clears it.
    combo.modified = true;
    const std::u16string number = Wide(TString(combo.number));
    // These are a value that is not a number, a parameter number that is not a number, and a
    // number that is not on the pages.
    for (const std::u16string& line : Commands{u"#P" + number + u":x", u"#Px:1", u"#P99999:1"})
        app->DeliverLine(TString(line));
    EXPECT_EQ(static_cast<QComboBox*>(combo.control)->currentIndex(), itemBefore);
    EXPECT_TRUE(combo.modified);
    const std::string log = app->folder.ReadFile("log.txt");
    EXPECT_NE(log.find("not a number: #P" + TString(number).ToNarrow() + ":x"), std::string::npos);
    EXPECT_NE(log.find("no parameter of the pages: #P99999:1"), std::string::npos);

    // A valid reply outside a batch selects the matching list item and clears the mark.
    app->DeliverLine(TString(u"#P" + number + u":" + Wide(TString(combo.values[1]))));
    EXPECT_EQ(static_cast<QComboBox*>(combo.control)->currentIndex(), 1);
    EXPECT_FALSE(combo.modified);
}

// readBack is true when each write line carries its own read-back, and false when the read-backs
// follow " #S15=1".
struct WriteCase {
    const char16_t* configVersion;
    bool readBack;
};

class ConfigurationWrite : public Configuration, public testing::WithParamInterface<WriteCase> {};

TEST_P(ConfigurationWrite, SendsTheModifiedParametersInNumberOrder) {
    Connect(GetParam().configVersion);
    ForgetModifications();
    Parameter& text = TextEdit();
    Parameter& check = Check();
    Parameter& integer = OffsetInteger();
    static_cast<QLineEdit*>(text.control)->setText("a b");
    text.modified = true;
    static_cast<QCheckBox*>(check.control)->setChecked(true);
    check.modified = true;
    static_cast<QLineEdit*>(integer.control)->setText("5");
    integer.modified = true;
    const size_t before = app->Commands().size();

    Click(HeaderButton::WriteDevice);
    EXPECT_EQ(Status(), "Запись параметров...");
    // With the read-back in the same line, the batch has three steps. Without it, the batch has
    // three writes and then three reads, so six steps.
    EXPECT_EQ(BatchProgress()->maximum(), GetParam().readBack ? 3 : 6);
    RunBatch();

    // The map orders the expected lines by parameter number. The text with a space goes in
    // parentheses. The integer is sent as 5 plus its offset.
    std::map<int32_t, std::u16string> lines{
        {text.number, Write(text, u"(a b)")},
        {check.number, Write(check, u"1")},
        {integer.number, Write(integer, Wide(TString(5 + integer.offset)).c_str())}};
    Commands expected;
    for (auto& [number, line] : lines)
        expected.push_back(GetParam().readBack ? line + u" #P" + Wide(TString(number)) + u"?"
                                               : line);
    expected.push_back(u" #S15=1");
    // From 1.58 on every written parameter is read back after " #S15=1" to verify it.
    if (!GetParam().readBack)
        for (auto& [number, line] : lines)
            expected.push_back(u" #P" + Wide(TString(number)) + u"?");
    Commands sent = CommandsSince(before);
    // Drops the " gsm" and status queries so the comparison sees only the write job.
    std::erase_if(sent, [](const std::u16string& c) {
        return c.starts_with(u" gsm") || c.starts_with(u" #S0?") || c.starts_with(u" #S6?");
    });
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(Status(), "Готово");
    EXPECT_EQ(Report(), "Записано параметров: 3, все подтверждены");
    EXPECT_EQ(app->model.Parameter(text.number), TString(u"a b"));
    EXPECT_EQ(Model().ModifiedCount(), 0);

    // With nothing modified, a second write starts no batch and only reports that there is nothing
    // to write. The 2 s run then shows no parameter write and no " #S15=1".
    const size_t afterFirst = app->Commands().size();
    Click(HeaderButton::WriteDevice);
    EXPECT_TRUE(BatchProgress()->isHidden());
    EXPECT_EQ(Report(), "Нечего записывать: изменённых параметров нет");
    app->Run(2000);
    for (const std::u16string& command : CommandsSince(afterFirst))
        EXPECT_FALSE(command.starts_with(u" #P") || command == u" #S15=1") << "nothing changed";
}

// 1.45 verifies within each write line; 1.58 and 2.0 verify after " #S15=1".
INSTANTIATE_TEST_SUITE_P(Versions, ConfigurationWrite,
                         testing::Values(WriteCase{u"1.45", true}, WriteCase{u"1.58", false},
                                         WriteCase{u"2.0", false}));

// A line whose read-back confirms the value counts as written even when its own reply was lost;
// one that the device does not confirm is counted and sent again by the next write.
TEST_F(Configuration, UnansweredLinesAreCountedAndSentByTheNextWrite) {
    Connect();
    ForgetModifications();
    Parameter& text = TextEdit();
    Parameter& check = Check();
    static_cast<QLineEdit*>(text.control)->setText("lost");
    text.modified = true;
    check.modified = true;
    // The text is sent with a trailing space, so the line left unanswered must match that form
    // exactly.
    const std::u16string lost = Write(text, u"lost ");
    app->unanswered = {lost};
    Click(HeaderButton::WriteDevice);
    RunBatch();
    // The unanswered write counts as one error, but the read-back confirms the value, so both
    // parameters count as confirmed.
    EXPECT_EQ(Status(), QString::fromUtf16(u"Готово \u0063 1 ошибками"));
    EXPECT_EQ(Report(), "Записано параметров: 2, все подтверждены");
    EXPECT_FALSE(text.modified) << "its read-back shows that the device holds it";

    static_cast<QLineEdit*>(text.control)->setText("lost again");
    text.modified = true;
    const std::u16string lostAgain = Write(text, u"(lost again)");
    // Now both the write and its read-back go unanswered. The text counts as unconfirmed, the
    // status shows two errors, and the mark stays.
    app->unanswered = {lostAgain, ReadBack(text)};
    Click(HeaderButton::WriteDevice);
    RunBatch();
    EXPECT_EQ(Status(), QString::fromUtf16(u"Готово \u0063 2 ошибками"));
    EXPECT_EQ(Report(), "Записано параметров: 1, не подтверждены (1): " + ParameterCaption(text));
    EXPECT_TRUE(text.modified) << "the unconfirmed line is sent again by the next write";

    app->unanswered.clear();
    const size_t before = app->Commands().size();
    Click(HeaderButton::WriteDevice);
    RunBatch();
    // With replies restored, the next write sends only the unconfirmed text, then " #S15=1" and
    // its read-back.
    EXPECT_EQ(DeviceCommandsSince(before), (Commands{lostAgain, u" #S15=1", ReadBack(text)}));
    EXPECT_EQ(Status(), "Готово");
}

TEST_F(Configuration, ALineTooLongForAFrameIsReportedAndKept) {
    Connect();
    ForgetModifications();
    Parameter& text = TextEdit();
    Parameter& check = Check();
    // 300 characters are too many for one frame, so this line is left out of the write.
    static_cast<QLineEdit*>(text.control)->setText(QString(300, u'x'));
    text.modified = true;
    check.modified = true;
    const size_t before = app->Commands().size();
    Click(HeaderButton::WriteDevice);
    RunBatch();
    // Only the check box is written and verified. The text stays marked, and the last message
    // names its number.
    EXPECT_EQ(DeviceCommandsSince(before),
              (Commands{Write(check, u"0"), u" #S15=1", ReadBack(check)}));
    EXPECT_TRUE(text.modified);
    const QStringList messages = app->dialogs.Messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.back().startsWith("Ошибка: Не записаны параметры " +
                                           QString::number(text.number) + ":"))
        << messages.back().toStdString();

    // Nothing else changed: nothing is sent, not even " #S15=1".
    const size_t again = app->Commands().size();
    // A second write with only the too-long line marked sends nothing. It adds exactly one more
    // message.
    Click(HeaderButton::WriteDevice);
    app->Run(2000);
    EXPECT_EQ(DeviceCommandsSince(again), Commands{});
    EXPECT_TRUE(text.modified);
    EXPECT_EQ(app->dialogs.Messages().size(), messages.size() + 1);
}

} // namespace

namespace {

// " ver" typed in the terminal identifies the device again: its pages are rebuilt and refilled
// from "last.set", so nothing the user typed on them is lost, and the typing goes on in the
// terminal.
TEST_F(Configuration, IdentificationFromTheTerminalKeepsThePagesAndTheFocus) {
    Connect();
    // The window is shown and made active so that focus can be set and checked.
    app->window->show();
    QApplication::setActiveWindow(app->window.get());
    const int32_t number = TextEdit().number;
    static_cast<QLineEdit*>(TextEdit().control)->setText("typed by the user");
    QComboBox* entry = app->Main().Terminal().CommandEntry();
    entry->setFocus();
    ASSERT_TRUE(entry->hasFocus());
    // Page index 2 is kept to prove the rebuild: after identification that slot holds a different
    // widget.
    const QWidget* pageBefore = app->window->Pages()->widget(2);

    entry->setCurrentText("ver");
    app->Main().Terminal().Send();
    app->Run(1000);

    EXPECT_NE(app->window->Pages()->widget(2), pageBefore) << "the pages were rebuilt";
    // The rebuilt pages are looked up by number again, since the old Parameter's control belonged
    // to the replaced page.
    const Parameter* rebuilt = Model().FindParameter(number);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(static_cast<QLineEdit*>(rebuilt->control)->text(), "typed by the user");
    EXPECT_TRUE(entry->hasFocus());
}

} // namespace

namespace {

// A text the device cannot hold as typed (no Windows-1251 letter for "ü": it goes as "?") is
// reported with what the device holds, stays on the page as typed and stays marked; the same
// line unanswered is marked again too.
TEST_P(ConfigurationWrite, ADifferingReadBackIsReportedAndStaysMarked) {
    Connect(GetParam().configVersion);
    ForgetModifications();
    Parameter& text = TextEdit();
    // The written line carries "Z?rich", because "ü" cannot be held in the device's encoding. The
    // device then holds "Z?rich".
    static_cast<QLineEdit*>(text.control)->setText(QStringLiteral("Zürich"));
    text.modified = true;
    Click(HeaderButton::WriteDevice);
    RunBatch();

    EXPECT_EQ(Status(), "Готово");
    EXPECT_EQ(Report(), "Записано параметров: 1, не подтверждены (1): " + ParameterCaption(text));
    EXPECT_TRUE(ReportDetails().endsWith(QStringLiteral("в устройстве: «Z?rich»")))
        << ReportDetails().toStdString();
    EXPECT_EQ(static_cast<QLineEdit*>(text.control)->text(), "Zürich");
    EXPECT_TRUE(text.modified);
    // `confirmed` holds what the device reported, while the page keeps the typed text.
    EXPECT_EQ(text.confirmed, TString(u"Z?rich"));
    EXPECT_EQ(PagesState().CounterLabel()->text(), "К записи: 1");

    // Rebuilds the exact line sent the first time. For the 1.45 form it includes the read-back, so
    // that the whole command goes unanswered.
    std::u16string line = Write(text, u"Z?rich ");
    if (GetParam().readBack)
        line += ReadBack(text);
    app->unanswered = {line};
    Click(HeaderButton::WriteDevice);
    RunBatch();
    EXPECT_EQ(Status(), QString::fromUtf16(u"Готово \u0063 1 ошибками"));
    EXPECT_TRUE(text.modified);
}

// An empty number field holds no value: a write leaves it out and it stays marked.
TEST_F(Configuration, AnEmptyNumberFieldIsNotWritten) {
    Connect();
    ForgetModifications();
    Parameter& integer = OffsetInteger();
    Parameter& check = Check();
    // Clearing the field leaves the number parameter with no value to send.
    static_cast<QLineEdit*>(integer.control)->clear();
    integer.modified = true;
    check.modified = true;
    size_t before = app->Commands().size();
    Click(HeaderButton::WriteDevice);
    RunBatch();
    EXPECT_EQ(DeviceCommandsSince(before),
              (Commands{Write(check, u"0"), u" #S15=1", ReadBack(check)}));
    EXPECT_TRUE(integer.modified);
    // The report counts the empty fields that were not written after the summary.
    EXPECT_EQ(Report(),
              "Записано параметров: 1, все подтверждены; пустые числовые поля не записаны: 1");

    before = app->Commands().size();
    Click(HeaderButton::WriteDevice);
    app->Run(2000);
    // With only the empty field marked, the second write sends nothing, yet the report still
    // counts that field.
    EXPECT_EQ(DeviceCommandsSince(before), Commands{});
    EXPECT_EQ(Report(), "Нечего записывать: пустые числовые поля не записаны: 1");
}

// Typed and not left: the header button runs the field's leave handling first.
TEST_F(Configuration, AValueTypedAndNotLeftIsWritten) {
    Connect();
    ForgetModifications();
    app->window->show();
    QApplication::setActiveWindow(app->window.get());
    Parameter& integer = OffsetInteger();
    auto* edit = static_cast<QLineEdit*>(integer.control);
    // Shows the page that holds the field (pages start at index 2), so the field can take focus.
    for (int index = 2; index < app->window->Pages()->count(); ++index)
        if (app->window->Pages()->widget(index)->isAncestorOf(edit))
            app->window->Pages()->setCurrentIndex(index);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    // maximum+1 is out of range. Clicking write runs the field's leave check, which refuses the
    // value and stops the write.
    edit->setText(QString::number(integer.maximum + 1));
    size_t before = app->Commands().size();
    Click(HeaderButton::WriteDevice);
    app->Run(1000);
    EXPECT_EQ(DeviceCommandsSince(before), Commands{}) << "a refused value stops the write";
    EXPECT_EQ(app->dialogs.Messages().back(),
              "Ошибка ввода: Некорректное значение в поле редактирования");

    edit->setText(QString::number(integer.minimum));
    Click(HeaderButton::WriteDevice);
    RunBatch();
    // `before` is not reset, but the refused attempt sent nothing, so the first command since then
    // is the integer's write with the offset added.
    EXPECT_EQ(DeviceCommandsSince(before).front(),
              Write(integer, Wide(TString(integer.minimum + integer.offset)).c_str()));
    EXPECT_FALSE(integer.modified);
}

// Where the values came from, and how many the next write sends.
TEST_F(Configuration, CounterAndOriginFollowTheActions) {
    Connect();
    const QLabel* origin = PagesState().OriginLabel();
    const QLabel* counter = PagesState().CounterLabel();
    EXPECT_EQ(origin->text(), "Значения: не считаны");
    // Before any read, every parameter counts for the next write.
    EXPECT_EQ(counter->text(), QStringLiteral("К записи: %1").arg(Parameters().size()));
    EXPECT_FALSE(counter->isHidden());

    Click(HeaderButton::ReadDevice);
    RunBatch();
    EXPECT_EQ(origin->text(), "Значения: из устройства № 860000000000001");
    for (const auto& [number, parameter] : Parameters())
        EXPECT_FALSE(parameter.modified) << number << " " << Caption(parameter).toStdString();
    // After a read nothing is marked, so the counter hides.
    EXPECT_TRUE(counter->isHidden()) << counter->text().toStdString();

    app->dialogs.answers = {true};
    app->Main().Settings().FactorySettingsButton()->click();
    // Factory settings, confirmed by the queued Yes, name the type as their origin and show the
    // counter again.
    EXPECT_EQ(origin->text(), "Значения: заводские настройки 414");
    EXPECT_FALSE(counter->isHidden());

    app->window->close(); // keeps the pages in "last.set"
    // Closing must not ask about unwritten changes, because factory values are not changes the
    // user made.
    EXPECT_TRUE(app->dialogs.Messages().filter("Не записано").isEmpty()) << "no change of the user";
}

// Unwritten changes of the user are not dropped without a word.
TEST_F(Configuration, UnwrittenChangesAreAskedAbout) {
    Connect();
    Click(HeaderButton::ReadDevice);
    RunBatch();
    Parameter& combo = Combo();
    // Two changes as the user makes them: a list selection, and a text typed between the enter and
    // leave handlers.
    app->connection->Settings().ComboBoxSelect(static_cast<QComboBox*>(combo.control));
    Parameter& text = TextEdit();
    app->connection->Settings().EditEnter(static_cast<QLineEdit*>(text.control));
    static_cast<QLineEdit*>(text.control)->setText("mine");
    app->connection->Settings().Edit11Exit(static_cast<QLineEdit*>(text.control));
    const QString question = QStringLiteral("Вопрос: Не записано в устройство изменений: 2.\n");

    app->dialogs.answers = {false};
    // Answering No to the close question keeps the window open.
    EXPECT_FALSE(app->window->close());
    EXPECT_EQ(app->dialogs.Messages().back(), question + "Закрыть программу?");

    app->dialogs.answers = {false};
    app->dialogs.files = {
        QString::fromStdString((app->folder.Path() / "Configs/414.set").string())};
    app->window->Header().Button(HeaderButton::ReadFile)->click();
    // Answering No to loading a file keeps the typed text.
    EXPECT_EQ(app->dialogs.Messages().back(), question + "Загрузить файл поверх них?");
    EXPECT_EQ(static_cast<QLineEdit*>(text.control)->text(), "mine");

    app->dialogs.answers = {false};
    app->Main().Settings().FactorySettingsButton()->click();
    EXPECT_EQ(app->dialogs.Messages().back(),
              "Предупреждение: Вы уверены, что хотите загрузить заводские настройки?\n\n"
              "Не записано в устройство изменений: 2. Заводские настройки заменят их.");

    Click(HeaderButton::WriteDevice);
    RunBatch();
    const qsizetype asked = app->dialogs.Messages().size();
    // After a write the changes are on the device, so close asks nothing and the message count
    // stays the same.
    EXPECT_TRUE(app->window->close()) << "written: nothing to ask";
    EXPECT_EQ(app->dialogs.Messages().size(), asked);
}

// A read of pages without parameters ends at once with "Готово", whatever status polls went
// unanswered before.
TEST_F(Configuration, AReadOfNoParametersEndsReady) {
    DeviceOptions options;
    // Hardware 999 gives pages without parameters, as the next assertion requires.
    options.hardwareVersion = 999;
    app.emplace(options);
    ASSERT_TRUE(app->RunUntilConnected());
    app->Run(1500);
    ASSERT_TRUE(Parameters().empty());
    // The status queries go unanswered for 20 s and are then answered again for 15 s; the port
    // must have counted errors.
    app->unanswered = {u" gsm?", u" #S0?", u" #S6?"};
    app->Run(20000);
    app->unanswered.clear();
    app->Run(15000);
    ASSERT_GT(app->Port()->ErrorCount(), 0);
    Click(HeaderButton::ReadDevice);
    RunBatch();
    EXPECT_EQ(Status(), "Готово");
}

} // namespace

namespace {

// Without a device the user picks the type by hand; unwritten changes are asked about first, and
// kept with the type of the pages when the user says No.
TEST_F(Configuration, ATypePickedByHandAsksAboutUnwrittenChanges) {
    // The harness starts without device options and with a silent line, so no device answers and
    // the type is picked from the list.
    app.emplace();
    app->silent = true;
    QComboBox* types = app->Main().Connection().DeviceTypeList();
    // Sets the index and emits `activated`, as a user's pick does; setting the index alone does
    // not emit it.
    const auto pick = [types](int index) {
        types->setCurrentIndex(index);
        emit types->activated(index);
    };
    pick(1);
    ASSERT_FALSE(Parameters().empty());
    EXPECT_TRUE(app->dialogs.Messages().isEmpty()) << "nothing of the user's yet";
    Parameter& combo = Combo();
    // One list selection gives one unwritten change.
    app->connection->Settings().ComboBoxSelect(static_cast<QComboBox*>(combo.control));
    const QWidget* page = app->window->Pages()->widget(2);

    app->dialogs.answers = {false};
    pick(2);
    EXPECT_EQ(app->dialogs.Messages().back(),
              "Вопрос: Не записано в устройство изменений: 1.\nСменить тип устройства?");
    // On No, the list returns to the old type and the pages stay the same widget.
    EXPECT_EQ(types->currentIndex(), 1);
    EXPECT_EQ(app->window->Pages()->widget(2), page);

    app->dialogs.answers = {true};
    pick(2);
    EXPECT_EQ(types->currentIndex(), 2);
    // On Yes, the type changes and the pages are rebuilt.
    EXPECT_NE(app->window->Pages()->widget(2), page);
}

} // namespace

namespace {

// A device lost during a write confirms nothing: what was written is marked again and reported.
TEST_F(Configuration, ADeviceLostDuringAWriteLeavesItsParametersMarked) {
    Connect();
    ForgetModifications();
    Parameter& text = TextEdit();
    Parameter& check = Check();
    text.modified = true;
    check.modified = true;
    // The line goes silent after the write starts. Within 7 s the harness has no port any more.
    app->silent = true;
    Click(HeaderButton::WriteDevice);
    app->Run(7000);
    ASSERT_EQ(app->Port(), nullptr);
    EXPECT_TRUE(text.modified);
    EXPECT_TRUE(check.modified);
    // Both written parameters are reported as unconfirmed and stay marked.
    EXPECT_TRUE(Report().startsWith("Записано параметров: 2, не подтверждены (2): "))
        << Report().toStdString();
}

} // namespace
