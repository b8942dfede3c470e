#pragma once
// Marks on the settings pages for what the next write sends: every control whose parameter is
// modified gets a tint laid over it (over a check box's box and text), and the tab of a page
// that holds marked controls shows it in its caption's colour and with a dot on its picture.
// Follows the parameter model.
#include <QColor>
#include <QIcon>
#include <QObject>
#include <QRect>

#include <cstdint>
#include <unordered_map>

class ParameterModel;

inline constexpr char16_t tabMarkerHint[] = u"На странице есть изменения для записи в устройство";
class QTabWidget;
class QWidget;

// The part of a control that a mark covers: a check box is as wide as its row, so only its box
// and text.
QRect TintArea(const QWidget* control);

class ModificationMarks : public QObject {
public:
    ModificationMarks(ParameterModel& model, QTabWidget* pages);

    bool IsMarked(const QWidget* control) const;
    // Whether the generated page's tab shows the marker.
    bool TabMarked(QWidget* page) const;

    // Translucent, so the control's own colours show through in light and dark palettes alike.
    static QColor Tint() { return QColor(255, 170, 0, 80); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(int32_t number);
    void SetMark(QWidget* control, bool marked);
    QWidget* PageOf(const QWidget* control) const;
    void CountOnPage(QWidget* page, int change);
    void ShowTabMarker(QWidget* page, bool shown);
    void Forget();

    ParameterModel& model;
    QTabWidget* pages;
    std::unordered_map<const QWidget*, QWidget*> marked; // control -> its page
    std::unordered_map<QWidget*, int> markedOnPage;
    std::unordered_map<QWidget*, QIcon> plainPictures; // of the tabs that show the dot
};
