#include "windowmodel/controls.h"

#include "windowmodel/fonts.h"
#include "windowmodel/problemreporter.h"
#include "windowmodel/twips.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <cstring>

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
    // Without a picture only the background shows, filled by Qt from the palette colour.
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
                // Qt sends the release to the widget that got the press even if the pointer has
                // left it, so the position is tested again: dragging out gives mouseUp but no
                // click.
                const bool click = pressedInside_ && surface_->rect().contains(pixels.toPoint());
                pressedInside_ = false;
                // mouseUp comes for any button and before clicked, which needs the left one.
                emit mouseUp(button, modifiers, pixelsToTwips(pixels));
                if (click && button == Qt::LeftButton)
                    emit clicked();
            });
}

namespace {

// Whether JPEG data stops before its end-of-image marker. Qt's decoder fills whatever is
// missing with grey and only logs a warning, so a file cut short would pass for a picture.
// The walk follows the marker segments by their lengths and the entropy-coded data to the
// next marker; bytes after the end marker do not count.
bool jpegEndsEarly(const uchar* data, qint64 size) {
    qint64 at = 2; // past the start-of-image marker
    for (;;) {
        if (at >= size || data[at] != 0xFF)
            return true;
        while (at < size && data[at] == 0xFF) // fill bytes before a marker
            ++at;
        if (at >= size)
            return true;
        const uchar marker = data[at++];
        if (marker == 0xD9) // end of image
            return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a segment
        if (at + 2 > size)
            return true;
        const int length = (data[at] << 8) | data[at + 1];
        if (length < 2)
            return true;
        at += length;
        if (at > size)
            return true;
        if (marker != 0xDA) // only a start of scan is followed by entropy-coded data
            continue;
        for (;;) {
            const auto* ff =
                static_cast<const uchar*>(std::memchr(data + at, 0xFF, size_t(size - at)));
            if (!ff || ff + 1 >= data + size)
                return true;
            at = ff - data;
            const uchar next = data[at + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                at += 2; // a stuffed byte or a restart marker: the scan goes on
                continue;
            }
            break; // the next marker
        }
    }
}

// Whether a picture file that Qt has read in `format` holds all of its data.
bool pictureFileIsWhole(const QString& fileName, const QByteArray& format) {
    // Only JPEG data is walked: every picture that the program reads at run time is one.
    if (format != "jpeg")
        return true;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const uchar* data = size > 0 ? file.map(0, size) : nullptr;
    return data && !jpegEndsEarly(data, size);
}

} // namespace

bool PictureBox::loadPictureFile(const QString& fileName, MessageLanguage language) {
    auto fail = [&](FileProblem problem, const QString& detail = {}) {
        // No picture rather than the one before: it belongs to what was shown before.
        setPicture(QImage());
        pictureName_.clear();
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
    const QByteArray format = reader.format(); // empty once the reader has read
    const QImage image = reader.read();
    if (image.isNull() || !pictureFileIsWhole(fileName, format))
        return fail(FileProblem::CutShort);
    setPicture(image);
    pictureName_ = fileName;
    return true;
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The surface fills the inside of the frame, so the positions it reports count from within the
    // border.
    surface_->setGeometry(contentsRect());
}

} // namespace rtk
