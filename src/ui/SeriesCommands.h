#pragma once
// "Серия…" in the menu of "Записать в устройство": opens the series window and runs the series
// on the window's session and pages. While it runs, identification asks nothing.
#include "jobs/SeriesProgramming.h"
#include "ui/SeriesWindow.h"

#include <QObject>

class QAction;
class TForm1;

class SeriesCommands : public QObject {
public:
    SeriesCommands(TForm1& window, const JobContext& context);

    QAction* OpenAction() const { return openAction; }
    SeriesWindow& Window() { return seriesWindow; }
    SeriesProgramming& Series() { return series; }
    bool Running() const { return series.Running(); }

private:
    void ChooseFile();
    void StartOrStop();

    TForm1& window;
    SeriesProgramming series;
    SeriesWindow seriesWindow;
    QAction* openAction;
};
