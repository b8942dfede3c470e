#pragma once
// The radio device list of the tab "Радиоустройства": one row per radio device, its caption the
// device identifier, rows in ordinal order of their captions. A map from caption (Windows-1251)
// to row index mirrors the list; every insert and delete keeps the two in step.
#include "support/TString.h"

#include <QTreeWidget>

#include <functional>
#include <string>
#include <unordered_map>

// The list's sub-items: column 0 is the caption, sub-item n is column n + 1.
enum class RadioColumn { Type = 0, Zone = 1, User = 2, Thermometer = 3, Data = 4, Time = 5 };

class RadioDeviceList {
public:
    using RowIndex = std::unordered_map<std::string, int>;

    explicit RadioDeviceList(QTreeWidget* list);

    QTreeWidget* List() const { return list; }
    int RowCount() const { return list->topLevelItemCount(); }
    QTreeWidgetItem* Row(int index) const { return list->topLevelItem(index); }
    const RowIndex& Index() const { return index; }

    // The row with the caption, inserted at its place when there is none yet.
    QTreeWidgetItem* FindOrAddRow(const TString& caption);
    // The first selected row in list order, or none.
    QTreeWidgetItem* FirstSelectedRow() const;

    // Removes the rows the predicate picks and rebuilds the index from the rows left.
    void RemoveRows(const std::function<bool(QTreeWidgetItem*)>& remove);
    // Empties the list and its index.
    void Clear();

    static TString Caption(const QTreeWidgetItem* row);
    static TString SubItem(const QTreeWidgetItem* row, int subItem);
    static void SetSubItem(QTreeWidgetItem* row, int subItem, const TString& text);
    static TString SubItem(const QTreeWidgetItem* row, RadioColumn column) {
        return SubItem(row, static_cast<int>(column));
    }
    static void SetSubItem(QTreeWidgetItem* row, RadioColumn column, const TString& text) {
        SetSubItem(row, static_cast<int>(column), text);
    }
    // The device number text: the caption without its first and last character.
    static TString DeviceNumberText(const QTreeWidgetItem* row);

private:
    static std::string Key(const TString& caption) { return caption.ToNarrow(); }
    int InsertionIndex(const TString& caption) const;
    void RebuildIndex();

    QTreeWidget* list;
    RowIndex index;
};

// The token without its first and last character (empty for one shorter than two).
TString InnerText(const TString& token);
