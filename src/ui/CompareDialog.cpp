/*
 * Shows a comparison as a four-column list and keeps a copy of the differences in the same order
 * as the rows. Both apply buttons remove their rows from the list and the copy together and pass
 * the removed differences to the caller's callback. ShowCount refreshes the summary and the "apply
 * all" button after every change, and the dialog deletes itself when closed.
 */
#include "ui/CompareDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Matches the order of the header labels and of the values in Row.
enum Column { PageColumn, CaptionColumn, PagesColumn, OtherColumn };

QTreeWidgetItem* Row(const SettingsDifference& difference) {
    auto* item = new QTreeWidgetItem(
        {difference.page, difference.caption, difference.pagesValue, difference.otherValue});
    // The tooltip shows the parameter's number.
    item->setToolTip(CaptionColumn, QStringLiteral("Параметр %1").arg(difference.number));
    return item;
}

} // namespace

CompareDialog::CompareDialog(QWidget* owner, const QString& title, const QString& otherColumn,
                             const SettingsComparison& comparison, const QStringList& notes,
                             Apply apply)
    : QDialog(owner), differences(comparison.differences), apply(std::move(apply)),
      summary(new QLabel(this)), list(new QTreeWidget(this)),
      applySelected(new QPushButton(QStringLiteral("Применить выбранные"), this)),
      applyAll(new QPushButton(QStringLiteral("Применить все"), this)) {
    setWindowTitle(title);
    // Self-deletion on close lets a QPointer holder see the dialog as gone.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    for (const QString& note : notes) {
        auto* label = new QLabel(note, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addWidget(summary);
    list->setHeaderLabels({QStringLiteral("Страница"), QStringLiteral("Параметр"),
                           QStringLiteral("На страницах"), otherColumn});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const SettingsDifference& difference : differences)
        list->addTopLevelItem(Row(difference));
    for (int column = PageColumn; column <= OtherColumn; ++column)
        list->resizeColumnToContents(column);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(applySelected, QDialogButtonBox::ActionRole);
    buttons->addButton(applyAll, QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    // The Close button emits rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(applySelected, &QPushButton::clicked, this, [this] { ApplyRows(false); });
    connect(applyAll, &QPushButton::clicked, this, [this] { ApplyRows(true); });
    connect(list, &QTreeWidget::itemSelectionChanged, this,
            [this] { applySelected->setEnabled(!list->selectedItems().isEmpty()); });
    // Stays disabled until the selection is non-empty.
    applySelected->setEnabled(false);
    resize(720, 420);
    ShowCount();
}

void CompareDialog::ApplyRows(bool all) {
    std::vector<SettingsDifference> rows;
    // From the bottom, so the indexes of the rows still to take stay valid.
    for (int row = list->topLevelItemCount() - 1; row >= 0; --row) {
        if (!all && !list->topLevelItem(row)->isSelected())
            continue;
        // Inserting at the front keeps top-to-bottom order: with rows 1 and 3 selected, row 3 is
        // taken first and row 1 is placed before it.
        rows.insert(rows.begin(), differences[static_cast<size_t>(row)]);
        // The copy and the tree shrink together, so index row always matches the same difference
        // in both.
        differences.erase(differences.begin() + row);
        delete list->takeTopLevelItem(row);
    }
    // With nothing selected or nothing left, the callback is not called.
    if (!rows.empty())
        apply(rows);
    ShowCount();
}

void CompareDialog::ShowCount() {
    const int count = list->topLevelItemCount();
    // An empty list, including one emptied by applying, reads "Различий нет.".
    summary->setText(count == 0 ? QStringLiteral("Различий нет.")
                                : QStringLiteral("Различается параметров: %1.").arg(count));
    applyAll->setEnabled(count > 0);
}
