#include "program/ConfigErrorBox.h"

#include <QString>

#include "app/ErrorBox.h"

namespace orvalis::config {

void ShowErrorBox(QWidget* parent, const std::string& message) {
    app::ShowErrorBox(parent, QString::fromUtf8(kApplicationTitle), message);
}

}  // namespace orvalis::config
