/*
 * Drives a StatusPanel through its public handlers and checks what ordinary Qt widgets show
 * afterwards. The fixture builds a DeviceSession over a port discovery that lists no ports, so
 * nothing reaches the panel except these calls. Status lines go to HandleStatusReply and GSM lines
 * to HandleGsmReply. Identification is triggered through session.SetVersion, which the panel
 * observes. The hooks and the scripted questions record into fixture fields what the panel asked
 * for, and the settings offer is checked across SessionEnded calls.
 */
#include "devices/StatusPanel.h"
#include "common/TempFolder.h"
#include "devices/ScriptedQuestions.h"
#include "link/PortDiscovery.h"
#include "session/DeviceSession.h"
#include "session/DeviceTypes.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Lists no ports, so the session never opens a device of its own during a test.
class NoPorts : public PortEnumerator {
public:
    std::vector<PortCandidate> List() override { return {}; }
};

// Converts through the UTF-16 string so that a serial number can be joined with label texts in one
// comparison.
QString Text(const TString& text) {
    return QString::fromStdU16String(text.Str());
}

class StatusPanelTest : public testing::Test {
protected:
    // Every widget gets its starting state before the panel is built. The 0..31 bar range is what
    // makes a reported level of 99 expect 31 below. The timer is started here so that tests can
    // check it runs again after a question.
    StatusPanelTest() {
        deviceTypeList.addItems(DeviceTypeNames());
        signalBar.setRange(0, 31);
        guardButton.setText(QStringLiteral("Включить"));
        portTimer.start(100);
        StatusHooks hooks;
        hooks.setRadioTabVisible = [this](bool visible) { radioTabVisible = visible; };
        hooks.deviceTypeChanged = [this] { typeChanges.append(deviceTypeList.currentIndex()); };
        hooks.startConfigurationRead = [this] { ++readsStarted; };
        hooks.refreshRadioTable = [this] { ++radioRefreshes; };
        // Every settings offer is accepted unless a test sets the answer to false.
        questions.answer = true;
        // Held in an optional so that it is built last, after the widgets and hooks it refers to.
        // Being declared last, it is also destroyed first.
        panel.emplace(session,
                      StatusWidgets{&deviceTypeList, &gsmStateLabel, &operatorLabel, &signalBar,
                                    &voltageLabel, &sourceLabel, &guardStateLabel, &guardButton,
                                    &portTimer},
                      questions, hooks);
    }

    // Feeds one line as the device's status reply.
    void Status(const char16_t* line) { panel->HandleStatusReply(TString(line)); }
    // A version line arrived (which runs the identification).
    void Version() {
        session.SetVersion(TString(u"ver: Конфигурация 1.58 HV401"), TString(u"1.58"), 401);
    }
    // Emits the session's end directly, as a lost device would, so per-session state can be tested
    // without a port.
    void SessionEnded() { emit session.Ended(); }

    // Declared first, so it is destroyed after everything that may still write into it.
    TempFolder folder; // the panel's log goes there
    NoPorts noPorts;
    PortDiscovery discovery{noPorts, {}, {}};
    DeviceSession session{discovery};
    QLabel gsmStateLabel, operatorLabel, voltageLabel, sourceLabel, guardStateLabel;
    QComboBox deviceTypeList;
    QProgressBar signalBar;
    QPushButton guardButton;
    QTimer portTimer;
    ScriptedQuestions questions;
    // Stays empty if the panel never called the visibility hook.
    std::optional<bool> radioTabVisible;
    QList<int> typeChanges;
    int readsStarted = 0;
    int radioRefreshes = 0;
    std::optional<StatusPanel> panel;
};

// The cases run in order on one panel, so each one also checks the change from the one before. For
// example, 1 after 25 turns the button back on. A value other than 0 or 1 is shown as arming for
// value/10 seconds: 25 gives 2.5 s and 300 gives 30 s, with a blank, disabled button. " 1xyz"
// still reads as 1.
TEST_F(StatusPanelTest, GuardRegisterShowsStateCaptionAndExitDelay) {
    struct Case {
        const char16_t* line;
        QString state;
        QString caption;
        bool enabled;
    };
    const Case cases[] = {
        {u"#S0:0", "выкл", "Включить", true},
        {u"#S0:1", "вкл", "Выключить", true},
        {u"#S0:25", "Постановка 2.5 с", "", false},
        {u"#S0:1", "вкл", "Выключить", true},
        {u"#S0:300", "Постановка 30 с", "", false},
        {u"#S0:abc", "выкл", "Включить", true}, // a value without digits reads as 0
        {u"#S0: 1xyz", "вкл", "Выключить", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.line).toStdString());
        Status(c.line);
        EXPECT_EQ(guardStateLabel.text(), c.state);
        EXPECT_EQ(guardButton.text(), c.caption);
        EXPECT_EQ(guardButton.isEnabled(), c.enabled);
    }
}

// The register is in tenths of a volt, so 127 shows 12.7. A value of 70 (7.0 V) or more counts as
// mains, and 69 or less as the reserve source.
TEST_F(StatusPanelTest, VoltageRegisterUsesTheLocaleAndMainsThreshold) {
    struct Case {
        const char16_t* line;
        double volts;
        QString source;
    };
    const Case cases[] = {
        {u"#S6:127", 12.7, "220 В"},
        {u"#S6:70", 7, "220 В"},
        {u"#S6:69", 6.9, "резервное"},
        {u"#S6:0", 0, "резервное"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.line).toStdString());
        Status(c.line);
        EXPECT_EQ(voltageLabel.text(), QLocale().toString(c.volts, 'g', 15));
        EXPECT_EQ(sourceLabel.text(), c.source);
    }
    // The label is formatted when the line is handled. Switching the default locale around that
    // one call therefore leaves "12,7" after the previous locale is restored.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Status(u"#S6:127");
    QLocale::setDefault(previous);
    EXPECT_EQ(voltageLabel.text(), "12,7");
}

// Valid guard and voltage lines fill the labels first, so an unchanged joined text shows that none
// of the lines below overwrote them.
TEST_F(StatusPanelTest, LinesThatAreNotRegistersChangeNothing) {
    Status(u"#S0:1");
    Status(u"#S6:127");
    const QString before =
        guardStateLabel.text() + voltageLabel.text() + Text(session.SerialNumber());
    for (const char16_t* line :
         {u"#S:5", u"#S0", u"#Sx:0", u"#S 0x:1", u"#S12:0", u"#S-:0", u"#S64:0", u"#S7:0"}) {
        Status(line);
        EXPECT_EQ(guardStateLabel.text() + voltageLabel.text() + Text(session.SerialNumber()),
                  before)
            << QString::fromStdU16String(line).toStdString();
    }
    // None of these lines opened a question, so the timer was never stopped.
    EXPECT_TRUE(portTimer.isActive());
}

// Each case follows a known reply (20, "Old", 1). An empty expected field therefore shows that the
// panel cleared it rather than keeping the old value. State digits 0, 1, 2, 3 and 5 have names,
// and 4 leaves the state blank.
TEST_F(StatusPanelTest, GsmRepliesFollowTheIndexRules) {
    struct Case {
        const char16_t* line;
        int signal;
        QString operatorName;
        QString state;
    };
    const Case cases[] = {
        {u"Уровень сигнала=17, Оператор=XYZ, 1", 17, "XYZ", "в сети"},
        {u"GSM: Уровень сигнала=5,Оператор=MTS, 0 ok", 5, "MTS", "не в сети"},
        {u"Уровень сигнала=9, Оператор=A B, 2", 9, "A B", "в процессе"},
        {u"Уровень сигнала=9, Оператор=A, 3", 9, "A", "не доступно"},
        {u"Уровень сигнала=9, Оператор=A, 5", 9, "A", "роуминг"},
        {u"Уровень сигнала=9, Оператор=A, 4", 9, "A", ""},
        {u"Уровень сигнала=9, Оператор=A,", 9, "A", ""},  // too short for a state
        {u"Уровень сигнала=9, Оператор=A, ", 9, "A", ""}, // c2 + 3 characters, still too short
        {u"Уровень сигнала=9, Оператор=A", 9, "", ""},    // no comma after the operator
        {u"Уровень сигнала=9, operator", 9, "", ""},
        {u"Уровень сигнала=17", 0, "", ""}, // no comma after the level
        {u"Уровень сигнала=,, Оператор=A, 1", 0, "A",
         "в сети"}, // the level's comma is searched from p + 17
        {u"Уровень сигнала=99, Оператор=A, 1", 31, "A", "в сети"},
        {u"nothing here", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.line).toStdString());
        panel->HandleGsmReply(TString(u"Уровень сигнала=20, Оператор=Old, 1"));
        panel->HandleGsmReply(TString(c.line));
        EXPECT_EQ(signalBar.value(), c.signal);
        EXPECT_EQ(operatorLabel.text(), c.operatorName);
        EXPECT_EQ(gsmStateLabel.text(), c.state);
    }
}

// Configuration version and hardware number together pick the list index and the radio tab. For
// example, 1.45 with 406 gives index 1 with the tab, and 1.44 with 401 gives index 2 without it.
// Hardware -1 or 405 falls back to index 0.
TEST_F(StatusPanelTest, IdentificationSelectsTypeAndRadioTab) {
    struct Case {
        const char16_t* config;
        int32_t hardware;
        bool radioTab;
        int type;
    };
    const Case cases[] = {
        {u"1.45", 406, true, 1}, {u"1.44", 401, false, 2}, {u"1.5", 402, false, 2},
        {u"1.58", 411, true, 2}, {u"2.0", 412, true, 2},   {u"1.58", 403, true, 3},
        {u"1.58", 414, true, 4}, {u"1.58", -1, true, 0},   {u"1.58", 405, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.config).toStdString() + " HV" +
                     std::to_string(c.hardware));
        // Cleared for each case, so the check below counts only this identification's calls of the
        // hook.
        typeChanges.clear();
        // Through the session, as a version line does.
        session.SetVersion(TString(u"ver"), TString(c.config), c.hardware);
        EXPECT_EQ(radioTabVisible, c.radioTab);
        EXPECT_EQ(deviceTypeList.currentIndex(), c.type);
        EXPECT_EQ(typeChanges, QList<int>{c.type}); // the change handler runs exactly once
    }
}

// The version comes first here and the serial second; the offer is made when the second of the two
// arrives. An accepted offer starts a configuration read and remembers the serial.
TEST_F(StatusPanelTest, OfferComesWithTheSecondOfVersionAndSerial) {
    Version();
    EXPECT_TRUE(questions.asked.isEmpty()); // the serial number is still unknown
    EXPECT_FALSE(panel->SettingsQuestionHandled());

    Status(u"#S54:860000000000001");
    EXPECT_EQ(session.SerialNumber(), TString(u"860000000000001"));
    EXPECT_EQ(questions.asked, QStringList{"Вопрос: Считать настройки с устройства?"});
    EXPECT_EQ(readsStarted, 1);
    EXPECT_EQ(radioRefreshes, 0);
    EXPECT_EQ(panel->RememberedSerial(), TString(u"860000000000001"));
    EXPECT_TRUE(portTimer.isActive()); // held only while the question was open

    Status(u"#S54:860000000000001"); // handled once per session
    EXPECT_EQ(questions.asked.size(), 1);
}

// A declined offer refreshes the radio table instead. In a new session the same serial is not
// asked about again but still refreshes the table, while a different serial is asked about.
TEST_F(StatusPanelTest, SameDeviceAgainRefreshesWithoutAskingAnotherIsAsked) {
    Version();
    questions.answer = false;
    Status(u"#S54:111");
    EXPECT_EQ(radioRefreshes, 1); // No refreshes the radio table
    EXPECT_EQ(readsStarted, 0);

    SessionEnded();
    Status(u"#S54:111");
    EXPECT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(radioRefreshes, 2);

    SessionEnded();
    questions.answer = true;
    Status(u"#S54:222");
    EXPECT_EQ(questions.asked.size(), 2);
    EXPECT_EQ(readsStarted, 1);
    EXPECT_EQ(panel->RememberedSerial(), TString(u"222"));
}

// An empty serial value clears the one set before and makes no offer, so the question stays
// unhandled.
TEST_F(StatusPanelTest, EmptySerialMakesNoOffer) {
    Version();
    session.SetSerialNumber(TString(u"old"));
    Status(u"#S54:");
    EXPECT_TRUE(session.SerialNumber().IsEmpty());
    EXPECT_TRUE(questions.asked.isEmpty());
    EXPECT_FALSE(panel->SettingsQuestionHandled());
}

// A second panel on the same session, with empty hooks and a probe that records the timer's state
// from inside the question. The version was set before this panel was built, and the offer still
// comes once the serial arrives.
TEST_F(StatusPanelTest, PortTimerIsStoppedWhileTheQuestionIsOpen) {
    Version();
    bool activeDuringQuestion = true;
    class Probe : public Questions {
    public:
        explicit Probe(QTimer& timer, bool& active) : timer(timer), active(active) {}
        bool Question(const QString&, const QString&) override {
            active = timer.isActive();
            return false;
        }
        QTimer& timer;
        bool& active;
    } probe(portTimer, activeDuringQuestion);
    StatusPanel probed(session,
                       {&deviceTypeList, &gsmStateLabel, &operatorLabel, &signalBar, &voltageLabel,
                        &sourceLabel, &guardStateLabel, &guardButton, &portTimer},
                       probe, {});
    probed.HandleStatusReply(TString(u"#S54:5"));
    EXPECT_FALSE(activeDuringQuestion);
    // The timer runs again once the question has been answered.
    EXPECT_TRUE(portTimer.isActive());
}

} // namespace
