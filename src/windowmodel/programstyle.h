#pragma once

#include <QProxyStyle>

namespace rtk {

// The desktop style of the program's windows (Fusion), with the narrow title bar of a
// fixed tool window, whose close box is drawn as the cross the other title bars show.
class ProgramStyle : public QProxyStyle {
    Q_OBJECT
public:
    ProgramStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
};

} // namespace rtk
