// The endpoints with the ports the program itself uses: requests leave for
// 255.255.255.255:49400 and replies are taken on 49401.

#include <QObject>
#include <QTest>

#include <gmock/gmock.h>

#include "protocol/UdpEndpoints.h"
#include "UdpPeer.h"

namespace orvalis::config {
namespace {

// A UdpPeer plays the board: it receives what BroadcastSender sends, then answers on kReplyPort,
// where UdpListener hands the bytes to a lambda that collects them. The other test occupies
// kReplyPort first and expects opening the listener to fail.
TEST(FixedPorts, RequestsGoToTheBoardPortAndRepliesComeOnTheReplyPort) {
    testsupport::UdpPeer board(kBoardPort);
    BroadcastSender sender;
    sender.Open();
    sender.Send("KT-XL");
    auto request = board.Receive();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->bytes, "KT-XL");

    QObject context;
    std::vector<std::string> got;
    UdpListener listener(&context, [&](const std::string& d) { got.push_back(d); });
    listener.Open();
    EXPECT_EQ(listener.Port(), kReplyPort);
    board.SendTo(kReplyPort, "reply");
    // qWaitFor keeps the event loop turning while it waits, up to three seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !got.empty(); }, 3000));
    EXPECT_EQ(got.front(), "reply");
    // The listener does not hear the program's own broadcasts.
    sender.Send("KT-XL");
    // Takes the broadcast off the board before the reply leaves; had the listener heard it too,
    // got would hold an extra "KT-XL".
    ASSERT_TRUE(board.Receive());
    board.SendTo(kReplyPort, "second reply");
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() >= 2; }, 3000));
    EXPECT_EQ(got, (std::vector<std::string>{"reply", "second reply"}));
}

TEST(FixedPorts, AHeldReplyPortGivesTheBindMessage) {
    testsupport::UdpPeer holder(kReplyPort);
    QObject context;
    UdpListener listener(&context, nullptr);
    EXPECT_EQ(testsupport::SocketErrorOf([&] { listener.Open(); }),
              "Could not bind socket. Address and port are already in use.");
    EXPECT_FALSE(listener.IsActive());
}

}  // namespace
}  // namespace orvalis::config
