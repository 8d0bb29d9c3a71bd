#pragma once
// A single-line field with a fixed edit mask. Its content lives in a
// MaskedText; the widget forwards the operator's keys to it and shows it.

#include <string>
#include <string_view>

#include <QLineEdit>

#include "MaskedText.h"

namespace orvalis::config {

class MaskedEdit : public QLineEdit {
    Q_OBJECT
public:
    MaskedEdit(std::string_view mask, QWidget* parent = nullptr);

    // Fits the text to the mask; reading gives the whole content.
    void SetText(const std::string& text);
    std::string Text() const { return model_.Text(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void typeText(const QString& text);
    void takeCaret();
    void display();

    MaskedText model_;
};

}  // namespace orvalis::config
