// OrvalisConfig on a PC with one adapter (scripts/adapter-topology
// one-link): the wire is what it always was, one request per cycle.

#include "Topology.h"

namespace orvalis::config {
namespace {

using orvalis::testsupport::BoardPeer;
using namespace testsupport;

class OneAdapter : public TopologyTest {};

TEST_F(OneAdapter, EachCycleSendsExactlyOneRequest) {
    BoardPeer board(R"([{"mac": "02:0A:00:00:00:01", "ip": "192.168.10.20"}])", {"--reply-to-sender"},
                    BoardNamespace("ORVALIS_NS_A"));
    ASSERT_TRUE(board.WaitReady());
    const QString request = "udp 5 " + QByteArray("KT-XL").toHex();
    Start();
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        if (cycle > 1) Refresh();
        ASSERT_TRUE(WaitRows(1));
        // The board answers in order: when this cycle's answer is here, a
        // second copy of any earlier request would be in its log.
        EXPECT_EQ(CountOf(board, request), cycle);
        EXPECT_EQ(state.Origins[1].adapter->name, "lan-a");
    }
    EXPECT_EQ(board.Log().size(), 3);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace orvalis::config
