#pragma once
// Beside the status text after a write: how many parameters were written and whether the device
// confirmed them all, or the captions of those it holds otherwise (their device values in the
// tooltip); a write with nothing to send says so. Cleared when the next batch starts.
#include <QObject>
#include <QString>

class ConfigurationTransfer;
class DeviceSession;
class HeaderPanel;
class ParameterModel;
class QLabel;
struct WriteReport;

QString WriteReportText(const WriteReport& report, const ParameterModel& model);
QString NothingToWriteText(int leftOut);

class WriteReportView : public QObject {
public:
    // right: where the label ends, at the window's design size.
    WriteReportView(ConfigurationTransfer& transfer, const ParameterModel& model,
                    const DeviceSession& session, HeaderPanel& header, int right);

    QLabel* Label() const { return label; }

private:
    void Show(const QString& text, const QString& details);

    QLabel* label;
};
