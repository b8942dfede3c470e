#pragma once
// Highlights on the settings pages for the parameters a comparison found different: an outline
// around each control, kept until the parameter changes (applied, edited, read or written) or
// the next comparison replaces them.
#include <QColor>
#include <QObject>

#include <cstdint>
#include <unordered_map>
#include <vector>

class ParameterModel;
class QWidget;

class ComparisonMarks : public QObject {
public:
    explicit ComparisonMarks(ParameterModel& model);

    void Highlight(const std::vector<int32_t>& numbers);
    bool IsHighlighted(const QWidget* control) const;
    int Count() const { return static_cast<int>(highlighted.size()); }

    // Violet: apart from the amber of what the next write sends and from the focus frame, in
    // light and dark palettes.
    static QColor Outline() { return QColor(170, 60, 230); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Drop(int32_t number);
    void DropAll();

    ParameterModel& model;
    std::unordered_map<int32_t, QWidget*> highlighted; // parameter number -> its control
};
