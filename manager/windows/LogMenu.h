// The traffic log's menu (mmo1's context menu after "Copiar" and
// "Selecionar tudo", and its keys): finding, undoing a clear, showing the
// entries' times, saving, and the continuous file log. Its boxes open over
// the console window.
#pragma once

#include "core/TrafficLog.h"
#include "platform/FileLog.h"

#include <QObject>
#include <QString>

#include <string_view>

class QAction;
class QWidget;

namespace orvalis::manager {

class LogView;

class LogMenu : public QObject {
    Q_OBJECT
public:
    // Adds its actions to `view`, the view of `log`.
    LogMenu(TrafficLog& log, LogView* view, QWidget* window);

    // Starts the continuous log to `path`, or says why not in the error box.
    void StartFileLog(const QString& path);
    bool FileLogOn() const { return fileLog_.IsOpen(); }
    // Keeps the entry just appended in the file log while that is on.
    void Logged(std::string_view entry, std::string_view more);
    // After the log was cleared: "Desfazer limpeza" can bring it back.
    void Cleared();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FileLogFailed(const QString& reason);
    void ChooseFileLog();
    void SaveAs();
    void Find();
    void FindNext();
    void UndoClear();

    TrafficLog& log_;
    LogView* mmo1 = nullptr;
    QWidget* window_ = nullptr;
    FileLog fileLog_;
    QAction* actFileLog_ = nullptr;
    QAction* actUndo_ = nullptr;
    QString findText_;
};

}  // namespace orvalis::manager
