#include "program/ConfigQuestion.h"

#include "app/Questions.h"
#include "program/ConfigErrorBox.h"

namespace orvalis::config {

bool AskYesNo(QWidget* parent, const QString& text) {
    return app::AskYesNo(parent, QString::fromUtf8(kApplicationTitle), text);
}

}  // namespace orvalis::config
