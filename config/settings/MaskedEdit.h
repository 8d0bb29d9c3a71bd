#pragma once
// A single-line field with a fixed edit mask. What the line edit shows is
// the field's content; every route that changes it goes through the mask's
// rules (MaskedText, led there by EditRoutes), so the text read is always
// the text shown.

#include <string>
#include <string_view>

#include <QLineEdit>

#include "settings/EditRoutes.h"
#include "settings/MaskedText.h"

namespace orvalis::config {

class MaskedEdit : public QLineEdit, private EditRoutes::Field {
    Q_OBJECT
public:
    MaskedEdit(std::string_view mask, QWidget* parent = nullptr);

    // Fits the text to the mask; reading gives the whole content as shown.
    void SetText(const std::string& text);
    std::string Text() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // EditRoutes::Field
    TextRules& Load(const QString& text) override;
    void Show() override;

    // The rules at work during one edit; loaded from what is shown each time.
    MaskedText rules_;
    EditRoutes routes_;
};

}  // namespace orvalis::config
