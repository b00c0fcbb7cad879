/*
 * Paints the captions of command and option buttons itself and leaves frame, indicator and focus
 * rectangle to the style. The command button runs layoutText() twice with the same arguments,
 * first to count the lines and then to draw them centred. The option button sets its indicator at
 * the left and wraps the caption in the remaining width.
 */
#include "windowmodel/vbbuttons.h"

#include "windowmodel/fonts.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>

#include <climits>

namespace rtk {

namespace {
// A caption's lines wrap inside the button's two-pixel frame, a pixel clear of it.
constexpr int CaptionMargin = 3;
} // namespace

CommandButton::CommandButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(true); // Enter presses the button that has the focus, as on the desktop
    setDefault(false);
}

void CommandButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style would otherwise draw the caption too, beneath the one drawn below.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect textRect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // The caption is drawn as stored (no mnemonic underline, an ampersand shown as it is),
    // its lines as a label steps them, the block of lines centred in the button.
    const QRect lineRect = rect().adjusted(CaptionMargin, 0, -CaptionMargin, 0) & textRect;
    // A first pass that draws nothing: the number of lines is needed before the top of the block
    // is known.
    const int lines = layoutText(text(), font(), lineRect.width(), Qt::AlignHCenter, INT_MAX,
                                 [](const QTextLine&, int, const QString&) {});
    // Two lines in an 11-pixel font are 25 pixels high, so in a content height of 40 the block
    // starts 7 pixels down. A block taller than the button gives a negative offset and runs over
    // at both ends.
    const int top = textRect.top() + (textRect.height() - lineMetrics(font()).height(lines)) / 2;
    layoutText(text(), font(), lineRect.width(), Qt::AlignHCenter, INT_MAX,
               [&](const QTextLine& line, int baseline, const QString&) {
                   // QTextLine::draw() takes the top of the line, so the ascent is subtracted to
                   // put the letters on the design's baseline whichever face is used.
                   line.draw(&painter, QPointF(lineRect.left(), top + baseline - line.ascent()));
               });
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = textRect.adjusted(1, 1, -1, -1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

OptionButton::OptionButton(QWidget* parent) : QRadioButton(parent) {}

void OptionButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (autoFillBackground())
        painter.fillRect(rect(), palette().color(QPalette::Window));
    const int indicatorWidth =
        style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this);
    const int indicatorHeight =
        style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this);
    QStyleOptionButton indicator = option;
    indicator.rect = QRect(1, (height() - indicatorHeight) / 2, indicatorWidth, indicatorHeight);
    painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);
    const int spacing = style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, this);
    // With an indicator of 14, a spacing of 6 and a button 100 wide, the text starts at 21 and has
    // 79 pixels.
    const QRect textRect(indicatorWidth + spacing + 1, 0, width() - indicatorWidth - spacing - 1,
                         height());
    painter.setPen(palette().color(QPalette::WindowText));
    // Without Qt::TextShowMnemonic in the flags an ampersand is drawn as it is. The bounding
    // rectangle below must use the same flags, or the focus frame would not fit the text.
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
    if (hasFocus() && !text().isEmpty()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect =
            painter
                .boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text())
                .adjusted(-1, 0, 1, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// A click anywhere in the widget counts, including the blank area beside a short caption.
bool OptionButton::hitButton(const QPoint& position) const {
    return rect().contains(position);
}

} // namespace rtk
