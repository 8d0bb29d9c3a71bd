#include "windows/LogMenu.h"

#include "qtcore/QStringCodePage.h"
#include "qtcore/TextFiles.h"
#include "windows/Ask.h"
#include "windows/ConsoleErrorBox.h"
#include "windows/LogView.h"

#include <QAction>
#include <QEvent>
#include <QApplication>
#include <QSaveFile>

namespace orvalis::manager {

// The log's menu: after "Copiar" and "Selecionar tudo", these, with their
// keys. None of them moves a control; switched off, the log is as before.
LogMenu::LogMenu(TrafficLog& log, LogView* view, QWidget* window) : log_(log), mmo1(view), window_(window) {
    const auto add = [this](const char* name, const QString& caption, QKeySequence keys, auto handler) {
        auto* action = new QAction(caption, mmo1);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        mmo1->addAction(action);
        return action;
    };
    add("actLocalizar", QStringLiteral("Localizar…"), QKeySequence::Find, &LogMenu::Find);
    add("actLocalizarProxima", QStringLiteral("Localizar próxima"), QKeySequence(Qt::Key_F3), &LogMenu::FindNext);
    actUndo_ = add("actDesfazer", QStringLiteral("Desfazer limpeza"), QKeySequence::Undo, &LogMenu::UndoClear);
    actUndo_->setEnabled(false);
    auto* separator = new QAction(mmo1);
    separator->setSeparator(true);
    mmo1->addAction(separator);
    QAction* hora = add("actMostrarHora", QStringLiteral("Mostrar hora"), {},
                        [this](bool on) { mmo1->SetShowTimes(on); });
    hora->setCheckable(true);
    add("actSalvar", QStringLiteral("Salvar como…"), QKeySequence::Save, &LogMenu::SaveAs);
    actFileLog_ = add("actGravar", QStringLiteral("Gravar em arquivo…"), {}, &LogMenu::ChooseFileLog);
    actFileLog_->setCheckable(true);
    mmo1->viewport()->installEventFilter(this);
    // A write on the file log's own thread failed: said once this thread has a turn.
    fileLog_.onFailure = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                QString reason;
                if (fileLog_.IsOpen() && !fileLog_.Flush(&reason)) FileLogFailed(reason);
            },
            Qt::QueuedConnection);
    };
}

void LogMenu::Logged(std::string_view entry, std::string_view more) {
    if (!fileLog_.IsOpen()) return;
    QString reason;
    // The time is that of the last entry, so this has to run after the entry was appended and
    // before another one is.
    if (!fileLog_.Write(entry, more, log_.EntryTime(log_.EntryCount() - 1), &reason)) FileLogFailed(reason);
}

// What the view shows is in the file first: a kill right after loses none of it.
bool LogMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && fileLog_.IsOpen()) {
        QString reason;
        if (!fileLog_.Flush(&reason)) FileLogFailed(reason);
    }
    // The paint event is passed on, not consumed, so the view still draws after a failed flush.
    return QObject::eventFilter(watched, event);
}

void LogMenu::FileLogFailed(const QString& reason) {
    // Once: the file log stops, the window goes on. The entry comes from a
    // socket or timer handler: the box waits until that handler is done, or
    // entries logged while it is up would land inside this one's lines.
    actFileLog_->setChecked(false);
    const std::string message = app::ToWindows1252(
        QStringLiteral("Falha ao gravar o registro em \"%1\": %2. A gravação em arquivo "
                       "foi interrompida")
            .arg(fileLog_.Path(), reason));
    QMetaObject::invokeMethod(
        this, [this, message] { ShowErrorBox(window_, message); }, Qt::QueuedConnection);
}

void LogMenu::Cleared() { actUndo_->setEnabled(log_.CanUndoClear()); }

void LogMenu::StartFileLog(const QString& path) {
    QString reason;
    if (fileLog_.Open(path, &reason)) {
        actFileLog_->setChecked(true);
        return;
    }
    actFileLog_->setChecked(false);
    ShowErrorBox(window_,
                 app::ToWindows1252(
                     QStringLiteral("Não foi possível abrir \"%1\" para gravar o registro: %2").arg(path, reason)));
}

void LogMenu::ChooseFileLog() {
    if (fileLog_.IsOpen()) {
        QString reason;
        const bool written = fileLog_.Flush(&reason);
        fileLog_.Close();
        actFileLog_->setChecked(false);
        if (!written) FileLogFailed(reason);
        return;
    }
    const QString path = Ask(window_, Question::LogFile, QStringLiteral("Gravar em arquivo"));
    if (path.isEmpty()) {
        actFileLog_->setChecked(false);
        return;
    }
    StartFileLog(path);
}

void LogMenu::SaveAs() {
    const QString path = Ask(window_, Question::SaveFile, QStringLiteral("Salvar como"));
    if (path.isEmpty()) return;
    QSaveFile file(path);
    const auto style = app::TextFileStyle::ThisSystem();
    bool ok = file.open(QIODevice::WriteOnly) && file.write(style.byteOrderMark) >= 0;
    for (std::size_t i = 0; ok && i < log_.LineCount(); ++i)
        ok = file.write(mmo1->ShownLine(i).toUtf8() + style.lineEnd) >= 0;
    if (!ok || !file.commit())
        ShowErrorBox(window_, app::ToWindows1252(
                                  QStringLiteral("Não foi possível salvar \"%1\": %2").arg(path, file.errorString())));
}

void LogMenu::Find() {
    const QString text = Ask(window_, Question::FindText, QStringLiteral("Localizar"), findText_);
    if (text.isEmpty()) return;
    findText_ = text;
    FindNext();
}

void LogMenu::FindNext() {
    if (findText_.isEmpty()) return Find();
    if (!mmo1->Find(findText_)) QApplication::beep();
}

void LogMenu::UndoClear() {
    log_.UndoClear();
    actUndo_->setEnabled(log_.CanUndoClear());
}

}  // namespace orvalis::manager
