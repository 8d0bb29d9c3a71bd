#include "app/ErrorBox.h"

#include "app/Questions.h"
#include "qtcore/QStringCodePage.h"
#include "text/FullStop.h"

namespace orvalis::app {

void ShowErrorBox(QWidget* parent, const QString& title, const std::string& message) {
    ShowError(parent, title, FromWindows1252(text::WithFullStop(message)));
}

}  // namespace orvalis::app
