#pragma once
// Group "Обновление ПО": the firmware, profile and sounds files with their upload buttons, the
// upload status and progress, and the cancel button. The upload itself is wired by its owner.
#include "ui/GroupFrame.h"
#include "upload/UploadKind.h"

#include <array>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class UpdateGroup : public GroupFrame {
    Q_OBJECT

public:
    struct FileRow {
        QLineEdit* field;
        QPushButton* browseButton; // "..."
        QPushButton* uploadButton;
    };

    explicit UpdateGroup(QWidget* page);

    const FileRow& Row(UploadKind kind) const { return rows[static_cast<size_t>(kind)]; }
    QLabel* StatusLabel() const { return statusLabel; }
    // Transfer rate and time left of the running upload.
    QLabel* RateLabel() const { return rateLabel; }
    QProgressBar* ProgressBar() const { return progressBar; }
    QPushButton* CancelButton() const { return cancelButton; }

private:
    void AnchorToWidth();

    std::array<FileRow, 3> rows;
    QLabel* statusLabel;
    QLabel* rateLabel;
    QProgressBar* progressBar;
    QPushButton* cancelButton;
};
