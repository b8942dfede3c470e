#pragma once
// Turns the element lists of the interface description into settings pages: tab pages with a
// scrollable inner panel, group boxes, labelled edits, drop-down lists, check boxes, labels,
// read-only text boxes and tables of edits, all placed absolutely. Every input control is
// registered with the parameter model and wired to the page event handlers.
//
// A malformed element (missing or mistyped key, unknown template, too few parameter numbers)
// is skipped whole with one log line naming it; the rest of the description is still built.
// Templates nested too deeply are backed out of to the outermost expansion; too many controls
// or template expansions stop the build with one log line, keeping what was built.
#include "config/InterfaceDescription.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

class ControlEvents;
class PageScrolling;
class ParameterModel;
class QLabel;
class QTabWidget;
class QWidget;
class SimpleLog;

struct PageBuildContext {
    QTabWidget* pages;
    ParameterModel& model;
    PageScrolling& scrolling;
    ControlEvents& events;
    SimpleLog& log;
};

// Input controls that end up sharing one left edge and one width.
using AlignmentGroup = std::vector<QWidget*>;

class PageBuilder {
public:
    PageBuilder(const PageBuildContext& context, QJsonObject templates, TString hardwareCode,
                TString version);

    // Builds the elements into the container from position start and returns the end position,
    // which also becomes the container's height. Without a group passed in, the fields built
    // here are aligned at the end.
    int Build(QWidget* container, const QJsonArray& elements, int start, AlignmentGroup* group);

private:
    using ElementBuild = int (PageBuilder::*)(QWidget*, const QJsonObject&, int, AlignmentGroup&);
    static ElementBuild BuildOf(const QString& type);

    int BuildElement(QWidget* container, const QJsonValue& value, int y, AlignmentGroup& group);
    int BuildTab(QWidget* container, const QJsonObject& element, int y, AlignmentGroup& group);
    int BuildGroupBox(QWidget* container, const QJsonObject& element, int y, AlignmentGroup& group);
    int BuildTemplateList(QWidget* container, const QJsonObject& element, int y,
                          AlignmentGroup& group);
    int BuildEditList(QWidget* container, const QJsonObject& element, int y, AlignmentGroup& group);
    int BuildComboList(QWidget* container, const QJsonObject& element, int y,
                       AlignmentGroup& group);
    int BuildComboSameList(QWidget* container, const QJsonObject& element, int y,
                           AlignmentGroup& group);
    int BuildCheckList(QWidget* container, const QJsonObject& element, int y,
                       AlignmentGroup& group);
    int BuildLabel(QWidget* container, const QJsonObject& element, int y, AlignmentGroup& group);
    int BuildRichEdit(QWidget* container, const QJsonObject& element, int y, AlignmentGroup& group);
    int BuildTable(QWidget* container, const QJsonObject& element, int y, AlignmentGroup& group);

    // One labelled drop-down list; returns the position below it.
    int AddComboRow(QWidget* container, int y, const QString& caption, const QStringList& items,
                    std::vector<int32_t> values, const QString& hint, AlignmentGroup& group);
    void AddTabPicture(int tabIndex, const QString& caption);
    QLabel* MakeLabel(const QString& text, QWidget* container, int y);
    static constexpr Qt::Edges inputAnchors = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge;
    void PlaceInput(QWidget* control, QWidget* container, int y, int x, const QString& hint,
                    Qt::Edges anchors = inputAnchors);

    std::optional<QString> Text(const QJsonValue& value) const;
    std::optional<QStringList> Texts(const QJsonValue& value) const;
    std::optional<QStringList> Hints(const QJsonObject& element) const;
    // Whether the element's count input controls fit the bounds and the number list; counts them.
    bool MayCreateControls(const QJsonObject& element, qsizetype count);
    bool Interrupted() const { return stopped || leavingTemplates; }
    // Ends the whole build with one log line naming the element or the template around it.
    void Stop(const QString& element, const QString& reason);
    void Log(const QString& line);
    // Logs why the element is not built.
    void Skip(const QJsonObject& element, const QString& reason);

    PageBuildContext context;
    QJsonObject templates;
    TString hardwareCode;
    TString version;
    TemplateExpansions expansions;
    int controlsBuilt = 0;
    int expansionsBuilt = 0;
    bool stopped = false;
    bool leavingTemplates = false;
};

// Removes every generated page (index 2 on) with its controls, and empties the parameter model
// and the page registry. The page control is hidden meanwhile.
void TearDownPages(QTabWidget* pages, ParameterModel& model, PageScrolling& scrolling);
