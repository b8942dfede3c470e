/*
 * Filters the keys typed into voice-parameter edits against the vocabulary set chosen for the
 * device's configuration version, and keeps a word list under the edit. Edit11KeyPress works out
 * the text the key would produce and asks NextCompletion what to do. It then refuses the key,
 * closes the list, or fills the list through ShowWords. Choosing a row writes the word into the
 * edit recorded by EditLeft. The list exists only from a ShowWords to the next CloseCompletion;
 * the QPointer turns null once the list is deleted.
 */
#include "config/VoiceCompletion.h"

#include "config/ParameterModel.h"
#include "config/VoiceVocabulary.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

namespace {

constexpr int initialListWidth = 200;
constexpr int initialListHeight = 100;
constexpr int listWidthExtra = 30;
constexpr int listItemHeight = 14;
constexpr int listHeightExtra = 21;

// The text the edit would hold if the key were typed at its end; none for keys that type
// nothing (arrows, shortcuts), which are never filtered.
std::optional<QString> TextAfterKey(const QLineEdit& edit, const QKeyEvent& key) {
    QString text = edit.text();
    // Backspace drops the last character whatever the cursor position. On an empty edit the text
    // stays empty, and NextCompletion answers that with Close.
    if (key.key() == Qt::Key_Backspace) {
        text.chop(1);
        return text;
    }
    const QString typed = key.text();
    if (typed.isEmpty() ||
        !std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); }))
        return std::nullopt;
    return text + typed;
}

} // namespace

VoiceCompletion::VoiceCompletion(QWidget* window, ParameterModel& model,
                                 const VoiceVocabulary& vocabulary,
                                 std::function<TString()> configVersion)
    : window(window), model(model), vocabulary(vocabulary),
      configVersion(std::move(configVersion)) {
    // The close is deferred through a 1 ms single-shot timer, so the list is not deleted inside
    // the handler that reports the leave.
    timer3.setSingleShot(true);
    timer3.setInterval(1);
    timer3.setTimerType(Qt::PreciseTimer);
    connect(&timer3, &QTimer::timeout, this, &VoiceCompletion::Timer3Timer);
}

VoiceCompletion::~VoiceCompletion() {
    CloseCompletion();
}

bool VoiceCompletion::Edit11KeyPress(QLineEdit* edit, const QKeyEvent& key) {
    // Escape closes the list for any edit, before the voice check.
    if (key.key() == Qt::Key_Escape) {
        CloseCompletion();
        return false;
    }
    if (!IsVoiceEdit(edit))
        return false;
    const std::optional<QString> text = TextAfterKey(*edit, key);
    if (!text)
        return false;
    const TString version = configVersion ? configVersion() : TString();
    const VoiceSet* set = vocabulary.Choose(version);
    const CompletionStep step = NextCompletion(set, *text);
    switch (step.outcome) {
    case CompletionStep::Outcome::Unfiltered:
        return false;
    case CompletionStep::Outcome::Refuse:
        return true;
    case CompletionStep::Outcome::Close:
        CloseCompletion();
        return false;
    case CompletionStep::Outcome::Offer:
        // set is non-null here: NextCompletion gives Offer only when a set was chosen.
        ShowWords(edit, step, set->words);
        return false;
    }
    return false;
}

bool VoiceCompletion::IsVoiceEdit(const QLineEdit* edit) const {
    const std::optional<int32_t> number = model.NumberOf(edit);
    const Parameter* parameter = number ? model.FindParameter(*number) : nullptr;
    return parameter && parameter->special == SpecialKind::Voice;
}

void VoiceCompletion::ShowWords(QLineEdit* edit, const CompletionStep& step,
                                const QStringList& words) {
    const QFontMetrics metrics(window->font());
    // The list is created and placed only once, under the start of the typed word: x is the width
    // of head in the window's font, and y is the edit's height. Later calls keep that position and
    // only refill and resize the list.
    if (!list) {
        list = new QListWidget(window);
        const QPoint wordStart(metrics.horizontalAdvance(step.head), edit->height());
        list->setGeometry(QRect(window->mapFromGlobal(edit->mapToGlobal(wordStart)),
                                QSize(initialListWidth, initialListHeight)));
        connect(list, &QListWidget::itemSelectionChanged, this,
                &VoiceCompletion::ListView1SelectItem);
        list->show();
        list->raise();
    }
    list->setUpdatesEnabled(false);
    list->clear();
    int widest = 0;
    for (int i = step.range.first; i < step.range.end; ++i) {
        list->addItem(words[i]);
        widest = std::max(widest, metrics.horizontalAdvance(words[i]));
    }
    const int count = step.range.end - step.range.first;
    // For 3 words whose widest is 80 pixels, the list becomes 110 by 63.
    list->resize(widest + listWidthExtra, listItemHeight * count + listHeightExtra);
    list->setUpdatesEnabled(true);
}

void VoiceCompletion::EditLeft(QLineEdit* edit) {
    target = edit;
    timer3.start();
}

void VoiceCompletion::ListView1SelectItem() {
    const QList<QListWidgetItem*> chosen = list ? list->selectedItems() : QList<QListWidgetItem*>();
    if (chosen.isEmpty() || !target)
        return;
    const QString text = target->text();
    // Replaces the text after the last blank: "red bl" with "blue" chosen gives "red blue".
    // Without a blank, lastIndexOf gives -1 and the whole text is replaced.
    target->setText(text.left(text.lastIndexOf(u' ') + 1) + chosen.first()->text());
}

void VoiceCompletion::Timer3Timer() {
    timer3.stop();
    CloseCompletion();
}

void VoiceCompletion::CloseCompletion() {
    delete list.data();
}
