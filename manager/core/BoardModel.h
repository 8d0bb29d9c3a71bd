// The board model: how many inputs and outputs the board has.
#pragma once

#include <array>
#include <string>

namespace orvalis::manager {

// Items of the model selector, in order: "1E1S", "2E2S", "4E4S", "8E8S".
inline constexpr int kModelCount = 4;
// The model at start, "8E8S".
inline constexpr int kDefaultModel = 3;
// The most outputs (and inputs) any model has.
inline constexpr int kMaxOutputs = 8;

// Number of inputs, which is also the number of outputs, of model `index`
// (0 to 3 gives 1, 2, 4, 8). Throws std::out_of_range for another index.
int BoardSize(int modelIndex);

// Selected items of the eight output selectors, output 1 first
// (0 "Desliga", 1 "Liga").
using OutputStates = std::array<int, kMaxOutputs>;

// One character per output of the model, output 1 first: "0" where the
// selector shows index 0, "1" where it shows index 1. Selectors beyond the
// model's size are not read.
std::string StateString(int modelIndex, const OutputStates& states);

}  // namespace orvalis::manager
