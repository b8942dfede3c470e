/*
 * Adds "Серия…" to the menu of the write-device header button, and that action shows the series
 * window. The window's buttons are tied to choosing a file and to starting or stopping the series.
 * The series' signals feed the window's lines, its counts and its running state.
 */
#include "ui/SeriesCommands.h"

#include "qtsupport/QtText.h"
#include "ui/HeaderMenus.h"
#include "ui/HeaderPanel.h"
#include "ui/TForm1.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

SeriesCommands::SeriesCommands(TForm1& window, const JobContext& context)
    : window(window), series(context), seriesWindow(&window) {
    openAction = HeaderButtonMenu(window.Header().Button(HeaderButton::WriteDevice))
                     ->addAction(QStringLiteral("Серия…"));
    connect(openAction, &QAction::triggered, this, [this] {
        // raise brings an already open window to the front, because show alone does nothing to a
        // visible window.
        seriesWindow.show();
        seriesWindow.raise();
    });
    connect(seriesWindow.ChooseButton(), &QToolButton::clicked, this, &SeriesCommands::ChooseFile);
    connect(seriesWindow.StartButton(), &QPushButton::clicked, this, &SeriesCommands::StartOrStop);
    connect(&series, &SeriesProgramming::Line, &seriesWindow, &SeriesWindow::AddLine);
    connect(&series, &SeriesProgramming::CountsChanged, &seriesWindow, &SeriesWindow::ShowCounts);
    connect(&series, &SeriesProgramming::RunningChanged, &seriesWindow, &SeriesWindow::ShowRunning);
}

void SeriesCommands::ChooseFile() {
    const std::optional<QString> path =
        window.FileDialogs().Choose(FileDialogKind::Settings, window.GetDialogs());
    if (path)
        seriesWindow.FileField()->setText(*path);
}

// One button toggles the series. While it runs, the button stops it. Otherwise an empty file field
// first opens the chooser, and the series starts only if a path was set, so cancelling the chooser
// starts nothing.
void SeriesCommands::StartOrStop() {
    if (series.Running()) {
        series.Stop();
        return;
    }
    if (seriesWindow.FileField()->text().isEmpty())
        ChooseFile();
    if (!seriesWindow.FileField()->text().isEmpty())
        series.Start(ToTString(seriesWindow.FileField()->text()));
}
