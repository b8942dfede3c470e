/*
 * Builds the radio devices tab: the buttons and countdown under the device list, the list's
 * columns and widths, a right-click menu for assigning zones, users and thermometers, and the
 * deletion confirmation. RadioDevices holds the rows and the adding process; this class wires the
 * buttons to it, mirrors the adding state on the button and countdown, and watches the list's
 * viewport for resizes and mouse presses. Every column but "Данные" grows to its widest text, and
 * "Данные" takes the width that is left.
 */
#include "ui/RadioTab.h"

#include "config/SettingsPages.h"
#include "qtsupport/Anchoring.h"
#include "qtsupport/Controls.h"
#include "qtsupport/QtText.h"
#include "session/PortTimer.h"
#include "support/SimpleLog.h"
#include "ui/Dialogs.h"
#include "ui/RadioTabSession.h"
#include "ui/TForm1.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Look of one list column at start: caption, design width and least width.
struct ColumnLook {
    const char16_t* caption;
    int width;
    int minimum;
};

// Caption, then the sub-items: type, zone, user, thermometer, data (fills the rest), time.
constexpr ColumnLook Columns[] = {{u"Номер", 80, 80},       {u"Тип", 50, 50},
                                  {u"Радиозона", 70, 70},   {u"Пользователь", 100, 100},
                                  {u"Термометр", 100, 100}, {u"Данные", 200, 200},
                                  {u"Время", 70, 70}};
constexpr int ColumnCount = std::size(Columns);
static_assert(std::size(Columns) == RadioTab::ListColumns);
// Tree column 0 is the number; sub-item n sits in tree column n + 1, so Data and Time are offset
// by one.
constexpr int DataColumn = static_cast<int>(RadioColumn::Data) + 1;
constexpr int TimeColumn = static_cast<int>(RadioColumn::Time) + 1;

constexpr int CellPadding = 12; // the item's margins and grid line around its text
constexpr int CountdownFontPixels = 24;
constexpr int AllZonesLimit = 57; // "AM" devices also take the alarm button and guard zones
constexpr int RadioZonesLimit = 54;

// Maps a tree column back to its sub-item; the number column gives -1, and a click beside every
// column (columnAt returns -1) gives -2, and neither is an assignment column.
int SubItemOfColumn(int treeColumn) {
    return treeColumn - 1;
}

// Only the sub-items from Zone through Thermometer, in RadioColumn's order, take a value from the
// menu.
bool IsAssignmentColumn(int subItem) {
    return subItem >= static_cast<int>(RadioColumn::Zone) &&
           subItem <= static_cast<int>(RadioColumn::Thermometer);
}

// Qt takes "&" in an action's text as a shortcut marker.
QString MenuText(const TString& name) {
    return ToQString(name).replace(u'&', QStringLiteral("&&"));
}

} // namespace

RadioTab::RadioTab(TForm1& window, DeviceSession& session, SettingsPages& pages,
                   PortTimer& portTimer, MessageSink& messages)
    : window(window), pages(pages), portTimer(portTimer),
      devices(session, pages.Parameters(), window.RadioList(), messages, window.GeneralLog()) {
    CreateControls(window.RadioPage());
    SetUpColumns();
    connect(deleteButton, &QPushButton::clicked, this, &RadioTab::ConfirmDeletion);
    connect(addingButton, &QPushButton::clicked, &devices.Adding(), &RadioAdding::ToggleAdding);
    connect(clearTimesButton, &QPushButton::clicked, &devices, &RadioDevices::ClearTimes);
    connect(&devices.Adding(), &RadioAdding::Changed, this, &RadioTab::ShowAdding);
    FollowSession(*this, session, pages, portTimer);
}

// Empty functions replace the hook and the handler, so later calls from the pages and the port
// timer no longer reach the destroyed tab.
RadioTab::~RadioTab() {
    pages.SetUnitParameterHook({});
    portTimer.SetSecondHandler({});
}

void RadioTab::CreateControls(QWidget* page) {
    using namespace Controls;
    note = Label(page,
                 QStringLiteral("* Правой кнопкой мыши на полях Зона, Пользователь, Термометр "
                                "можно выбрать значение из списка"),
                 QPoint(16, 362));
    deleteButton = Button(page, QStringLiteral("Удаление выбранного"), QRect(16, 384, 150, 25));
    addingButton =
        Button(page, QStringLiteral("Добавление радиоустройств"), QRect(176, 384, 170, 25));
    clearTimesButton = Button(page, QStringLiteral("Очистить время"), QRect(356, 384, 110, 25));
    countdownLabel =
        ValueLabel(page, QString::number(RadioAdding::Seconds), QRect(482, 376, 60, 36));
    QFont large = countdownLabel->font();
    large.setPixelSize(CountdownFontPixels);
    large.setBold(true);
    countdownLabel->setFont(large);
    countdownLabel->hide();
    // Each control is cast to QWidget so the initializer list has one element type; anchoring to
    // the left and bottom keeps them under the list when the page grows.
    for (QWidget* control :
         {static_cast<QWidget*>(note), static_cast<QWidget*>(deleteButton),
          static_cast<QWidget*>(addingButton), static_cast<QWidget*>(clearTimesButton),
          static_cast<QWidget*>(countdownLabel)})
        Anchor(control, Qt::LeftEdge | Qt::BottomEdge);
}

void RadioTab::SetUpColumns() {
    QTreeWidget* list = devices.Rows().List();
    list->setColumnCount(ColumnCount);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSortingEnabled(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Grid lines; a style sheet rule for items drops the selection colours unless it names them.
    list->setStyleSheet(QStringLiteral(
        "QTreeView::item { border-right: 1px solid #d8d8d8; border-bottom: 1px solid #d8d8d8; }"
        "QTreeView::item:selected { background: palette(highlight); color: "
        "palette(highlighted-text); }"));
    QStringList captions;
    for (const ColumnLook& column : Columns)
        captions << QString::fromUtf16(column.caption);
    list->setHeaderLabels(captions);
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    // Columns[1].minimum is 50, the least of the design minimums, so no section shrinks below
    // that; the larger per-column minimums are kept by KeepMinimumWidth.
    header->setMinimumSectionSize(Columns[1].minimum);
    for (int column = 0; column < ColumnCount; ++column) {
        minimumWidths[static_cast<size_t>(column)] = Columns[column].minimum;
        header->resizeSection(column, Columns[column].width);
        KeepMinimumWidth(column);
    }
    // Data and Time cannot be dragged; only code sets their widths.
    header->setSectionResizeMode(DataColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(TimeColumn, QHeaderView::Fixed);
    // The viewport's resizes refit Data, and its mouse presses may open the assignment menu.
    list->viewport()->installEventFilter(this);
    connect(list->model(), &QAbstractItemModel::dataChanged, this, &RadioTab::FitColumnsToTexts);
    connect(list->model(), &QAbstractItemModel::rowsInserted, this, &RadioTab::FitColumnsToTexts);
    FitColumnsToTexts();
}

void RadioTab::KeepMinimumWidth(int column) {
    QHeaderView* header = devices.Rows().List()->header();
    connect(header, &QHeaderView::sectionResized, this,
            [this, header, column](int resized, int, int size) {
                if (resized != column)
                    return;
                if (size < minimumWidths[static_cast<size_t>(column)])
                    header->resizeSection(column, minimumWidths[static_cast<size_t>(column)]);
                else if (column != DataColumn)
                    FitDataColumn();
            });
}

// Every column but "Данные" is at least as wide as its caption and its widest entry in the font in
// use, so "Радиозона  1" is read whole; the widths of the design are the least they get.
void RadioTab::FitColumnsToTexts() {
    QTreeWidget* list = devices.Rows().List();
    QHeaderView* header = list->header();
    const QFontMetrics metrics(list->font());
    for (int column = 0; column < ColumnCount; ++column) {
        if (column == DataColumn)
            continue;
        // Starts from the design minimum or the caption's size hint, whichever is larger, then
        // widens to each row's text plus CellPadding: a 75-pixel text needs 87 pixels.
        int widest = std::max(Columns[column].minimum, header->sectionSizeHint(column));
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            widest =
                std::max(widest, metrics.horizontalAdvance(list->topLevelItem(row)->text(column)) +
                                     CellPadding);
        // The widest text becomes the column's new minimum, so a later drag cannot make it
        // narrower; here columns are only widened, never narrowed.
        minimumWidths[static_cast<size_t>(column)] = widest;
        if (header->sectionSize(column) < widest)
            header->resizeSection(column, widest);
    }
}

// "Данные" takes what the other columns leave of the list's width, never less than its minimum.
void RadioTab::FitDataColumn() {
    QTreeWidget* list = devices.Rows().List();
    QHeaderView* header = list->header();
    // With the other columns at their design widths, 470 pixels, an 800-pixel viewport gives Data
    // 330, and a 600-pixel one leaves it at its minimum of 200.
    int others = 0;
    for (int column = 0; column < ColumnCount; ++column)
        if (column != DataColumn)
            others += header->sectionSize(column);
    header->resizeSection(
        DataColumn, std::max(Columns[DataColumn].minimum, list->viewport()->width() - others));
}

// The base result lets both events go on to the viewport, so the list still handles its own clicks
// and resizes.
bool RadioTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        FitDataColumn();
    } else if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        ShowAssignMenu(press->button(), press->position().toPoint());
    }
    return QObject::eventFilter(watched, event);
}

void RadioTab::ShowTab(bool visible) {
    window.Pages()->setTabVisible(TForm1::RadioTab, visible);
    if (!visible)
        devices.Adding().Abandon();
}

void RadioTab::ShowAssignMenu(Qt::MouseButton button, QPoint position) {
    QTreeWidget* list = devices.Rows().List();
    QTreeWidgetItem* row = list->itemAt(position);
    const int subItem = SubItemOfColumn(list->columnAt(position.x()));
    if (button != Qt::RightButton || !row || !IsAssignmentColumn(subItem))
        return;
    // An empty cell is matched against the not-assigned entry, so that entry shows as checked.
    TString current = RadioDeviceList::SubItem(row, subItem);
    if (current.IsEmpty())
        current = TString(notAssignedText);
    // Devices of type "AM" are offered choices up to AllZonesLimit, others up to RadioZonesLimit.
    const bool allZones = RadioDeviceList::SubItem(row, RadioColumn::Type) == TString(u"AM");

    // One menu exists at a time: the previous one is deleted before a new one is built on the
    // list, and menuColumn remembers which sub-item it assigns for AssignFromMenu.
    delete menu;
    menu = new QMenu(list);
    menuColumn = subItem;
    for (const UnitChoice& choice :
         devices.Units().Choices(subItem, allZones ? AllZonesLimit : RadioZonesLimit)) {
        QAction* item = menu->addAction(MenuText(choice.name));
        item->setCheckable(true);
        item->setChecked(choice.name == current);
        // A choice without a number stores no data, so its action's data stays invalid and
        // AssignFromMenu turns it into nullopt.
        if (choice.number)
            item->setData(*choice.number);
        if (item->isChecked())
            currentItem = item;
        connect(item, &QAction::triggered, this, [this, item] { AssignFromMenu(item); });
    }
    menu->popup(list->viewport()->mapToGlobal(position));
}

// Choosing the entry that is already checked changes nothing.
void RadioTab::AssignFromMenu(QAction* item) {
    if (item == currentItem)
        return;
    QTreeWidgetItem* row = devices.Rows().FirstSelectedRow();
    if (!row)
        return;
    const QVariant unit = item->data();
    devices.Units().Assign(row, menuColumn,
                           unit.isValid() ? std::optional<int32_t>(unit.toInt()) : std::nullopt);
}

// Deleting cannot be undone on the device: the user confirms, seeing which devices go.
void RadioTab::ConfirmDeletion() {
    // The captions come from column 0, the number, in list order, so two selected rows give a
    // question such as "Удалить радиоустройства 3, 7?".
    QStringList captions;
    QTreeWidget* list = devices.Rows().List();
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (list->topLevelItem(row)->isSelected())
            captions << list->topLevelItem(row)->text(0);
    if (captions.isEmpty())
        return;
    const QString question =
        captions.size() == 1 ? QStringLiteral("Удалить радиоустройство %1?").arg(captions.first())
                             : QStringLiteral("Удалить радиоустройства %1?")
                                   .arg(captions.join(QStringLiteral(", ")));
    if (window.GetDialogs().Question(QStringLiteral("Вопрос"), question))
        devices.DeleteSelectedDevice();
}

// The adding button doubles as start and stop: it reads "Стоп" while adding runs.
void RadioTab::ShowAdding() {
    const RadioAdding& adding = devices.Adding();
    addingButton->setText(adding.Running() ? QStringLiteral("Стоп")
                                           : QStringLiteral("Добавление радиоустройств"));
    countdownLabel->setText(QString::number(adding.SecondsLeft()));
    countdownLabel->setVisible(adding.Running());
}
