#pragma once

#include "windowmodel/messages.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPointF>

namespace rtk {

// A label as the pages draw it: the caption from the top-left corner, wrapped at blanks to
// the label's width, each line break starting a new line, leading blanks drawn as blanks,
// cut off at the label's edges, an ampersand shown as an ampersand. An opaque label fills
// its box first; a transparent one draws only its letters.
class TextLabel : public QLabel {
    Q_OBJECT
public:
    explicit TextLabel(QWidget* parent = nullptr);

    void setTransparent(bool transparent);
    void setBackgroundColour(const QColor& colour);
    void setTextColour(const QColor& colour);
    QColor textColour() const { return foreground_; }

    // The lines that fit the label's width, as they are drawn (for layout checks).
    QStringList wrappedLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool transparent_ = false;
    QColor background_;
    QColor foreground_;
};

// The inside of a picture box: its background, its picture at the picture's natural size
// from the top-left corner, and the controls that the box contains.
class PictureSurface : public QWidget {
    Q_OBJECT
public:
    explicit PictureSurface(QWidget* parent);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    void setBackgroundColour(const QColor& colour);

signals:
    void pressed();
    void released(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};

// A picture box: a two-pixel sunken border inside its rectangle around a surface that
// shows one picture unscaled and clips the controls placed in it. It reports a click and,
// for every released mouse button, the position in twips from the inner top-left corner.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    static constexpr int BorderPixels = 2;

    explicit PictureBox(QWidget* parent = nullptr);

    PictureSurface* surface() const { return surface_; }
    void setPicture(const QImage& picture) { surface_->setPicture(picture); }
    const QImage& picture() const { return surface_->picture(); }
    // The name of the picture shown: the definition's picture or the last file loaded.
    QString pictureName() const { return pictureName_; }
    void setPictureName(const QString& name) { pictureName_ = name; }

    // Loads a picture file from the working folder, replacing the picture shown. On failure
    // the box shows no picture and the problem is reported, in the window's language, once
    // per file and problem.
    bool loadPictureFile(const QString& fileName,
                         MessageLanguage language = MessageLanguage::Russian);

signals:
    void clicked();
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF twips);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PictureSurface* surface_;
    QString pictureName_;
    bool pressedInside_ = false;
};

} // namespace rtk
