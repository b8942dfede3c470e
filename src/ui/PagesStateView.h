#pragma once
// At the right of the header's status row: where the values on the settings pages came from
// (the device and its serial number, a file, the factory settings, the saved pages, or not read
// yet) and "К записи: N", the parameters the next write sends (hidden at 0). The row belongs to
// the batch progress bar while a batch runs.
#include <QObject>
#include <QString>

class DeviceSession;
class HeaderPanel;
class ParameterModel;
class QLabel;
class QWidget;
struct ValuesOrigin;

QString OriginText(const ValuesOrigin& origin);

class PagesStateView : public QObject {
public:
    PagesStateView(const ParameterModel& model, const DeviceSession& session, HeaderPanel& header);

    QLabel* OriginLabel() const { return origin; }
    QLabel* CounterLabel() const { return counter; }
    // The row's left edge: what stands beside the status text ends before it.
    int Left() const;

private:
    void Show();

    const ParameterModel& model;
    QWidget* row;
    QLabel* origin;
    QLabel* counter;
};
