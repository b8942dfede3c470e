/*
 * Builds pages from small interface descriptions through PagesHarness and checks several things:
 * the layout in pixels, the controls and parameters each element type creates, and how numbers
 * pass from element to element. It also checks that bad or runaway descriptions are skipped with a
 * log line while the rest is still built. OneTab wraps the elements in one tab captioned T, which
 * lands at index firstGeneratedPage after the fixed pages. The helpers find a parameter's control
 * by number and a label by its exact text. The expected positions are sums of the margins and row
 * heights traced in each test.
 */
#include "config/GeneratedPages.h"
#include "config/PagesHarness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Gives null when the number has no parameter, so tests can check that an element was left out.
QWidget* ControlOf(PagesHarness& harness, int32_t number) {
    const Parameter* parameter = harness.settings->Parameters().FindParameter(number);
    return parameter ? parameter->control : nullptr;
}

// Returns the first descendant label with exactly this text, or null; captions within each test
// are unique, so the first match is the one meant.
QLabel* LabelWithText(QWidget* page, const QString& text) {
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

int RightOf(const QWidget* widget) {
    return widget->x() + widget->width();
}

TEST(PageBuilder, TabHasInnerPanelAndScrollBarAfterTheFixedPages) {
    PagesHarness harness(OneTab(R"({"Type": "Label", "Caption": "x"})"));
    harness.settings->LoadInterface(1, true);
    ASSERT_EQ(harness.pages->count(), firstGeneratedPage + 1);
    EXPECT_EQ(harness.pages->tabText(firstGeneratedPage), QStringLiteral("T"));
    QWidget* tab = harness.Page(firstGeneratedPage);
    const auto bars = tab->findChildren<QScrollBar*>();
    ASSERT_EQ(bars.size(), 1);
    // The scroll bar takes the right 20 pixels at full tab height. The panel beside it fills the
    // rest of the width and is one row of 29 tall under a top margin of 12, with the label inset
    // at (18, 16).
    EXPECT_EQ(bars[0]->geometry(), QRect(tab->width() - 20, 0, 20, tab->height()));
    QWidget* panel = LabelWithText(tab, QStringLiteral("x"))->parentWidget();
    EXPECT_EQ(panel->parentWidget(), tab);
    EXPECT_EQ(panel->geometry(), QRect(0, 0, tab->width() - 20, 12 + 29));
    EXPECT_EQ(LabelWithText(tab, QStringLiteral("x"))->pos(), QPoint(18, 16));
    EXPECT_TRUE(harness.pages->isVisible());
}

TEST(PageBuilder, GroupBoxPlacesItsContentAndTheNextElement) {
    PagesHarness harness(OneTab(R"({"Type": "GroupBox", "Caption": "Группа", "Content": [
                                      {"Type": "EditList", "Values": [1, 2], "Captions": ["a", "b"]}]},
                                    {"Type": "Label", "Caption": "after"})"));
    harness.settings->LoadInterface(1, true);
    QWidget* page = harness.Page(firstGeneratedPage);
    const auto boxes = page->findChildren<QGroupBox*>();
    ASSERT_EQ(boxes.size(), 1);
    QGroupBox* box = boxes[0];
    const int y = 12;
    // Client height 30 + 2 * 29 = 88, then 12 more for the frame.
    EXPECT_EQ(box->geometry(), QRect(12, y + 12, box->parentWidget()->width() - 24, 88 + 12));
    // The box caption is bold, but that font does not pass to its fields and labels.
    EXPECT_TRUE(box->font().bold());
    // Rows start at 30 inside the box and are 29 apart.
    EXPECT_EQ(ControlOf(harness, 1)->y(), 30);
    EXPECT_EQ(ControlOf(harness, 2)->y(), 59);
    EXPECT_FALSE(ControlOf(harness, 1)->font().bold());
    EXPECT_FALSE(LabelWithText(page, QStringLiteral("a"))->font().bold());
    // The next element sits below the box: 12 + 100 + 28 + 4 = 144.
    EXPECT_EQ(LabelWithText(page, QStringLiteral("after"))->y(), y + 100 + 28 + 4);
}

TEST(PageBuilder, FieldsOfOneGroupShareLeftEdgeAndWidth) {
    // The group's Values 1 to 5 are handed out in order: edits 1 and 2, combo 3, check box 4 and
    // table cell 5.
    PagesHarness harness(OneTab(R"({"Type": "GroupBox", "Caption": "G", "Values": [1, 2, 3, 4, 5],
        "Content": [
          {"Type": "EditList", "Captions": ["A", "Очень длинная подпись поля"]},
          {"Type": "ComboList", "Contents": [["Список", ["x", "y"]]]},
          {"Type": "CheckList", "Captions": ["Флажок"]},
          {"Type": "Table", "Columns": ["c"], "Lines": ["l"]}]})"));
    harness.settings->LoadInterface(1, true);
    QWidget* page = harness.Page(firstGeneratedPage);
    QWidget* shortEdit = ControlOf(harness, 1);
    QWidget* longEdit = ControlOf(harness, 2);
    QWidget* combo = ControlOf(harness, 3);
    // Every field starts 8 pixels right of the longest caption in the group, not its own.
    const int expectedLeft =
        RightOf(LabelWithText(page, QStringLiteral("Очень длинная подпись поля"))) + 8;
    EXPECT_EQ(shortEdit->x(), expectedLeft);
    EXPECT_EQ(longEdit->x(), expectedLeft);
    EXPECT_EQ(combo->x(), expectedLeft);
    // Fields end 18 pixels before the panel's right edge, so the edit and combo widths match.
    const int width = shortEdit->parentWidget()->width() - expectedLeft - 18;
    EXPECT_EQ(shortEdit->width(), width);
    EXPECT_EQ(combo->width(), width);
    // A check box has no separate caption and stays at the left inset of 18; the table cell is
    // placed after its own line label.
    EXPECT_EQ(ControlOf(harness, 4)->x(), 18);
    EXPECT_EQ(ControlOf(harness, 5)->x(), RightOf(LabelWithText(page, QStringLiteral("l"))) + 8);
}

// A number field is as wide as its range needs, at the group's left edge, and stays so when the
// window grows; the text fields beside it take the width.
TEST(PageBuilder, NumberFieldsKeepTheWidthOfTheirRange) {
    // Numbers 1 and 3 are integer fields with different ranges; 2 is a text field whose long
    // caption sets the column.
    PagesHarness harness(OneTab(R"({"Type": "GroupBox", "Caption": "G", "Values": [1, 2, 3],
        "Content": [
          {"Type": "EditList", "Special": "integer", "Limits": [-5, 255], "Captions": ["Число"]},
          {"Type": "EditList", "Captions": ["Длинная подпись текста"]},
          {"Type": "EditList", "Special": "integer", "Limits": [0, 999999], "Captions": ["Ч"]}]})"));
    harness.settings->LoadInterface(1, true);
    harness.pages->setCurrentIndex(firstGeneratedPage);
    auto* small = static_cast<QLineEdit*>(ControlOf(harness, 1));
    QWidget* text = ControlOf(harness, 2);
    auto* large = static_cast<QLineEdit*>(ControlOf(harness, 3));
    EXPECT_EQ(small->x(), text->x());
    EXPECT_EQ(large->x(), text->x());
    const QFontMetrics metrics(small->font());
    // Each number field is wider than its largest value plus 8, grows with its range, and stays
    // under half the text field's width.
    EXPECT_GT(small->width(), metrics.horizontalAdvance(QStringLiteral("255")) + 8);
    EXPECT_GT(large->width(), metrics.horizontalAdvance(QStringLiteral("999999")) + 8);
    EXPECT_LT(small->width(), large->width());
    EXPECT_LT(large->width(), text->width() / 2);
    // The tooltip states the range, and the caption becomes the accessible name.
    EXPECT_EQ(small->toolTip(), QStringLiteral("Допустимые значения: от -5 до 255"));
    EXPECT_EQ(small->accessibleName(), QStringLiteral("Число"));

    const int smallWidth = small->width();
    const int textWidth = text->width();
    // Both the window and the tab widget are widened by 300; only the text field takes the extra
    // width.
    harness.window->resize(harness.window->width() + 300, harness.window->height());
    harness.pages->resize(harness.pages->width() + 300, harness.pages->height());
    EXPECT_EQ(small->width(), smallWidth);
    EXPECT_EQ(text->width(), textWidth + 300);
}

TEST(PageBuilder, TemplateExpansionsAlignWithTheirTabAndResolveCaptions) {
    // Caption 0 in each template resolves to the first entry of that expansion's Params, giving A
    // and B.
    const QString templates = R"("Row": {"Content": [{"Type": "EditList", "Captions": [0]}]},
                                 "Box": {"Content": [{"Type": "GroupBox", "Caption": 0, "Content": []}]})";
    // The EditList's numbers 1 to 3 outlast its one caption, so the two Row expansions take 2 and
    // 3 from that list.
    PagesHarness harness(OneTab(R"({"Type": "EditList", "Values": [1, 2, 3],
                                     "Captions": ["Подпись длиннее прочих"]},
                                    {"Type": "TemplateList", "Name": "Row", "Params": [["A"], ["B"]]},
                                    {"Type": "TemplateList", "Name": "Box", "Params": [["A"], ["B"]]})",
                                templates));
    harness.settings->LoadInterface(1, true);
    QWidget* page = harness.Page(firstGeneratedPage);
    ASSERT_NE(LabelWithText(page, QStringLiteral("A")), nullptr);
    ASSERT_NE(LabelWithText(page, QStringLiteral("B")), nullptr);
    // Fields from the expansions line up with the tab's own field, whose longer caption sets the
    // column, so alignment spans templates.
    EXPECT_EQ(ControlOf(harness, 2)->x(), ControlOf(harness, 1)->x());
    EXPECT_EQ(ControlOf(harness, 3)->x(), ControlOf(harness, 1)->x());
    // The third row: 12 + 2 × 29 = 70.
    EXPECT_EQ(ControlOf(harness, 3)->y(), 12 + 2 * 29);
    QStringList captions;
    for (const QGroupBox* box : page->findChildren<QGroupBox*>())
        captions << box->title();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(PageBuilder, TableNumbersColumnByColumnAndPlacesCells) {
    // Two columns by three lines: numbers fill the first column (10–12) and then the second
    // (13–15).
    PagesHarness harness(OneTab(R"({"Type": "Table", "Values": [10, 11, 12, 13, 14, 15],
                                     "Columns": ["Первый", "Второй"], "Lines": ["1", "2", "3"]},
                                    {"Type": "Label", "Caption": "after"})"));
    harness.settings->LoadInterface(1, true);
    QWidget* page = harness.Page(firstGeneratedPage);
    const int y = 12;
    const int cellsLeft = RightOf(LabelWithText(page, QStringLiteral("1"))) + 8;
    // The space right of the line labels is split evenly between the columns.
    const int columnWidth = (ControlOf(harness, 10)->parentWidget()->width() - cellsLeft) / 2;
    for (int line = 0; line < 3; ++line) {
        // Cell row n lies at 12 + 21 + 21n, below a header row of 21: 33, 54, 75.
        EXPECT_EQ(ControlOf(harness, 10 + line)->geometry().topLeft(),
                  QPoint(cellsLeft, y + 21 * line + 21));
        EXPECT_EQ(ControlOf(harness, 13 + line)->geometry().topLeft(),
                  QPoint(cellsLeft + columnWidth, y + 21 * line + 21));
    }
    EXPECT_EQ(LabelWithText(page, QStringLiteral("2"))->y(), y + 21 + 25);
    const QLabel* second = LabelWithText(page, QStringLiteral("Второй"));
    // Column headers start at 12 + 8 = 20 and are 3 pixels narrower than their column.
    EXPECT_EQ(second->geometry().topLeft(), QPoint(cellsLeft + columnWidth, y + 8));
    EXPECT_EQ(second->width(), columnWidth - 3);
    // The next element: 12 + 3 × 21 + 39 + 4 = 118.
    EXPECT_EQ(LabelWithText(page, QStringLiteral("after"))->y(), y + 21 * 3 + 39 + 4);
}

TEST(PageBuilder, FilteredElementsKeepThePreviousNumberList) {
    // Type 1 lacks code 412, so the second check box is filtered out. The third has no Values and
    // takes number 2, left over from the first list, rather than 50.
    PagesHarness harness(OneTab(R"({"Type": "CheckList", "Values": [1, 2], "Captions": ["a"]},
                                    {"Type": "CheckList", "Values": [50], "HW": ["412"], "Captions": ["b"]},
                                    {"Type": "CheckList", "Captions": ["c"]})"));
    harness.settings->LoadInterface(1, true);
    EXPECT_EQ(static_cast<QCheckBox*>(ControlOf(harness, 2))->text(), QStringLiteral("c"));
    EXPECT_EQ(ControlOf(harness, 50), nullptr);
}

TEST(PageBuilder, ElementTypesCreateTheirControls) {
    // The second and third edits have no Values and take 2 and 3 from the first list, each with
    // its own Special.
    PagesHarness harness(OneTab(R"(
        {"Type": "EditList", "Values": [1, 2, 3], "Special": "integer", "Limits": [1, 9], "Offset": -1,
         "Captions": ["i"], "Hints": ["подсказка"]},
        {"Type": "EditList", "Special": "phone", "Captions": ["p"]},
        {"Type": "EditList", "Special": "voice", "Captions": ["v"]},
        {"Type": "ComboList", "Values": [4], "Contents": [["c", ["x", "y", "z"], [5, 6, 7]]]},
        {"Type": "ComboSameList", "Values": [5, 6], "Captions": ["s1", "s2"], "Contents": ["m", "n"]},
        {"Type": "RichEdit", "File": "help.txt", "Height": 50},
        {"Type": "Unknown", "Values": [7]},
        {"Type": "CheckList", "Captions": ["after unknown"]})"));
    harness.WriteInterfaceFile("help.txt", QStringLiteral("Справка по полям"));
    harness.settings->LoadInterface(2, true);
    ParameterModel& model = harness.settings->Parameters();
    EXPECT_EQ(model.FindParameter(1)->special, SpecialKind::Integer);
    EXPECT_EQ(model.FindParameter(1)->offset, -1);
    EXPECT_EQ(model.FindParameter(1)->maximum, 9);
    // The hint comes first, then the range on a new line.
    EXPECT_EQ(ControlOf(harness, 1)->toolTip(),
              QStringLiteral("подсказка\nДопустимые значения: от 1 до 9"));
    EXPECT_EQ(model.FindParameter(2)->special, SpecialKind::Phone);
    EXPECT_EQ(model.FindParameter(3)->special, SpecialKind::Voice);
    EXPECT_EQ(model.FindParameter(4)->values, (std::vector<int32_t>{5, 6, 7}));
    // ComboSameList takes 5 and 6 for its two captions. Control 6 is a combo of the two items m
    // and n, one row (21) high, set to the first item.
    auto* same = static_cast<QComboBox*>(ControlOf(harness, 6));
    EXPECT_EQ(same->count(), 2);
    EXPECT_EQ(same->currentIndex(), 0);
    EXPECT_EQ(ControlOf(harness, 6)->height(), 21);
    // Number 5 gets no value list, unlike ComboList number 4, whose item values 5, 6 and 7 are
    // stored.
    EXPECT_TRUE(model.FindParameter(5)->values.empty());
    const auto texts = harness.Page(firstGeneratedPage)->findChildren<QTextEdit*>();
    ASSERT_EQ(texts.size(), 1);
    // The RichEdit shows the file from the Interface folder at its Height. It is disabled against
    // editing yet drawn in the active text colour.
    EXPECT_EQ(texts[0]->toPlainText(), QStringLiteral("Справка по полям"));
    EXPECT_FALSE(texts[0]->isEnabled());
    const QPalette palette = texts[0]->palette();
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text),
              palette.color(QPalette::Active, QPalette::Text))
        << "a help text, not greyed out";
    EXPECT_EQ(texts[0]->height(), 50);
    // Unknown creates no control, but its Values become the list the next element draws from, so
    // the check box gets 7.
    EXPECT_EQ(static_cast<QCheckBox*>(ControlOf(harness, 7))->text(),
              QStringLiteral("after unknown"));
}

TEST(PageBuilder, TabPictureBecomesTheMaskedTabIcon) {
    PagesHarness harness(OneTab(R"({"Type": "Label", "Caption": "x"})"));
    // A magenta picture with one blue pixel, saved under the tab's caption T in the Interface
    // folder.
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    picture.setPixel(10, 10, qRgb(0, 0, 255));
    ASSERT_TRUE(
        picture.save(QString::fromStdString((harness.folder / "Interface/T.bmp").string()), "BMP"));
    harness.settings->LoadInterface(1, true);
    const QIcon icon = harness.pages->tabIcon(firstGeneratedPage);
    ASSERT_FALSE(icon.isNull());
    const QImage shown = icon.pixmap(32, 32).toImage();
    // The magenta corner comes out transparent, and the blue pixel is unchanged.
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(shown.pixel(10, 10), qRgb(0, 0, 255));
}

TEST(PageBuilder, NamesLeadingOutOfTheInterfaceFolderAreRefused) {
    // The tab caption and both RichEdit files lead outside the Interface folder. A file and a
    // picture exist at the targets, so only the refusal keeps them off the page.
    PagesHarness harness(QStringLiteral(R"({"Structure": [
        {"Type": "Tab", "Caption": "../outside", "Content": [
          {"Type": "RichEdit", "File": "../secret.txt", "Height": 40},
          {"Type": "RichEdit", "File": "/etc/hostname", "Height": 40}]}],
        "Templates": {}, "Voices": []})"));
    harness.folder.WriteFile("secret.txt", "secret");
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(QString::fromStdString((harness.folder / "outside.bmp").string()), "BMP");
    harness.settings->LoadInterface(1, true);
    // The tab is still built, without an icon and with empty texts, and each refused name is
    // logged.
    ASSERT_EQ(harness.pages->count(), firstGeneratedPage + 1);
    EXPECT_TRUE(harness.pages->tabIcon(firstGeneratedPage).isNull());
    for (const QTextEdit* text : harness.Page(firstGeneratedPage)->findChildren<QTextEdit*>())
        EXPECT_TRUE(text->toPlainText().isEmpty());
    const QString log = harness.LogText();
    EXPECT_TRUE(log.contains(QStringLiteral("../secret.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("/etc/hostname")));
    EXPECT_TRUE(log.contains(QStringLiteral("../outside")));
}

struct MalformedCase {
    const char* content;
    const char* named; // what the log line must name
};

class MalformedDescription : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDescription, SkipsTheElementAndBuildsTheRest) {
    // Each bad element is followed by a valid check box 900; a template Self that lists itself is
    // supplied for the depth case.
    PagesHarness harness(OneTab(
        QString::fromUtf8(GetParam().content) +
            QStringLiteral(R"(, {"Type": "CheckList", "Values": [900], "Captions": ["ok"]})"),
        QStringLiteral(
            R"("Self": {"Content": [{"Type": "TemplateList", "Name": "Self", "Params": [[]]}]})")));
    harness.settings->LoadInterface(1, true);
    EXPECT_TRUE(harness.pages->isVisible());
    ASSERT_EQ(harness.pages->count(), firstGeneratedPage + 1);
    EXPECT_NE(ControlOf(harness, 900), nullptr);
    const QString log = harness.LogText();
    EXPECT_TRUE(log.contains(QStringLiteral("Interface element skipped")));
    // The log line names the element by its caption, template name or file, or by its type or a
    // fixed phrase when it has none.
    EXPECT_TRUE(log.contains(QString::fromUtf8(GetParam().named))) << log.toStdString();
}

// The cases cover Type missing or not a string, and a GroupBox without Content. They include
// integer edits with no limit or with one, Captions that is not a list, more captions than
// numbers, and a CheckList without numbers. The rest are a Table without columns, an unknown
// template, a self-nesting template, a combo entry without items, non-numeric Values, a RichEdit
// without Height, and an element that is not an object.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDescription,
    testing::Values(
        MalformedCase{R"({"Caption": "без типа"})", "без типа"},
        MalformedCase{R"({"Type": 5})", "element without"},
        MalformedCase{R"({"Type": "GroupBox", "Caption": "Нет содержимого"})", "Нет содержимого"},
        MalformedCase{
            R"({"Type": "EditList", "Values": [1], "Special": "integer", "Captions": ["Без пределов"]})",
            "Без пределов"},
        MalformedCase{R"({"Type": "EditList", "Values": [1], "Special": "integer", "Limits": [1],
                          "Captions": ["Один предел"]})",
                      "Один предел"},
        MalformedCase{R"({"Type": "EditList", "Values": [1], "Captions": "Не список"})",
                      "Не список"},
        MalformedCase{
            R"({"Type": "EditList", "Values": [1, 2], "Captions": ["Два", "поля", "три"]})",
            "EditList \"Два\""},
        MalformedCase{R"({"Type": "CheckList", "Captions": ["Без номеров"]})", "Без номеров"},
        MalformedCase{R"({"Type": "Table", "Values": [1], "Columns": [], "Lines": ["Пусто"]})",
                      "Table"},
        MalformedCase{R"({"Type": "TemplateList", "Name": "Нет такого", "Params": [[]]})",
                      "Нет такого"},
        MalformedCase{R"({"Type": "TemplateList", "Name": "Self", "Params": [[]]})",
                      "nested too deeply"},
        MalformedCase{R"({"Type": "ComboList", "Values": [1], "Contents": [["Без пунктов"]]})",
                      "ComboList"},
        MalformedCase{R"({"Type": "Label", "Values": ["x"], "Caption": "Плохие номера"})",
                      "Плохие номера"},
        MalformedCase{R"({"Type": "RichEdit", "File": "help.txt"})", "help.txt"},
        MalformedCase{R"(7)", "not an object"}));

TEST(PageBuilder, NonPageElementsAtTheTopAreSkipped) {
    // A Label directly in Structure is not a page: it is skipped and logged by its caption, and
    // only the tab is built.
    PagesHarness harness(QStringLiteral(R"({"Structure": [
        {"Type": "Label", "Caption": "Сверху"},
        {"Type": "Tab", "Caption": "T", "Content": []}], "Templates": {}, "Voices": []})"));
    harness.settings->LoadInterface(1, true);
    EXPECT_EQ(harness.pages->count(), firstGeneratedPage + 1);
    EXPECT_TRUE(harness.LogText().contains(QStringLiteral("Сверху")));
}

// Ten copies joined by commas, filling a Params array with ten expansions.
QString TenTimes(const QString& parameters) {
    return QStringList(10, parameters).join(u',');
}

struct RunawayCase {
    const char* name;
    QString templates;
    const char* named; // the template the log line names
};

class RunawayTemplates : public testing::TestWithParam<RunawayCase> {};

TEST_P(RunawayTemplates, BuildEndsSoonWithOneLogLineAndUsablePages) {
    const RunawayCase& c = GetParam();
    // The tab expands the named template ten times, each with the parameter x.
    PagesHarness harness(
        OneTab(QStringLiteral(R"({"Type": "TemplateList", "Name": "%1", "Params": [%2]})")
                   .arg(QString::fromUtf8(c.name), TenTimes(QStringLiteral("[\"x\"]"))),
               c.templates));
    QElapsedTimer clock;
    clock.start();
    harness.settings->LoadInterface(1, true);
    // A runaway description must still finish building within 20 seconds.
    EXPECT_LT(clock.elapsed(), 20000);

    const QStringList lines = harness.LogText().split(u'\n', Qt::SkipEmptyParts);
    // Exactly one line may report a skip or stop, and it must name the outermost template in
    // quotes.
    const auto naming = std::count_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.contains(QStringLiteral("skipped")) || line.contains(QStringLiteral("stopped"));
    });
    EXPECT_EQ(naming, 1) << harness.LogText().toStdString();
    EXPECT_TRUE(harness.LogText().contains(QStringLiteral("\"%1\"").arg(c.named)))
        << harness.LogText().toStdString();

    EXPECT_TRUE(harness.pages->isVisible());
    const QWidget* page = harness.Page(firstGeneratedPage);
    // The A chain expands 10 × 10 × 10 × 10 = 10000 labels, and the Boxes chain would reach 10 ×
    // 10 × 10 × 11 = 11000 check boxes. The build must stop at or below 10000 of them, and every
    // parameter left in the model keeps its control on the page.
    EXPECT_LE(page->findChildren<QCheckBox*>().size(), 10000);
    for (const auto& [number, parameter] : harness.settings->Parameters().Parameters())
        EXPECT_TRUE(page->isAncestorOf(parameter.control)) << number;
}

// A template that lists itself ten times; a chain of templates each expanding the next ten
// times, with labels (many expansions) or with check boxes (many controls) at its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunawayTemplates,
    testing::Values(
        RunawayCase{"Self",
                    QStringLiteral(R"("Self": {"Content": [
            {"Type": "CheckList", "Values": [1], "Captions": [0]},
            {"Type": "TemplateList", "Name": "Self", "Params": [%1]}]})")
                        .arg(TenTimes(QStringLiteral("[\"y\"]"))),
                    "Self"},
        RunawayCase{
            "A",
            QStringLiteral(
                R"("A": {"Content": [{"Type": "TemplateList", "Name": "B", "Params": [%1]}]},
            "B": {"Content": [{"Type": "TemplateList", "Name": "C", "Params": [%1]}]},
            "C": {"Content": [{"Type": "TemplateList", "Name": "D", "Params": [%1]}]},
            "D": {"Content": [{"Type": "Label", "Caption": "z"}]})")
                .arg(TenTimes(QStringLiteral("[]"))),
            "A"},
        RunawayCase{
            "Boxes",
            QStringLiteral(
                R"("Boxes": {"Content": [{"Type": "TemplateList", "Name": "More", "Params": [%1]}]},
            "More": {"Content": [{"Type": "TemplateList", "Name": "Most", "Params": [%1]}]},
            "Most": {"Content": [{"Type": "CheckList", "Values": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11],
                                  "Captions": ["a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"]}]})")
                .arg(TenTimes(QStringLiteral("[]"))),
            "Boxes"}));

} // namespace
