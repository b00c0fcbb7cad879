#include "windowmodel/programstyle.h"

#include "windowmodel/windowmanager.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QWidget>

namespace rtk {

namespace {

constexpr int ToolTitleBarHeight = 17;

bool isToolWindow(const QWidget* widget) {
    return widget && widget->property(WindowManager::ToolWindowProperty).toBool();
}

// A close cross for a title bar of the given height, in the title bar's text colour.
QIcon closeCross(int titleBarHeight, const QColor& colour) {
    QIcon icon;
    for (const qreal scale : {1.0, 2.0}) {
        const int side = qMax(8, titleBarHeight - 7);
        QPixmap pixmap(QSize(side, side) * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
        const qreal inset = side * 0.22;
        painter.drawLine(QPointF(inset, inset), QPointF(side - inset, side - inset));
        painter.drawLine(QPointF(side - inset, inset), QPointF(inset, side - inset));
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

ProgramStyle::ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int ProgramStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const {
    if (metric == PM_TitleBarHeight && isToolWindow(widget))
        return ToolTitleBarHeight;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
    // Fusion scales its close box down to a blob on a narrow bar; a plain cross stays clear.
    if (icon == SP_TitleBarCloseButton && isToolWindow(widget))
        return closeCross(ToolTitleBarHeight,
                          widget->palette().color(QPalette::Active, QPalette::HighlightedText));
    return QProxyStyle::standardIcon(icon, option, widget);
}

} // namespace rtk
