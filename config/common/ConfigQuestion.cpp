#include "common/ConfigQuestion.h"

#include "app/Questions.h"
#include "common/ConfigErrorBox.h"

namespace orvalis::config {

bool AskYesNo(QWidget* parent, const QString& text) {
    return app::AskYesNo(parent, QString::fromUtf8(kApplicationTitle), text);
}

}  // namespace orvalis::config
