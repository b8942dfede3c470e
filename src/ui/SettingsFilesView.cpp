/*
 * Acts as the window that the settings file and the stored settings talk to. It answers them with
 * the device type list, the connection state and dialogs. It also routes four events to them: the
 * header's write and read buttons, the factory settings button and the session's ending. The
 * last-settings hooks given to the pages in the constructor are reset in the destructor. Each user
 * action first leaves the focused field and stops if that fails.
 */
#include "ui/SettingsFilesView.h"

#include "config/MessageSink.h"
#include "config/SettingsPages.h"
#include "qtsupport/QtText.h"
#include "session/DeviceSession.h"
#include "session/DeviceTypes.h"
#include "ui/ConnectionGroup.h"
#include "ui/SettingsGroup.h"
#include "ui/TForm1.h"
#include "ui/UnwrittenChanges.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

const QString saveTitle = QStringLiteral("Сохранить настройки");
const QString settingsFilter = QStringLiteral(".set (*.set)");

} // namespace

SettingsFilesView::SettingsFilesView(TForm1& window, DeviceSession& session, SettingsPages& pages,
                                     MessageSink& messages)
    : window(window), session(session), pages(pages), messages(messages),
      file(pages, *this, messages), stored(file, pages, *this, window.GeneralLog()) {
    pages.SetLastSettingsHooks([this] { stored.SaveLastSettings(); },
                               [this] { stored.LoadLastSettings(); });
    const HeaderPanel& header = window.Header();
    connect(header.Button(HeaderButton::WriteFile), &QToolButton::clicked, this,
            [this] { WriteChosenFile(); });
    connect(header.Button(HeaderButton::ReadFile), &QToolButton::clicked, this,
            [this] { ReadChosenFile(); });
    connect(window.Main().Settings().FactorySettingsButton(), &QPushButton::clicked, this, [this] {
        // Inside this lambda the constructor's parameter pages hides the member, and only this is
        // captured, hence this->pages.
        if (this->pages.LeaveFocusedField())
            stored.LoadFactorySettings();
    });
    // The link still exists while the session is ending, as the last settings need.
    connect(&session, &DeviceSession::Ending, this, [this] { stored.SaveLastSettings(); });
}

SettingsFilesView::~SettingsFilesView() {
    pages.SetLastSettingsHooks({}, {});
}

int SettingsFilesView::SelectedDeviceType() const {
    return window.Main().Connection().DeviceTypeList()->currentIndex();
}

void SettingsFilesView::SelectDeviceTypeQuietly(int index) {
    QComboBox* list = window.Main().Connection().DeviceTypeList();
    // The blocker silences the list's signals until the end of the scope, so this index change
    // reaches no change handler.
    const QSignalBlocker detached(list);
    list->setCurrentIndex(index);
}

int SettingsFilesView::DeviceTypeFromHardware(const TString& hardwareVersion) const {
    return ::DeviceTypeFromHardware(hardwareVersion);
}

bool SettingsFilesView::DeviceConnected() const {
    // Connected means only that the session has an active port.
    return session.ActivePort() != nullptr;
}

// The settings files ask only before the factory settings replace the pages; the question
// names the user's changes that they would replace.
bool SettingsFilesView::Ask(const QString& caption, const QString& text) {
    const QString changes = UnwrittenChangesText(pages.Parameters());
    // Without unwritten changes the plain question is asked. With changes, they go into the
    // details, followed by the note that factory settings replace them.
    if (changes.isEmpty())
        return window.GetDialogs().Question(caption, text);
    return window.GetDialogs().QuestionWithDetails(
        caption, text, changes + QStringLiteral(" Заводские настройки заменят их."));
}

void SettingsFilesView::Inform(const QString& caption, const QString& text) {
    window.GetDialogs().Information(caption, text);
}

void SettingsFilesView::WriteChosenFile() {
    if (!pages.LeaveFocusedField())
        return;
    // The dialog opens on the current folder and adds the "set" suffix; a cancelled dialog gives
    // no path and nothing is written.
    const std::optional<QString> path = window.GetDialogs().SaveFile(
        saveTitle, settingsFilter, QStringLiteral("."), QStringLiteral("set"));
    if (!path)
        return;
    const FileWriteResult result = file.WriteSettingsFile(ToTString(*path));
    // A failed write shows the path and the result's reason in an error message; a successful
    // write shows nothing.
    if (!result.written)
        messages.ShowError(
            QStringLiteral("Не удалось записать файл %1: %2").arg(*path, result.reason),
            QString::fromUtf16(errorCaption));
}

void SettingsFilesView::ReadChosenFile() {
    if (!pages.LeaveFocusedField())
        return;
    const std::optional<QString> path =
        window.FileDialogs().Choose(FileDialogKind::Settings, window.GetDialogs());
    // Unwritten changes are checked only after a file was chosen, so cancelling the dialog asks no
    // question.
    if (path && MayDropUnwrittenChanges(pages.Parameters(), window.GetDialogs(),
                                        QStringLiteral("Загрузить файл поверх них?")))
        file.ReadSettingsFile(ToTString(*path), true);
}
