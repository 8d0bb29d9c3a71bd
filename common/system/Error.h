#pragma once
// The system's error numbers and texts. Every call of this folder that can
// fail returns 0 or the system's own error number (errno, or
// WSAGetLastError on Windows), and ErrorText gives the system's own text for
// it, so that the messages the programs build from them read as the
// system's. The numbers below are the ones the programs tell apart, in this
// system's numbering (EADDRINUSE or WSAEADDRINUSE, and so on).

#include <string>

namespace orvalis::system {

extern const int kAddressInUse;
extern const int kMessageTooLong;
extern const int kNoDestination;
extern const int kConnectionRefused;
extern const int kConnectionReset;
extern const int kNetworkUnreachable;
extern const int kTimedOut;
// What a send gives once the peer has reset the connection and the reset
// has been seen (EPIPE; Winsock keeps saying WSAECONNRESET).
extern const int kConnectionBroken;
// What Resolve gives for a name that does not exist.
extern const int kHostNotFound;

// "Try again later": the socket cannot take or give bytes now, or (after
// StreamSocket::Connect) the connection is on its way.
bool WouldBlock(int error);

// The system's text for an error number, without a final full stop: a
// socket error, or a lookup error as Resolve reports it (on POSIX the
// negative EAI_ codes). ErrorText gives it in Windows-1252, the programs'
// 8-bit text (on POSIX as the C library gives it), ErrorTextUtf8 in UTF-8.
// On Windows both are read as wide text: "Conexão recusada" keeps its
// accents whatever the PC's ANSI code page.
std::string ErrorText(int error);
std::string ErrorTextUtf8(int error);

// The error number of the call that has just failed on this thread (after
// a wait that reports Readiness::Failed).
int LastError();

}  // namespace orvalis::system
