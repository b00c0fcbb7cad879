/*
 * Adjusts the Fusion style for windows marked as tool windows: they get a lower title bar and a
 * close cross drawn here to fit it. Both overrides test the same widget property and pass
 * everything else on to Fusion. The property must therefore be set on the widget that Qt hands to
 * the style.
 */
#include "windowmodel/programstyle.h"

#include "windowmodel/windowmanager.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionTitleBar>
#include <QWidget>

namespace rtk {

namespace {

constexpr int ToolTitleBarHeight = 17;

bool isToolWindow(const QWidget* widget) {
    // A widget without the property yields an invalid value, which reads as false.
    return widget && widget->property(WindowManager::ToolWindowProperty).toBool();
}

} // namespace

// The proxy style takes ownership of the Fusion style it is given.
ProgramStyle::ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int ProgramStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const {
    if (metric == PM_TitleBarHeight && isToolWindow(widget))
        return ToolTitleBarHeight;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void ProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
    const bool closeBox = bar && control == CC_TitleBar && isToolWindow(widget) &&
                          (bar->subControls & SC_TitleBarCloseButton) &&
                          (bar->titleBarFlags & Qt::WindowSystemMenuHint);
    // Besides a marked widget, the bar must have its close button among the parts to draw and a
    // system menu flag; otherwise the base style draws it all.
    if (!closeBox) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Fusion draws its close cross with a fixed margin, which leaves a dot on a narrow bar:
    // the bar is drawn without it, and the cross at the button's own scale.
    QStyleOptionTitleBar withoutClose(*bar);
    // The option passed in is const, so the button is removed from a copy; the original still
    // serves below to find the button's place and state.
    withoutClose.subControls &= ~SC_TitleBarCloseButton;
    QProxyStyle::drawComplexControl(control, &withoutClose, painter, widget);

    const QRectF button = proxy()->subControlRect(control, bar, SC_TitleBarCloseButton, widget);
    const bool active = bar->state & State_Active;
    const bool sunken =
        (bar->activeSubControls & SC_TitleBarCloseButton) && (bar->state & State_Sunken);
    const QColor ink =
        bar->palette.color(active ? QPalette::HighlightedText : QPalette::WindowText);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (sunken)
        painter->fillRect(button, QColor(0, 0, 0, 40));
    painter->setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
    // The cross takes 0.6 of the button's shorter side and is centred: a button of 15 by 10 pixels
    // gets a cross of 6 by 6.
    const qreal side = qMin(button.width(), button.height()) * 0.6;
    const QRectF cross(button.center() - QPointF(side, side) / 2, QSizeF(side, side));
    painter->drawLine(cross.topLeft(), cross.bottomRight());
    painter->drawLine(cross.topRight(), cross.bottomLeft());
    // Gives the painter back with the pen and antialiasing the caller had set.
    painter->restore();
}

} // namespace rtk
