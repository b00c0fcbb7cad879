#pragma once

#include <QPushButton>
#include <QRadioButton>

namespace rtk {

// A standard push button whose caption wraps at blanks onto further lines when it is
// wider than the button, centred, leading blanks kept. Enter and the space bar press it
// while it has the focus; it is never a window's default or cancel button.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// An option button whose caption wraps within its box, beside the round indicator.
// Option buttons that share a container form one group.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

} // namespace rtk
