#include "ui/TerminalGroup.h"

#include "qtsupport/Anchoring.h"
#include "qtsupport/Controls.h"
#include "qtsupport/QtText.h"
#include "support/TimeStamp.h"
#include "ui/Dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include <algorithm>

namespace {

constexpr int TitleRowHeight = 18;

const TString RadioLinePrefix(u"#R");
const QString ReceivedMark = QStringLiteral(">>> ");
const QString SentMark = QStringLiteral("<<< ");

QString Stamped(const QString& mark, const TString& line) {
    return QString::fromStdString(FormatTime(TimeStamp::Now(), "h:m:s ", 0)) + mark +
           ToQString(line);
}

// A transcript line as Stamped writes a received "#R" line.
bool IsRadioLine(const QString& text) {
    const qsizetype mark = text.indexOf(u' ') + 1;
    return mark > 0 &&
           QStringView(text).mid(mark).startsWith(ReceivedMark + ToQString(RadioLinePrefix));
}

} // namespace

TerminalGroup::TerminalGroup(QWidget* page) : GroupFrame(page) {
    Controls::SetUpGroup(this, QStringLiteral("Терминал"), QRect(408, 162, 591, 255));
    transcript = new QTextEdit(this);
    Controls::SetRegularWeight(transcript);
    transcript->setGeometry(12, 24, 566, 191);
    transcript->setReadOnly(true);
    transcript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    transcript->setContextMenuPolicy(Qt::CustomContextMenu);
    commandEntry = Controls::ComboBox(this, QRect(12, 221, 495, 21));
    commandEntry->setInsertPolicy(QComboBox::NoInsert);
    commandEntry->installEventFilter(this); // the combo box gets the keys before its line edit
    sendButton = Controls::Button(this, QStringLiteral("Отправить"), QRect(513, 221, 65, 21));

    // In the title row at the right, over the frame line as the caption is.
    hideRadioLines = new QCheckBox(QStringLiteral("Скрывать строки радиоустройств (#R)"), this);
    Controls::SetRegularWeight(hideRadioLines);
    hideRadioLines->setAutoFillBackground(true);
    hideRadioLines->adjustSize();
    hideRadioLines->setGeometry(578 - hideRadioLines->width() - 6, 0, hideRadioLines->width() + 6,
                                TitleRowHeight);

    Anchor(transcript, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    Anchor(commandEntry, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    Anchor(sendButton, Qt::RightEdge | Qt::BottomEdge);
    Anchor(hideRadioLines, Qt::TopEdge | Qt::RightEdge);

    connect(sendButton, &QPushButton::clicked, this, &TerminalGroup::Send);
    connect(commandEntry->lineEdit(), &QLineEdit::returnPressed, this, &TerminalGroup::Send);
    connect(hideRadioLines, &QCheckBox::toggled, this, [this](bool hide) {
        if (hide)
            RemoveRadioLines();
    });
    connect(transcript, &QWidget::customContextMenuRequested, this, [this](QPoint position) {
        QMenu* menu = CreateContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(transcript->viewport()->mapToGlobal(position));
    });
}

int TerminalGroup::LineCount() const {
    return transcript->document()->isEmpty() ? 0 : transcript->document()->blockCount();
}

void TerminalGroup::Output(TerminalDirection direction, const TString& line) {
    const bool received = direction == TerminalDirection::Received;
    if (received && hideRadioLines->isChecked() && line.StartsWith(RadioLinePrefix))
        return;
    if (LineCount() > MaxLines - 1)
        RemoveFirstLine();
    AppendLine(Stamped(received ? ReceivedMark : SentMark, line),
               received ? QColor(Qt::red) : QColor(Qt::blue));
}

// A view scrolled back keeps showing the same lines while the oldest one goes.
void TerminalGroup::RemoveFirstLine() {
    QTextDocument* document = transcript->document();
    QScrollBar* scroll = transcript->verticalScrollBar();
    const bool atBottom = scroll->value() == scroll->maximum();
    const qreal heightBefore = document->documentLayout()->documentSize().height();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    const qreal removed = heightBefore - document->documentLayout()->documentSize().height();
    if (!atBottom)
        scroll->setValue(scroll->value() - qRound(removed));
}

// Lines go in through a cursor of their own, so the user's selection stays; the view follows
// the newest line only while it shows the bottom.
void TerminalGroup::AppendLine(const QString& text, const QColor& colour) {
    QScrollBar* scroll = transcript->verticalScrollBar();
    const bool atBottom = scroll->value() == scroll->maximum();
    QTextCursor cursor(transcript->document());
    cursor.movePosition(QTextCursor::End);
    if (LineCount() > 0)
        cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.insertText(text, format);
    if (atBottom)
        scroll->setValue(scroll->maximum());
}

void TerminalGroup::RemoveRadioLines() {
    QTextDocument* document = transcript->document();
    for (int number = document->blockCount() - 1; number >= 0; --number) {
        const QTextBlock block = document->findBlockByNumber(number);
        if (!IsRadioLine(block.text()))
            continue;
        // The line with one of the breaks beside it.
        QTextCursor cursor(block);
        if (block.next().isValid()) {
            cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
        } else {
            cursor.setPosition(std::max(0, block.position() - 1));
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
    }
}

QMenu* TerminalGroup::CreateContextMenu() {
    QMenu* menu = transcript->createStandardContextMenu();
    menu->addSeparator();
    menu->addAction(QStringLiteral("Очистить"), transcript, &QTextEdit::clear);
    menu->addAction(QStringLiteral("Сохранить в файл…"), this, &TerminalGroup::SaveRequested);
    return menu;
}

void TerminalGroup::SaveTranscript(Dialogs& dialogs) {
    const std::optional<QString> path =
        dialogs.SaveFile(QStringLiteral("Сохранение терминала"), QStringLiteral("Текст (*.txt)"),
                         QString(), QStringLiteral("txt"));
    if (path && !WriteTranscript(*path))
        dialogs.Error(QStringLiteral("Ошибка"),
                      QStringLiteral("Не удалось записать файл %1").arg(*path));
}

bool TerminalGroup::WriteTranscript(const QString& path) const {
    QString text = transcript->toPlainText();
    if (!text.isEmpty())
        text = text.replace(u'\n', QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const std::string bytes = ToCp1251(ToTString(text).Str());
    return WriteWholeFile(ToTString(path), reinterpret_cast<const uint8_t*>(bytes.data()),
                          bytes.size());
}

void TerminalGroup::Send() {
    const QString typed = commandEntry->currentText();
    if (typed.isEmpty() || !sendButton->isEnabled() || !sendCommand)
        return;
    // What the device gets is Windows-1251, so the transcript shows the text as sent.
    const TString onWire(FromCp1251(ToCp1251(ToTString(typed).Str())));
    if (!sendCommand(u" " + onWire))
        return;
    Output(TerminalDirection::Sent, onWire);
    Remember(typed);
}

// The entry keeps the command, selected, so the next one typed replaces it.
void TerminalGroup::Remember(const QString& command) {
    // Qt::MatchFixedString ignores letter case unless told otherwise.
    const int previous = commandEntry->findText(command, Qt::MatchFixedString);
    if (previous >= 0)
        commandEntry->removeItem(previous);
    commandEntry->insertItem(0, command);
    while (commandEntry->count() > MaxHistory)
        commandEntry->removeItem(MaxHistory);
    commandEntry->setCurrentIndex(0);
    // After the combo box's own Enter handling, which moves the cursor to the end.
    QMetaObject::invokeMethod(commandEntry->lineEdit(), &QLineEdit::selectAll,
                              Qt::QueuedConnection);
}

void TerminalGroup::WalkHistory(int step) {
    const int index =
        std::clamp(commandEntry->currentIndex() + step, -1, commandEntry->count() - 1);
    commandEntry->setCurrentIndex(index);
    if (index < 0)
        commandEntry->setEditText(QString()); // past the newest: a fresh line
    commandEntry->lineEdit()->selectAll();
}

bool TerminalGroup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == commandEntry && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                WalkHistory(key->key() == Qt::Key_Up ? 1 : -1);
                return true;
            }
        }
    }
    return GroupFrame::eventFilter(watched, event);
}

QStringList TerminalGroup::History() const {
    QStringList commands;
    for (int index = 0; index < commandEntry->count(); ++index)
        commands << commandEntry->itemText(index);
    return commands;
}

void TerminalGroup::SetHistory(const QStringList& commands) {
    commandEntry->clear();
    commandEntry->addItems(commands.mid(0, MaxHistory));
    commandEntry->setCurrentIndex(-1);
    commandEntry->setEditText(QString());
}
