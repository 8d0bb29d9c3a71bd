// The question of "Aguardar conexão da placa…": the TCP port the board dials
// and, optionally, the one adapter to wait on (all of them by default). A
// window of its own, so that no control of the console moves.
#pragma once

#include <QString>

class QWidget;

namespace orvalis::manager {

// "PORT" or "ADDRESS:PORT"; empty when cancelled. `port`: the port shown
// first.
QString AskListenAt(QWidget* parent, const QString& caption, const QString& port);

}  // namespace orvalis::manager
