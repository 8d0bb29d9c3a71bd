#pragma once
// Where a file the programs could not read (the console's sequences,
// OrvalisConfig's address book) is kept aside, never overwritten: beside it
// as NAME.danificado, else NAME.danificado.2, .3, ..., the first name free.

#include <QString>

namespace orvalis::app {

QString AsideName(const QString& path);

}  // namespace orvalis::app
