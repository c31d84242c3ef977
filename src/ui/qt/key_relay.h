// Hands the keys whose meaning the window model decides (Tab, Shift+Tab, the arrows, Return,
// Escape) to it before the focused widget sees them, and carries out its answer: Qt's own focus
// chain, default buttons and radio-button arrows work only inside Qt dialogs or differ from a
// Windows window (a multi-line box keeps Tab, a date edit walks its fields with it).
#pragma once
#include <QHash>
#include <QKeyEvent>
#include <QObject>
#include <optional>

#include "ui/form.h"
#include "ui/keyboard.h"

namespace ui::qt {

// The model's key for a key press, or none when the key is not one it decides.
std::optional<Key> ModelKey(const QKeyEvent& e);

class KeyRelay : public QObject {
public:
    KeyRelay(Form& f, QObject* parent);
    // Watches a control's widget; a null control stands for the window itself.
    void watch(QObject* widget, Control* c);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Form& form_;
    QHash<QObject*, Control*> controls_;
};

}  // namespace ui::qt
