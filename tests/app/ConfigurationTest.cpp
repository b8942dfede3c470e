// Reading and writing the configuration through the real window against the device model.
#include "app/AppHarness.h"
#include "config/ParameterModel.h"
#include "ui/TerminalGroup.h"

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

std::u16string Wide(const TString& text) {
    return text.Str();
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

    void ForgetModifications() {
        for (const auto& [number, parameter] : Parameters())
            Model().FindParameter(number)->modified = false;
    }
    void Click(HeaderButton button) { app->window->Header().Button(button)->click(); }
    // Runs until the batch has ended (or the time is up).
    void RunBatch(uint32_t most = 60000) {
        for (uint32_t waited = 0; waited < most && !BatchProgress()->isHidden(); waited += 100)
            app->Run(100);
    }
    QProgressBar* BatchProgress() { return app->window->Header().BatchProgressBar(); }
    QString Status() { return app->window->Header().StatusLabel()->text(); }
    Commands CommandsSince(size_t from) {
        const Commands all = app->Commands();
        return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
    }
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
    app->model.SetParameter(text.number, TString(u" два  слова "));
    app->model.SetParameter(combo.number, TString(combo.values[1]));
    app->model.SetParameter(check.number, TString(u"7"));
    app->model.SetParameter(integer.number, TString(integer.minimum + integer.offset));
    const size_t before = app->Commands().size();

    Click(HeaderButton::ReadDevice);
    EXPECT_EQ(Status(), "Считывание параметров...");
    EXPECT_FALSE(BatchProgress()->isHidden());
    EXPECT_EQ(BatchProgress()->maximum(), static_cast<int>(Parameters().size()));
    EXPECT_FALSE(app->Main().Terminal().SendButton()->isEnabled());
    RunBatch();

    EXPECT_EQ(Status(), "Готово");
    EXPECT_TRUE(app->Main().Terminal().SendButton()->isEnabled());
    Commands reads;
    for (const auto& [number, parameter] : Parameters())
        reads.push_back(u" #P" + Wide(TString(number)) + u"?");
    Commands sent = CommandsSince(before);
    std::erase_if(sent, [](const std::u16string& c) { return !c.starts_with(u" #P"); });
    EXPECT_EQ(sent, reads) << "every parameter once, in number order";
    EXPECT_EQ(static_cast<QLineEdit*>(text.control)->text(), " два  слова ");
    EXPECT_EQ(static_cast<QComboBox*>(combo.control)->currentIndex(), 1);
    EXPECT_TRUE(static_cast<QCheckBox*>(check.control)->isChecked());
    EXPECT_EQ(static_cast<QLineEdit*>(integer.control)->text(), QString::number(integer.minimum));
    for (const auto& [number, parameter] : Parameters())
        EXPECT_FALSE(parameter.modified) << number;
}

// A fresh device of every type, the offer answered after ten seconds of thought: every read has
// reached the device by "Готово" (no reply was taken for another command's), nothing was sent
// twice, and no value raises "Ошибка ввода".
TEST_F(Configuration, OfferAnsweredYesReadsTheConfiguration) {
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
        EXPECT_EQ(reads, static_cast<long>(Parameters().size()));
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
    combo.modified = true;
    const std::u16string number = Wide(TString(combo.number));
    for (const std::u16string& line : Commands{u"#P" + number + u":x", u"#Px:1", u"#P99999:1"})
        app->DeliverLine(TString(line));
    EXPECT_EQ(static_cast<QComboBox*>(combo.control)->currentIndex(), itemBefore);
    EXPECT_TRUE(combo.modified);
    const std::string log = app->folder.ReadFile("log.txt");
    EXPECT_NE(log.find("not a number: #P" + TString(number).ToNarrow() + ":x"), std::string::npos);
    EXPECT_NE(log.find("no parameter of the pages: #P99999:1"), std::string::npos);

    app->DeliverLine(TString(u"#P" + number + u":" + Wide(TString(combo.values[1]))));
    EXPECT_EQ(static_cast<QComboBox*>(combo.control)->currentIndex(), 1);
    EXPECT_FALSE(combo.modified);
}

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
    EXPECT_EQ(BatchProgress()->maximum(), 3);
    RunBatch();

    std::map<int32_t, std::u16string> lines{
        {text.number, Write(text, u"(a b)")},
        {check.number, Write(check, u"1")},
        {integer.number, Write(integer, Wide(TString(5 + integer.offset)).c_str())}};
    Commands expected;
    for (auto& [number, line] : lines)
        expected.push_back(GetParam().readBack ? line + u" #P" + Wide(TString(number)) + u"?"
                                               : line);
    expected.push_back(u" #S15=1");
    Commands sent = CommandsSince(before);
    std::erase_if(sent, [](const std::u16string& c) {
        return c.starts_with(u" gsm") || c.starts_with(u" #S0?") || c.starts_with(u" #S6?");
    });
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(Status(), "Готово");
    EXPECT_EQ(app->model.Parameter(text.number), TString(u"a b"));

    const size_t afterFirst = app->Commands().size();
    Click(HeaderButton::WriteDevice);
    EXPECT_TRUE(BatchProgress()->isHidden());
    app->Run(2000);
    for (const std::u16string& command : CommandsSince(afterFirst))
        EXPECT_FALSE(command.starts_with(u" #P") || command == u" #S15=1") << "nothing changed";
}

INSTANTIATE_TEST_SUITE_P(Versions, ConfigurationWrite,
                         testing::Values(WriteCase{u"1.45", true}, WriteCase{u"1.58", false},
                                         WriteCase{u"2.0", false}));

TEST_F(Configuration, UnansweredLinesAreCountedAndSentByTheNextWrite) {
    Connect();
    ForgetModifications();
    Parameter& text = TextEdit();
    Parameter& check = Check();
    static_cast<QLineEdit*>(text.control)->setText("lost");
    text.modified = true;
    check.modified = true;
    const std::u16string lost = Write(text, u"lost ");
    app->unanswered = {lost};
    Click(HeaderButton::WriteDevice);
    RunBatch();
    EXPECT_EQ(Status(), QString::fromUtf16(u"Готово \u0063 1 ошибками"));
    EXPECT_TRUE(text.modified) << "the unanswered line is sent again by the next write";
    EXPECT_FALSE(check.modified);

    app->unanswered.clear();
    const size_t before = app->Commands().size();
    Click(HeaderButton::WriteDevice);
    RunBatch();
    Commands sent = CommandsSince(before);
    std::erase_if(sent, [](const std::u16string& c) { return !c.starts_with(u" #"); });
    EXPECT_EQ(sent, (Commands{lost, u" #S15=1"}));
    EXPECT_EQ(Status(), "Готово");
}

TEST_F(Configuration, ALineTooLongForAFrameIsReportedAndKept) {
    Connect();
    ForgetModifications();
    Parameter& text = TextEdit();
    Parameter& check = Check();
    static_cast<QLineEdit*>(text.control)->setText(QString(300, u'x'));
    text.modified = true;
    check.modified = true;
    const size_t before = app->Commands().size();
    Click(HeaderButton::WriteDevice);
    RunBatch();
    Commands sent = CommandsSince(before);
    std::erase_if(sent, [](const std::u16string& c) { return !c.starts_with(u" #"); });
    EXPECT_EQ(sent, (Commands{Write(check, u"0"), u" #S15=1"}));
    EXPECT_TRUE(text.modified);
    const QStringList messages = app->dialogs.Messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.back().startsWith("Ошибка: Не записаны параметры " +
                                           QString::number(text.number) + ":"))
        << messages.back().toStdString();
}

} // namespace

namespace {

// " ver" typed in the terminal identifies the device again: its pages are rebuilt and refilled
// from "last.set", so nothing the user typed on them is lost, and the typing goes on in the
// terminal.
TEST_F(Configuration, IdentificationFromTheTerminalKeepsThePagesAndTheFocus) {
    Connect();
    app->window->show();
    QApplication::setActiveWindow(app->window.get());
    const int32_t number = TextEdit().number;
    static_cast<QLineEdit*>(TextEdit().control)->setText("typed by the user");
    QComboBox* entry = app->Main().Terminal().CommandEntry();
    entry->setFocus();
    ASSERT_TRUE(entry->hasFocus());
    const QWidget* pageBefore = app->window->Pages()->widget(2);

    entry->setCurrentText("ver");
    app->Main().Terminal().Send();
    app->Run(1000);

    EXPECT_NE(app->window->Pages()->widget(2), pageBefore) << "the pages were rebuilt";
    const Parameter* rebuilt = Model().FindParameter(number);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(static_cast<QLineEdit*>(rebuilt->control)->text(), "typed by the user");
    EXPECT_TRUE(entry->hasFocus());
}

} // namespace
