#include "windowmodel/controls.h"

#include "windowmodel/fonts.h"
#include "windowmodel/problemreporter.h"
#include "windowmodel/twips.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace rtk {

TextLabel::TextLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TextLabel::setTransparent(bool transparent) {
    transparent_ = transparent;
    update();
}

void TextLabel::setBackgroundColour(const QColor& colour) {
    background_ = colour;
    update();
}

void TextLabel::setTextColour(const QColor& colour) {
    foreground_ = colour;
    update();
}

QStringList TextLabel::wrappedLines() const {
    QStringList lines;
    layoutText(text(), font(), width(), Qt::AlignLeft, height(),
               [&](const QTextLine&, int, const QString& lineText) { lines.append(lineText); });
    return lines;
}

void TextLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRect(rect());
    if (!transparent_)
        painter.fillRect(rect(), background_);
    painter.setPen(foreground_);
    layoutText(text(), font(), width(), Qt::AlignLeft, height(),
               [&](const QTextLine& line, int baseline, const QString&) {
                   line.draw(&painter, QPointF(0, baseline - line.ascent()));
               });
}

PictureSurface::PictureSurface(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
}

void PictureSurface::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void PictureSurface::setBackgroundColour(const QColor& colour) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    setPalette(palette);
}

void PictureSurface::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    // One picture pixel to one logical pixel: the picture is never scaled to the box.
    painter.drawImage(QPointF(0, 0), picture_);
}

void PictureSurface::mousePressEvent(QMouseEvent* event) {
    emit pressed();
    event->accept();
}

void PictureSurface::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event->button(), event->modifiers(), event->position());
    event->accept();
}

PictureBox::PictureBox(QWidget* parent) : QFrame(parent), surface_(new PictureSurface(this)) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setLineWidth(BorderPixels);
    setFocusPolicy(Qt::StrongFocus);
    connect(surface_, &PictureSurface::pressed, this, [this] {
        pressedInside_ = true;
        setFocus(Qt::MouseFocusReason);
    });
    connect(surface_, &PictureSurface::released, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pixels) {
                const bool click = pressedInside_ && surface_->rect().contains(pixels.toPoint());
                pressedInside_ = false;
                emit mouseUp(button, modifiers, pixelsToTwips(pixels));
                if (click && button == Qt::LeftButton)
                    emit clicked();
            });
}

bool PictureBox::loadPictureFile(const QString& fileName, MessageLanguage language) {
    auto fail = [&](FileProblem problem, const QString& detail = {}) {
        ProblemReporter::instance().report(
            fileName + QLatin1Char('\n') + QString::number(int(problem)),
            fileProblemMessage(language, FileRole::Picture, fileName, problem, detail));
        return false;
    };
    if (const auto inspection = inspectRunTimeFile(fileName))
        return fail(inspection->problem, inspection->detail);

    QImageReader reader(fileName);
    if (!reader.canRead())
        return fail(FileProblem::NotAPicture);
    const QSize size = reader.size();
    // Qt refuses to allocate pictures beyond its limit; say so rather than "damaged".
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (size.isValid() && limitBytes > 0 && qint64(size.width()) * size.height() * 4 > limitBytes)
        return fail(FileProblem::TooManyPixels,
                    QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()));
    const QImage image = reader.read();
    if (image.isNull())
        return fail(FileProblem::CutShort);
    setPicture(image);
    pictureName_ = fileName;
    return true;
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    surface_->setGeometry(contentsRect());
}

} // namespace rtk
