#pragma once
// Which keys the edit models (MaskedText, ListSelection) handle themselves;
// every other key is left to the Qt widget's own caret movement.

class QKeyEvent;

namespace orvalis::config {

enum class EditKey { Paste, Cut, Backspace, Delete, Text, Other };

EditKey ClassifyKey(const QKeyEvent& event);

}  // namespace orvalis::config
