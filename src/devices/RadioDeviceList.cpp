/*
 * Keeps the tree's top-level rows in ascending caption order. index maps each caption's Key to its
 * row number, so lookups need no scan. Insertion shifts the stored numbers, and removal rebuilds
 * index from the rows.
 */
#include "devices/RadioDeviceList.h"

#include "qtsupport/QtText.h"

#include <vector>

RadioDeviceList::RadioDeviceList(QTreeWidget* list) : list(list) {}

QTreeWidgetItem* RadioDeviceList::FindOrAddRow(const TString& caption) {
    const std::string key = Key(caption);
    if (const auto found = index.find(key); found != index.end())
        return Row(found->second);
    // A linear scan for the first row whose caption is not less than the new one; it keeps the
    // order only while the rows are already sorted.
    const int at = InsertionIndex(caption);
    auto* row = new QTreeWidgetItem(QStringList{ToQString(caption)});
    list->insertTopLevelItem(at, row);
    for (auto& [otherKey, otherIndex] : index)
        if (otherIndex >= at)
            ++otherIndex;
    index.emplace(key, at);
    return row;
}

int RadioDeviceList::InsertionIndex(const TString& caption) const {
    const int count = RowCount();
    for (int at = 0; at < count; ++at)
        if (!(Caption(Row(at)) < caption))
            return at;
    return count;
}

QTreeWidgetItem* RadioDeviceList::FirstSelectedRow() const {
    for (int at = 0; at < RowCount(); ++at)
        if (Row(at)->isSelected())
            return Row(at);
    return nullptr;
}

void RadioDeviceList::RemoveRows(const std::function<bool(QTreeWidgetItem*)>& remove) {
    std::vector<QTreeWidgetItem*> doomed;
    for (int at = 0; at < RowCount(); ++at)
        if (remove(Row(at)))
            doomed.push_back(Row(at));
    // Rows are collected first and deleted afterwards, because deleting an item takes it out of
    // the tree and shifts the rows after it.
    for (QTreeWidgetItem* row : doomed)
        delete row;
    RebuildIndex();
}

void RadioDeviceList::Clear() {
    list->clear();
    index.clear();
}

void RadioDeviceList::RebuildIndex() {
    index.clear();
    for (int at = 0; at < RowCount(); ++at)
        index[Key(Caption(Row(at)))] = at;
}

TString RadioDeviceList::Caption(const QTreeWidgetItem* row) {
    return ToTString(row->text(0));
}

TString RadioDeviceList::SubItem(const QTreeWidgetItem* row, int subItem) {
    // Sub-item columns start at 1; column 0 holds the caption.
    return ToTString(row->text(subItem + 1));
}

void RadioDeviceList::SetSubItem(QTreeWidgetItem* row, int subItem, const TString& text) {
    row->setText(subItem + 1, ToQString(text));
}

TString RadioDeviceList::DeviceNumberText(const QTreeWidgetItem* row) {
    return InnerText(Caption(row));
}

TString InnerText(const TString& token) {
    // Drops the first and last character, so "[12]" gives "12"; tokens shorter than 2 give empty
    // text.
    return token.Length() < 2 ? TString() : token.SubString(1, token.Length() - 2);
}
