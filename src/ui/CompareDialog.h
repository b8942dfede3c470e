#pragma once
// The list of a comparison: each parameter whose value differs, with its page, caption, the
// value on the pages and the file's or device's value. The user applies one row, several or all
// to the pages; applied rows leave the list.
#include "files/SettingsComparison.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

class CompareDialog : public QDialog {
    Q_OBJECT

public:
    using Apply = std::function<void(const std::vector<SettingsDifference>& rows)>;

    // otherColumn names the other side ("В файле", "В устройстве"); notes stand above the list.
    CompareDialog(QWidget* owner, const QString& title, const QString& otherColumn,
                  const SettingsComparison& comparison, const QStringList& notes, Apply apply);

    QTreeWidget* List() const { return list; }
    QPushButton* ApplySelectedButton() const { return applySelected; }
    QPushButton* ApplyAllButton() const { return applyAll; }

private:
    void ApplyRows(bool all);
    void ShowCount();

    std::vector<SettingsDifference> differences; // by row
    Apply apply;
    QLabel* summary;
    QTreeWidget* list;
    QPushButton* applySelected;
    QPushButton* applyAll;
};
