/*
 * Tries names until none exists on disk; it creates nothing, so a name is not reserved.
 */
#include "qtcore/DamagedFile.h"

#include <QFileInfo>

namespace orvalis::app {

QString AsideName(const QString& path) {
    const QString base = path + QStringLiteral(".danificado");
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n) name = base + QLatin1Char('.') + QString::number(n);
    return name;
}

}  // namespace orvalis::app
