#pragma once
// The orvalis program run as a process by the end-to-end tests. What it
// keeps per user (the address book) goes to the test program's own settings
// folder (ORVALIS_SETTINGS_DIR, set by its main()), never into the user's.

#include "../../support/ProgramRun.h"

namespace orvalis::testsupport {

using Outcome = ProgramRun;

inline Outcome Orvalis(const QStringList& args, int limitMs = 30000, const QByteArray* input = nullptr) {
    return RunProgram(QStringLiteral(ORVALIS_PROGRAM), args, {limitMs, input, {}});
}

}  // namespace orvalis::testsupport
