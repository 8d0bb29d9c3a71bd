/*
 * Turns a model index into its number of outputs, and that many selector states into a string of
 * digits.
 */
#include "core/BoardModel.h"

#include <stdexcept>

namespace orvalis::manager {

int BoardSize(int modelIndex) {
    static constexpr std::array<int, kModelCount> sizes{1, 2, 4, 8};
    // A negative index casts to a huge one, so at() throws for it too.
    return sizes.at(static_cast<std::size_t>(modelIndex));
}

std::string StateString(int modelIndex, const OutputStates& states) {
    std::string result;
    const int n = BoardSize(modelIndex);
    for (int i = 0; i < n; ++i) result += states[static_cast<std::size_t>(i)] == 1 ? '1' : '0';
    return result;
}

}  // namespace orvalis::manager
