/*
 * Builds settings pages from JSON element lists. Build walks an element array and BuildElement
 * checks each element's applicability, optional "Values" list and "Type", then dispatches through
 * a type-to-member table to one builder that lays controls out top to bottom and returns the next
 * y position. Tab, group box and template list builders call Build again for their content;
 * template lists pass the caller's alignment group, so the fields of every expansion align
 * together. Shared counters and the stopped and leavingTemplates flags are checked between
 * elements, so an oversized or too deeply nested description ends early and keeps what was built.
 */
#include "config/PageBuilder.h"

#include "config/GeneratedPages.h"
#include "config/PageEvents.h"
#include "config/PageScrolling.h"
#include "config/ParameterModel.h"
#include "qtsupport/Anchoring.h"
#include "qtsupport/Controls.h"
#include "qtsupport/QtText.h"
#include "qtsupport/WheelWithFocus.h"
#include "support/SimpleLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>
#include <unordered_map>

namespace {

// Vertical distance from one row to the next: an input of inputHeight 21 plus 8 pixels of space.
constexpr int rowStep = 29;
constexpr int inputHeight = 21;
constexpr int inputRightMargin = 18;
constexpr int labelLeft = 18;
// The tab's vertical scroll bar takes this width on the right, and the inner panel is narrowed by
// the same amount.
constexpr int scrollBarWidth = 20;
constexpr int tabContentStart = 12;
// First row inside a group box, measured from the box's top edge, so that rows start below the
// caption.
constexpr int groupContentStart = 30;
// Added to a group box's height after its content is built, leaving room below the last row for
// the frame.
constexpr int groupFrameExtra = 12;
// Space left below a group box or a read-only text box before the next element.
constexpr int blockGap = 28;
// Height of one table line; the column headings take the row at y and line j sits at y + 21 * (j +
// 1).
constexpr int tableRowHeight = 21;
constexpr int rangeFieldPadding = 24; // frame, text margins and room for the cursor
constexpr int rangeFieldLeast = 56;   // short ranges still line up as one column
// A template that expands itself would otherwise recurse until the stack runs out.
constexpr int maxTemplateDepth = 8;
// Templates that expand others several times multiply: a few lines can ask for millions of
// controls. The whole build stops at these bounds.
constexpr int maxInputControls = 10000;
// Counted over the whole build: each parameter list of each template list is one expansion, at any
// nesting depth.
constexpr int maxTemplateExpansions = 2000;

// Client area of a page of the page control: that of its page stack.
QRect PageArea(QTabWidget* pages) {
    // The stack is looked up only among direct children; if it is not found, the whole page
    // control's size is used instead.
    const auto* stack = pages->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return QRect(QPoint(0, 0), stack ? stack->size() : pages->size());
}

QString Quoted(const char16_t* key) {
    return u'"' + QString::fromUtf16(key) + u'"';
}

// Reason text passed to Skip for a key that must hold one text.
QString MissingText(const char16_t* key) {
    return Quoted(key) + QStringLiteral(" is missing or not a text");
}

// Reason text passed to Skip for a key that must hold a list of texts.
QString MissingTexts(const char16_t* key) {
    return Quoted(key) + QStringLiteral(" is missing or not a list of texts");
}

// A disabled control drawn in the colours of an enabled one.
void ShowAsEnabled(QWidget* control) {
    // Copies the Active colours of text, base and window text into the Disabled group, so the
    // disabled control is painted like a normal one.
    QPalette palette = control->palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::WindowText})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    control->setPalette(palette);
}

// A number field is as wide as its longest value, not as the page: it keeps that width.
bool HasRangeWidth(const QWidget& control) {
    // FitToRange is what sets the Fixed policy, so Build's alignment keeps the width of such a
    // field instead of narrowing it to the group's width.
    return control.sizePolicy().horizontalPolicy() == QSizePolicy::Fixed;
}

// Sizes the field to fit the wider of its two limits. For limits -100 and 5000, the text width is
// that of the wider string; the width becomes max(56, text + 24), but never more than the width
// PlaceInput gave the field. A line stating the range is then added to the tooltip.
void FitToRange(QLineEdit* edit, const EditLimits& limits) {
    const QString lowest = QString::number(limits.minimum);
    const QString highest = QString::number(limits.maximum);
    const QFontMetrics metrics(edit->font());
    const int text =
        std::max(metrics.horizontalAdvance(lowest), metrics.horizontalAdvance(highest));
    edit->resize(std::min(edit->width(), std::max(rangeFieldLeast, text + rangeFieldPadding)),
                 edit->height());
    edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The lowest and highest values are written into the tooltip line with QString::arg.
    const QString range = QStringLiteral("Допустимые значения: от %1 до %2").arg(lowest, highest);
    // Any hint that is already set stays in the tooltip, and the range goes on a new line below
    // it.
    edit->setToolTip(edit->toolTip().isEmpty() ? range : edit->toolTip() + u'\n' + range);
}

// Any other name, including the text of an absent "Special" key, maps to SpecialKind::None.
SpecialKind SpecialOf(const QString& name) {
    if (name == u"integer")
        return SpecialKind::Integer;
    if (name == u"phone")
        return SpecialKind::Phone;
    if (name == u"voice")
        return SpecialKind::Voice;
    return SpecialKind::None;
}

} // namespace

// The templates are looked up by name in BuildTemplateList. The hardware code and version are
// passed to ElementApplies for each element.
PageBuilder::PageBuilder(const PageBuildContext& context, QJsonObject templates,
                         TString hardwareCode, TString version)
    : context(context), templates(std::move(templates)), hardwareCode(std::move(hardwareCode)),
      version(std::move(version)) {}

// Without a group from the caller, a local group collects the fields and aligns them at the end.
// left becomes the largest x of all members, and width becomes the smallest width among the fields
// that do not have a range width. For example, edits at x 100 with width 300 and at x 140 with
// width 260 both end up at x 140 with width 260. Range-width fields move to the same left edge but
// keep their own width.
int PageBuilder::Build(QWidget* container, const QJsonArray& elements, int start,
                       AlignmentGroup* group) {
    AlignmentGroup ownGroup;
    AlignmentGroup& members = group ? *group : ownGroup;
    int y = start;
    for (const QJsonValue& element : elements) {
        // Set after Stop, or while backing out of templates nested too deeply; the remaining
        // elements of this list are not built.
        if (Interrupted())
            break;
        y = BuildElement(container, element, y, members);
    }
    // The page control itself keeps its size, and every other container takes the end position as
    // its height.
    if (container != context.pages)
        container->resize(container->width(), y);
    // When a group is passed in, the caller aligns it together with fields built elsewhere.
    if (group || members.empty())
        return y;
    int left = 0;
    // Upper bound for the smallest width. If every member has a range width, this value is never
    // applied.
    int width = 10000;
    for (const QWidget* member : members) {
        left = std::max(left, member->x());
        if (!HasRangeWidth(*member))
            width = std::min(width, member->width());
    }
    for (QWidget* member : members)
        member->setGeometry(left, member->y(), HasRangeWidth(*member) ? member->width() : width,
                            member->height());
    return y;
}

PageBuilder::ElementBuild PageBuilder::BuildOf(const QString& type) {
    // The table is built once, on the first call; a "Type" text not found in it returns nullptr.
    static const std::unordered_map<QString, ElementBuild> builds = {
        {QStringLiteral("Tab"), &PageBuilder::BuildTab},
        {QStringLiteral("GroupBox"), &PageBuilder::BuildGroupBox},
        {QStringLiteral("TemplateList"), &PageBuilder::BuildTemplateList},
        {QStringLiteral("EditList"), &PageBuilder::BuildEditList},
        {QStringLiteral("ComboList"), &PageBuilder::BuildComboList},
        {QStringLiteral("ComboSameList"), &PageBuilder::BuildComboSameList},
        {QStringLiteral("CheckList"), &PageBuilder::BuildCheckList},
        {QStringLiteral("Label"), &PageBuilder::BuildLabel},
        {QStringLiteral("RichEdit"), &PageBuilder::BuildRichEdit},
        {QStringLiteral("Table"), &PageBuilder::BuildTable},
    };
    const auto found = builds.find(type);
    return found == builds.end() ? nullptr : found->second;
}

// The checks run in this order: object, applicability, "Values", "Type", and then the page level.
// Each failed check returns y unchanged, so nothing of the element takes up space.
int PageBuilder::BuildElement(QWidget* container, const QJsonValue& value, int y,
                              AlignmentGroup& group) {
    if (!value.isObject()) {
        Log(QStringLiteral("Interface element skipped: not an object"));
        return y;
    }
    const QJsonObject element = value.toObject();
    QString problem;
    // An empty problem means the element does not apply and is skipped without a log line. A
    // non-empty problem is logged.
    if (!ElementApplies(element, hardwareCode, version, problem)) {
        if (!problem.isEmpty())
            Skip(element, problem);
        return y;
    }
    // The number list is handed to the model before "Type" is checked, so it takes effect even
    // when the element itself is skipped afterwards.
    if (element.contains(u"Values")) {
        std::optional<std::vector<int32_t>> numbers = JsonIntegerList(element[u"Values"]);
        if (!numbers) {
            Skip(element, QStringLiteral("\"Values\" is not a list of integers"));
            return y;
        }
        // MayCreateControls later compares the model's NumbersRemaining with each element's
        // control count.
        context.model.SetNumberSource(std::move(*numbers));
    }
    const QJsonValue type = element[u"Type"];
    const ElementBuild build = type.isString() ? BuildOf(type.toString()) : nullptr;
    if (!build) {
        Skip(element, type.isString() ? QStringLiteral("unknown \"Type\"") : MissingText(u"Type"));
        return y;
    }
    // Only pages live directly on the page control.
    const bool pageLevel =
        build == &PageBuilder::BuildTab || build == &PageBuilder::BuildTemplateList;
    if (container == context.pages && !pageLevel) {
        Skip(element, QStringLiteral("only \"Tab\" elements can stand outside a page"));
        return y;
    }
    // Calls the chosen builder member on this object.
    return (this->*build)(container, element, y, group);
}

// Tabs go to the page control and not into the container's layout. For that reason, the container
// and y are ignored and y is returned unchanged.
int PageBuilder::BuildTab(QWidget*, const QJsonObject& element, int y, AlignmentGroup&) {
    const std::optional<QString> caption = Text(element[u"Caption"]);
    const QJsonValue content = element[u"Content"];
    if (!caption || !content.isArray()) {
        Skip(element, caption ? MissingTexts(u"Content") : MissingText(u"Caption"));
        return y;
    }
    QTabWidget* pages = context.pages;
    auto* tab = new QWidget;
    const int index = pages->addTab(tab, *caption);
    // Sizing the tab first lets the panel and the scroll bar be placed from its width and height.
    tab->setGeometry(PageArea(pages));
    AddTabPicture(index, *caption);

    auto* panel = new QWidget(tab);
    // The panel starts with height 0; the Build call below sets it to the end position of the
    // content.
    panel->setGeometry(0, 0, tab->width() - scrollBarWidth, 0);
    Anchor(panel, inputAnchors);
    auto* bar = new QScrollBar(Qt::Vertical, tab);
    bar->setGeometry(tab->width() - scrollBarWidth, 0, scrollBarWidth, tab->height());
    Anchor(bar, Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    TakeWheelOnlyWithFocus(bar); // the window scrolls 40 pixels a notch
    context.scrolling.Register(tab, panel, bar);

    // A null group makes each tab align its own fields.
    Build(panel, content.toArray(), tabContentStart, nullptr);
    // The panel is hidden, so its resize event would come only when the page is first shown.
    context.scrolling.Panel2Resize(panel);
    return y;
}

// Looks for "<caption>.bmp" in the Interface folder. A file that cannot be read leaves the tab
// without an icon and writes no log line.
void PageBuilder::AddTabPicture(int tabIndex, const QString& caption) {
    const std::optional<QString> path = InterfaceFilePath(caption + QStringLiteral(".bmp"));
    if (!path) {
        Log(QStringLiteral("Tab picture refused, the name leaves the Interface folder: ") +
            caption);
        return;
    }
    // A missing picture is normal and is not logged.
    if (!CanReadFile(ToTString(*path)))
        return;
    const QImage image(*path, "BMP");
    if (image.isNull()) {
        Log(QStringLiteral("Tab picture is not a bitmap: ") + *path);
        return;
    }
    QPixmap picture = QPixmap::fromImage(image);
    // The colour of the top-left pixel becomes transparent throughout the picture.
    picture.setMask(picture.createMaskFromColor(image.pixelColor(0, 0), Qt::MaskInColor));
    context.pages->setTabIcon(tabIndex, QIcon(picture));
}

// The box is inset 12 pixels on each side and starts 12 pixels below y. For example, two rows of
// content end at 30 + 2 * 29 = 88; the box becomes 88 + 12 = 100 high, and the next element starts
// at y + 100 + 28.
int PageBuilder::BuildGroupBox(QWidget* container, const QJsonObject& element, int y,
                               AlignmentGroup&) {
    const std::optional<QString> caption = Text(element[u"Caption"]);
    const QJsonValue content = element[u"Content"];
    if (!caption || !content.isArray()) {
        Skip(element, caption ? MissingTexts(u"Content") : MissingText(u"Caption"));
        return y;
    }
    auto* box = new QGroupBox(*caption, container);
    Controls::SetBoldWeight(box);
    box->setGeometry(12, y + 12, container->width() - 24, 0);
    Anchor(box, inputAnchors);
    // The box's client area is the whole box: its content starts below the caption.
    Build(box, content.toArray(), groupContentStart, nullptr);
    // Build has already set the box height to the end of the content, and this adds the bottom
    // frame.
    box->resize(box->width(), box->height() + groupFrameExtra);
    return y + box->height() + blockGap;
}

// Builds the named template's "Content" once for each list in "Params". Each expansion continues
// at the running y in the same container and in the caller's alignment group, so the results stack
// as if they had been written out.
int PageBuilder::BuildTemplateList(QWidget* container, const QJsonObject& element, int y,
                                   AlignmentGroup& group) {
    const QJsonValue name = element[u"Name"];
    const QJsonValue params = element[u"Params"];
    if (!name.isString() || !params.isArray()) {
        Skip(element, name.isString() ? QStringLiteral("\"Params\" is missing or not a list")
                                      : MissingText(u"Name"));
        return y;
    }
    // An unknown name gives an undefined value, which is not an array, so the element is skipped.
    const QJsonValue content = templates[name.toString()].toObject()[u"Content"];
    if (!content.isArray()) {
        Skip(element, QStringLiteral("no template of that name with a \"Content\" list"));
        return y;
    }
    const QJsonArray parameterLists = params.toArray();
    const bool listsOnly = std::all_of(parameterLists.begin(), parameterLists.end(),
                                       [](const QJsonValue& entry) { return entry.isArray(); });
    if (!listsOnly) {
        Skip(element, QStringLiteral("\"Params\" is not a list of lists"));
        return y;
    }
    if (expansions.Depth() >= maxTemplateDepth) {
        // Backing out of the outermost expansion keeps a template that expands itself several
        // times to this one line.
        Skip(element, QStringLiteral("templates nested too deeply"));
        // This makes Interrupted true, so every enclosing Build and expansion loop breaks until
        // the depth is back at zero.
        leavingTemplates = true;
        return y;
    }
    for (const QJsonValue& parameters : parameterLists) {
        if (Interrupted())
            break;
        // Counts before pushing, so the expansion over the bound is not built.
        if (++expansionsBuilt > maxTemplateExpansions) {
            Stop(DescribeElement(element),
                 QStringLiteral("more than %1 template expansions").arg(maxTemplateExpansions));
            break;
        }
        // While the content is built, Text and Texts resolve their values through this pushed
        // parameter list.
        expansions.Push(parameters.toArray(), name.toString());
        // Passing the caller's group lets every expansion's fields align with the fields around
        // the template list.
        y = Build(container, content.toArray(), y, &group);
        expansions.Pop();
    }
    // Cleared only back at the outermost level, so the elements after the template list are built
    // normally.
    if (expansions.Depth() == 0)
        leavingTemplates = false;
    return y;
}

// Needs "Captions"; "Hints" and "Special" are optional. For "integer", "Limits" must hold exactly
// two integers and "Offset" one integer, with a default of 0. Each caption gets a label and an
// edit that starts 8 pixels right of the label. A hint list shorter than the captions gives empty
// hints through QStringList::value.
int PageBuilder::BuildEditList(QWidget* container, const QJsonObject& element, int y,
                               AlignmentGroup& group) {
    const std::optional<QStringList> captions = Texts(element[u"Captions"]);
    const std::optional<QStringList> hints = Hints(element);
    const QJsonValue specialName = element[u"Special"];
    if (!captions || !hints || !(specialName.isUndefined() || specialName.isString())) {
        Skip(element, !captions ? MissingTexts(u"Captions")
                      : !hints  ? MissingTexts(u"Hints")
                                : QStringLiteral("\"Special\" is not a text"));
        return y;
    }
    const SpecialKind special = SpecialOf(specialName.toString());
    std::optional<EditLimits> limits;
    if (special == SpecialKind::Integer) {
        const auto bounds = JsonIntegerList(element[u"Limits"]);
        const QJsonValue offset = element[u"Offset"];
        const std::optional<int32_t> shift = offset.isUndefined() ? 0 : JsonInt32(offset);
        if (!bounds || bounds->size() != 2 || !shift) {
            // When the offset is valid, the fault lies with "Limits".
            Skip(element, shift ? QStringLiteral("\"Limits\" is not a list of two integers")
                                : QStringLiteral("\"Offset\" is not an integer"));
            return y;
        }
        limits = EditLimits{(*bounds)[0], (*bounds)[1], *shift};
    }
    // Either every edit of the element is built or none of them is.
    if (!MayCreateControls(element, captions->size()))
        return y;
    for (qsizetype i = 0; i < captions->size(); ++i) {
        const QLabel* label = MakeLabel((*captions)[i], container, y);
        auto* edit = new QLineEdit(container);
        PlaceInput(edit, container, y, label->x() + label->width() + 8, hints->value(i),
                   limits ? Qt::LeftEdge | Qt::TopEdge : inputAnchors);
        // Gives the field the same name as its label.
        edit->setAccessibleName((*captions)[i]); // names the field in its error messages
        if (limits)
            FitToRange(edit, *limits);
        context.events.WireListEdit(edit);
        context.model.RegisterEdit(edit, special, limits);
        // Only edits and drop-down lists join the alignment group.
        group.push_back(edit);
        y += rowStep;
    }
    return y;
}

// Each entry of "Contents" is [caption, item texts, optional integer values], and the values
// default to an empty list. Parsing stops at the first bad entry. The count check below then skips
// the whole element when any entry was bad or when "Contents" is not a list.
int PageBuilder::BuildComboList(QWidget* container, const QJsonObject& element, int y,
                                AlignmentGroup& group) {
    struct Row {
        QString caption;
        QStringList items;
        std::vector<int32_t> values;
    };
    const QJsonValue contents = element[u"Contents"];
    const std::optional<QStringList> hints = Hints(element);
    std::vector<Row> rows;
    for (const QJsonValue& entry : contents.toArray()) {
        const QJsonArray parts = entry.toArray();
        // QJsonArray::at returns an undefined value outside the array, so a short entry fails here
        // and not with an out-of-range access.
        const std::optional<QString> caption = Text(parts.at(0));
        const std::optional<QStringList> items = Texts(parts.at(1));
        const auto values = parts.size() > 2
                                ? JsonIntegerList(parts.at(2))
                                : std::optional<std::vector<int32_t>>(std::vector<int32_t>{});
        if (!caption || !items || !values)
            break;
        rows.push_back(Row{*caption, *items, *values});
    }
    // If "Contents" is not an array, toArray gives an empty list and the rows count matches it, so
    // isArray has to be checked separately.
    if (!contents.isArray() || rows.size() != static_cast<size_t>(contents.toArray().size()) ||
        !hints) {
        Skip(element, hints ? QStringLiteral("\"Contents\" is not a list of "
                                             "[caption, item texts, optional values] entries")
                            : MissingTexts(u"Hints"));
        return y;
    }
    if (!MayCreateControls(element, static_cast<qsizetype>(rows.size())))
        return y;
    for (size_t i = 0; i < rows.size(); ++i)
        y = AddComboRow(container, y, rows[i].caption, rows[i].items, std::move(rows[i].values),
                        hints->value(static_cast<qsizetype>(i)), group);
    return y;
}

// Every caption gets a drop-down list with the same "Contents" items and no values.
int PageBuilder::BuildComboSameList(QWidget* container, const QJsonObject& element, int y,
                                    AlignmentGroup& group) {
    const std::optional<QStringList> captions = Texts(element[u"Captions"]);
    const std::optional<QStringList> items = Texts(element[u"Contents"]);
    const std::optional<QStringList> hints = Hints(element);
    if (!captions || !items || !hints) {
        Skip(element, !captions ? MissingTexts(u"Captions")
                      : !items  ? MissingTexts(u"Contents")
                                : MissingTexts(u"Hints"));
        return y;
    }
    if (!MayCreateControls(element, captions->size()))
        return y;
    for (qsizetype i = 0; i < captions->size(); ++i)
        y = AddComboRow(container, y, (*captions)[i], *items, {}, hints->value(i), group);
    return y;
}

// The list starts at 8 pixels right of its label and has its first item selected. The values are
// passed to the model together with the list.
int PageBuilder::AddComboRow(QWidget* container, int y, const QString& caption,
                             const QStringList& items, std::vector<int32_t> values,
                             const QString& hint, AlignmentGroup& group) {
    const QLabel* label = MakeLabel(caption, container, y);
    auto* list = new QComboBox(container);
    PlaceInput(list, container, y, label->x() + label->width() + 8, hint);
    list->setAccessibleName(caption);
    context.events.WireCombo(list);
    // Mouse wheel turns change the selection only while the list has the focus.
    TakeWheelOnlyWithFocus(list);
    list->addItems(items);
    list->setCurrentIndex(0);
    context.model.RegisterCombo(list, std::move(values));
    group.push_back(list);
    return y + rowStep;
}

// Check boxes start at labelLeft with their own caption and do not join the alignment group, so
// they keep their own left edge and width.
int PageBuilder::BuildCheckList(QWidget* container, const QJsonObject& element, int y,
                                AlignmentGroup&) {
    const std::optional<QStringList> captions = Texts(element[u"Captions"]);
    const std::optional<QStringList> hints = Hints(element);
    if (!captions || !hints) {
        Skip(element, captions ? MissingTexts(u"Hints") : MissingTexts(u"Captions"));
        return y;
    }
    if (!MayCreateControls(element, captions->size()))
        return y;
    for (qsizetype i = 0; i < captions->size(); ++i) {
        auto* box = new QCheckBox((*captions)[i], container);
        PlaceInput(box, container, y, labelLeft, hints->value(i));
        context.events.WireCheck(box);
        context.model.RegisterCheck(box);
        y += rowStep;
    }
    return y;
}

// A plain label: it creates no input control and uses no parameter numbers.
int PageBuilder::BuildLabel(QWidget* container, const QJsonObject& element, int y,
                            AlignmentGroup&) {
    const std::optional<QString> caption = Text(element[u"Caption"]);
    if (!caption) {
        Skip(element, MissingText(u"Caption"));
        return y;
    }
    MakeLabel(*caption, container, y);
    return y + rowStep;
}

// A read-only text box "Height" pixels high, showing the file named by "File". Problems with the
// file are logged, but the box is still created and y still advances past it.
int PageBuilder::BuildRichEdit(QWidget* container, const QJsonObject& element, int y,
                               AlignmentGroup&) {
    const std::optional<QString> file = Text(element[u"File"]);
    const std::optional<int32_t> height = JsonInt32(element[u"Height"]);
    if (!file || !height || *height < 0) {
        Skip(element,
             file ? QStringLiteral("\"Height\" is missing or not a size") : MissingText(u"File"));
        return y;
    }
    auto* box = new QTextEdit(container);
    box->setGeometry(12, y + 12, container->width() - 24, *height);
    box->setReadOnly(true);
    // Disabled, so it takes neither the focus nor any input; ShowAsEnabled keeps it looking like a
    // normal box.
    box->setEnabled(false);
    ShowAsEnabled(box); // a help text: not for input, but to be read
    Anchor(box, inputAnchors);
    TakeWheelOnlyWithFocus(box);
    const std::optional<QString> path = InterfaceFilePath(*file);
    if (!path)
        Log(QStringLiteral("Text file refused, the name leaves the Interface folder: ") + *file);
    else if (!CanReadFile(ToTString(*path)))
        Log(QStringLiteral("Text file not found: ") + *path);
    else
        box->setPlainText(ToQString(ReadTextFile(ToTString(*path))));
    return y + *height + blockGap;
}

// Builds a grid of edits, one per line and column. cellsLeft is 8 pixels right of the widest line
// label. The remaining width is split evenly: with a container 500 wide, cellsLeft 140 and 3
// columns, each column is 120 wide, starting at 140, 260 and 380, with headings 117 wide.
int PageBuilder::BuildTable(QWidget* container, const QJsonObject& element, int y,
                            AlignmentGroup&) {
    const std::optional<QStringList> columns = Texts(element[u"Columns"]);
    const std::optional<QStringList> lines = Texts(element[u"Lines"]);
    if (!columns || columns->isEmpty() || !lines) {
        Skip(element, !columns             ? MissingTexts(u"Columns")
                      : columns->isEmpty() ? QStringLiteral("\"Columns\" is empty")
                                           : MissingTexts(u"Lines"));
        return y;
    }
    // Each cell is one input control, so the count is columns times lines.
    if (!MayCreateControls(element, columns->size() * lines->size()))
        return y;
    int cellsLeft = 0;
    for (qsizetype j = 0; j < lines->size(); ++j) {
        const QLabel* label = MakeLabel((*lines)[j], container, y + tableRowHeight * (j + 1));
        cellsLeft = std::max(cellsLeft, label->x() + label->width() + 8);
    }
    // Integer division: any remainder is left unused at the right edge.
    const int columnWidth = (container->width() - cellsLeft) / static_cast<int>(columns->size());
    for (qsizetype c = 0; c < columns->size(); ++c) {
        const int left = cellsLeft + columnWidth * static_cast<int>(c);
        QLabel* heading = MakeLabel((*columns)[c], container, y + 4);
        heading->setGeometry(left, heading->y(), columnWidth - 3, heading->height());
        for (qsizetype j = 0; j < lines->size(); ++j) {
            auto* cell = new QLineEdit(container);
            PlaceInput(cell, container, y + tableRowHeight * static_cast<int>(j + 1), left,
                       QString());
            cell->setAccessibleName((*lines)[j] + QStringLiteral(", ") + (*columns)[c]);
            context.events.WireTableCell(cell);
            // Cells are registered without a special kind and without limits, and they do not join
            // the alignment group.
            context.model.RegisterEdit(cell, SpecialKind::None);
        }
    }
    return y + tableRowHeight * static_cast<int>(lines->size()) + 39;
}

QLabel* PageBuilder::MakeLabel(const QString& text, QWidget* container, int y) {
    auto* label = new QLabel(text, container);
    Controls::SetRegularWeight(label);
    // Placed 4 pixels below the row's y, next to an input that starts at y.
    label->move(labelLeft, y + 4);
    label->adjustSize();
    // A label is never wider than the container minus 60 pixels, and never less than 0.
    const int widest = std::max(0, container->width() - 60);
    if (label->width() > widest)
        label->resize(widest, label->height());
    return label;
}

void PageBuilder::PlaceInput(QWidget* control, QWidget* container, int y, int x,
                             const QString& hint, Qt::Edges anchors) {
    Controls::SetRegularWeight(control);
    // The control reaches to 18 pixels short of the container's right edge.
    control->setGeometry(x, y, container->width() - x - inputRightMargin, inputHeight);
    Anchor(control, anchors);
    // An empty hint leaves any existing tooltip untouched.
    if (!hint.isEmpty())
        control->setToolTip(hint);
}

// Accepts only what IsTextValue accepts, then resolves the value against the current template
// expansion, if there is one.
std::optional<QString> PageBuilder::Text(const QJsonValue& value) const {
    if (!IsTextValue(value))
        return std::nullopt;
    return expansions.ResolveText(value);
}

// One non-text entry fails the whole list; an empty array gives an empty list.
std::optional<QStringList> PageBuilder::Texts(const QJsonValue& value) const {
    if (!value.isArray())
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue& entry : value.toArray()) {
        if (!IsTextValue(entry))
            return std::nullopt;
        texts.append(expansions.ResolveText(entry));
    }
    return texts;
}

std::optional<QStringList> PageBuilder::Hints(const QJsonObject& element) const {
    const QJsonValue hints = element[u"Hints"];
    // An absent "Hints" key counts as an empty list, so every control gets an empty hint.
    return hints.isUndefined() ? QStringList() : Texts(hints);
}

// The total bound is checked first and ends the whole build through Stop. Too few numbers only
// skips this element. Controls are counted only when the element is accepted; for example, with
// 9998 built, an element of 5 stops the build.
bool PageBuilder::MayCreateControls(const QJsonObject& element, qsizetype count) {
    if (controlsBuilt + count > maxInputControls) {
        Stop(DescribeElement(element),
             QStringLiteral("more than %1 input controls").arg(maxInputControls));
        return false;
    }
    const int remaining = context.model.NumbersRemaining();
    if (remaining >= count) {
        controlsBuilt += static_cast<int>(count);
        return true;
    }
    Skip(element, QStringLiteral("needs %1 parameter numbers, the number list has %2 left")
                      .arg(count)
                      .arg(remaining));
    return false;
}

void PageBuilder::Log(const QString& line) {
    context.log.Write(ToTString(line));
}

void PageBuilder::Skip(const QJsonObject& element, const QString& reason) {
    Log(QStringLiteral("Interface element skipped: ") + DescribeElement(element) +
        QStringLiteral(" - ") + reason);
}

// Nothing in this class clears stopped, so once a builder has stopped it builds nothing more.
void PageBuilder::Stop(const QString& element, const QString& reason) {
    // The outermost template names the whole runaway expansion.
    const QString where = expansions.Depth() > 0
                              ? QStringLiteral("template \"%1\"").arg(expansions.OutermostName())
                              : element;
    Log(QStringLiteral("Interface description build stopped in ") + where + QStringLiteral(" - ") +
        reason);
    stopped = true;
}

// Pages from firstGeneratedPage onwards are collected before any is removed, because each removal
// shifts the indices of the pages after it. Deleting a page also deletes the controls that are its
// children. The model and the scrolling registry are cleared only after the widgets are gone.
void TearDownPages(QTabWidget* pages, ParameterModel& model, PageScrolling& scrolling) {
    std::vector<QWidget*> generated;
    for (int index = firstGeneratedPage; index < pages->count(); ++index)
        generated.push_back(pages->widget(index));
    pages->hide();
    for (QWidget* page : generated) {
        // The index is looked up again for each page because of the shifting.
        pages->removeTab(pages->indexOf(page));
        delete page;
    }
    pages->show();
    model.Clear();
    scrolling.Clear();
}
