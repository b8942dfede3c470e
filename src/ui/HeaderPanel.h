#pragma once
// The window's header: logo, connection picture, status label, batch progress bar and the four
// picture buttons that read and write the configuration.
#include "ui/Pictures.h"

#include <QWidget>

#include <array>

class QLabel;
class QProgressBar;
class QToolButton;

class HeaderPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int Height = 148;

    explicit HeaderPanel(QWidget* window);

    // Shows the connected picture instead of the idle one, or back.
    void ShowConnected(bool connected);
    QLabel* IdlePicture() const { return idlePicture; }
    QLabel* ConnectedPicture() const { return connectedPicture; }
    // The state of the connection in words, beside the pictures.
    QLabel* ConnectionStateLabel() const { return connectionStateLabel; }
    QLabel* StatusLabel() const { return statusLabel; }
    QProgressBar* BatchProgressBar() const { return batchProgressBar; }
    QToolButton* Button(HeaderButton button) const { return buttons[static_cast<size_t>(button)]; }

private:
    void AddButtonGroup();

    QLabel* idlePicture;
    QLabel* connectedPicture;
    QLabel* connectionStateLabel;
    QLabel* statusLabel;
    QProgressBar* batchProgressBar;
    std::array<QToolButton*, 4> buttons{};
};
