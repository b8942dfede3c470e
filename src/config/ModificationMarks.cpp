/*
 * Shows which parameters a write would send. Each ModifiedChanged signal of the model marks or
 * unmarks the parameter's control. A marked control gets this object as its event filter, which
 * paints a translucent tint over the control after it paints itself. Marked controls are counted
 * per generated page, and a page's tab changes its caption colour, tooltip and picture only when
 * that count crosses zero. Cleared drops all of this bookkeeping at once.
 */
#include "config/ModificationMarks.h"

#include "config/GeneratedPages.h"
#include "config/ParameterModel.h"

#include <QCheckBox>
#include <QIcon>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {

const QColor MarkerColour(230, 140, 0);

// Dark amber on a light tab row, light amber on a dark one.
QColor CaptionColour(const QPalette& palette) {
    // 127 is the middle of QColor's 0..255 lightness scale.
    return palette.color(QPalette::Window).lightness() > 127 ? QColor(168, 88, 0)
                                                             : QColor(255, 184, 64);
}

// The page's picture with a dot in its top right corner.
QIcon WithMarker(const QIcon& picture, QSize size) {
    QPixmap pixmap = picture.pixmap(size);
    // At least 6 pixels: a 16-pixel icon gets 6 (16 / 3 is 5), a 24-pixel one gets 8.
    const int diameter = std::max(6, size.width() / 3);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(MarkerColour);
    painter.drawEllipse(
        QRectF(pixmap.width() / pixmap.devicePixelRatio() - diameter - 1, 1, diameter, diameter));
    return QIcon(pixmap);
}

} // namespace

QRect TintArea(const QWidget* control) {
    const auto* box = qobject_cast<const QCheckBox*>(control);
    if (!box)
        return control->rect();
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    option.iconSize = box->iconSize();
    return box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
}

ModificationMarks::ModificationMarks(ParameterModel& model, QTabWidget* pages)
    : model(model), pages(pages) {
    connect(&model, &ParameterModel::ModifiedChanged, this, &ModificationMarks::Follow);
    connect(&model, &ParameterModel::Cleared, this, &ModificationMarks::Forget);
}

bool ModificationMarks::IsMarked(const QWidget* control) const {
    return marked.count(control) != 0;
}

bool ModificationMarks::TabMarked(QWidget* page) const {
    const auto count = markedOnPage.find(page);
    return count != markedOnPage.end() && count->second > 0;
}

void ModificationMarks::Follow(int32_t number) {
    const Parameter* parameter = model.FindParameter(number);
    // Parameters without a control have nothing to mark.
    if (parameter && parameter->control)
        SetMark(parameter->control, parameter->modified);
}

void ModificationMarks::SetMark(QWidget* control, bool mark) {
    // Repeated signals with the same state change nothing, which keeps the page counts exact.
    if (mark == IsMarked(control))
        return;
    // On removal, the page recorded when marking is used, so the count that went up is the one
    // that goes down.
    QWidget* page = mark ? PageOf(control) : marked[control];
    if (mark) {
        marked[control] = page;
        control->installEventFilter(this);
    } else {
        marked.erase(control);
        control->removeEventFilter(this);
    }
    control->update();
    CountOnPage(page, mark ? 1 : -1);
}

QWidget* ModificationMarks::PageOf(const QWidget* control) const {
    // Takes the first ancestor that is one of the tab widget's generated pages. Controls on the
    // two fixed pages or outside the tabs get none and are tinted without a tab count.
    for (QWidget* ancestor = control->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (pages->indexOf(ancestor) >= firstGeneratedPage)
            return ancestor;
    return nullptr;
}

void ModificationMarks::CountOnPage(QWidget* page, int change) {
    if (!page)
        return;
    int& count = markedOnPage[page];
    const bool before = count > 0;
    count += change;
    // Only a change across zero reaches the tab: 0 to 1 shows the marker, 1 to 2 does nothing, and
    // 1 to 0 hides it.
    if ((count > 0) == before)
        return;
    ShowTabMarker(page, count > 0);
}

// In the caption's colour and, where the tab has a picture, as a dot on it: the tab keeps its
// size, so the tab row does not overflow.
void ModificationMarks::ShowTabMarker(QWidget* page, bool shown) {
    const int index = pages->indexOf(page);
    QTabBar* tabs = pages->tabBar();
    // An invalid QColor restores the tab's default text colour.
    tabs->setTabTextColor(index, shown ? CaptionColour(tabs->palette()) : QColor());
    tabs->setTabToolTip(index, shown ? QString::fromUtf16(tabMarkerHint) : QString());
    if (shown) {
        const QIcon picture = pages->tabIcon(index);
        // A tab without a picture shows the marker by colour and tooltip only, and nothing is
        // stored to restore later.
        if (picture.isNull())
            return;
        plainPictures[page] = picture;
        pages->setTabIcon(index, WithMarker(picture, pages->iconSize()));
    } else if (const auto plain = plainPictures.find(page); plain != plainPictures.end()) {
        pages->setTabIcon(index, plain->second);
        plainPictures.erase(plain);
    }
}

// The pages and their controls are being destroyed.
void ModificationMarks::Forget() {
    // Event filters are not removed here, since the controls they sit on are going away with the
    // pages.
    marked.clear();
    markedOnPage.clear();
    plainPictures.clear();
}

bool ModificationMarks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint)
        return false;
    // The control paints itself first; the tint goes over it.
    watched->event(event);
    auto* control = static_cast<QWidget*>(watched);
    QPainter painter(control);
    painter.fillRect(TintArea(control), Tint());
    // Returning true keeps Qt from delivering the paint event to the control a second time.
    return true;
}
