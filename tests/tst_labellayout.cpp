// Every text whole, on the pixels drawn: each label of each definition is drawn as its
// window draws it, at its own size and taller, and each button's caption within its button.
// A letter below a label's bottom edge, under a control that lies above the label, or on a
// button's frame is a text the pupil cannot read.

#include "testsupport.h"
#include "windowmodel/controls.h"
#include "windowmodel/twips.h"

#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace rtk;
using test::windows;

namespace {

// The one label whose text its definition cuts on purpose: Form14's tiny grey mark.
const QStringList CutOnPurpose = {QStringLiteral("Form14/Label4")};

// The pixels of `widget` drawn at `size` with `text` that differ from the same widget
// drawn with no text: its letters. The widget gets its own size and text back.
QImage letters(QWidget* widget, QSize size, const QString& text) {
    const QSize ownSize = widget->size();
    auto* label = qobject_cast<TextLabel*>(widget);
    auto* button = qobject_cast<QAbstractButton*>(widget);
    const QString ownText = label ? label->text() : button->text();
    auto draw = [&](const QString& shown) {
        if (label)
            label->setText(shown);
        else
            button->setText(shown);
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    widget->resize(size);
    const QImage withText = draw(text);
    const QImage without = draw(QString());
    widget->resize(ownSize);
    draw(ownText);

    QImage mask(size, QImage::Format_Mono);
    mask.fill(0);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (withText.pixel(x, y) != without.pixel(x, y))
                mask.setPixel(x, y, 1);
    return mask;
}

// The letter pixels of `mask` that lie in `area`; a description of the first one.
int lettersIn(const QImage& mask, const QRect& area, QPoint* first = nullptr) {
    int count = 0;
    const QRect inside = area & mask.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (mask.pixelIndex(x, y)) {
                if (count++ == 0 && first)
                    *first = QPoint(x, y);
            }
    return count;
}

// The letter pixels of `text` drawn in `font` unwrapped, a line for each paragraph, by
// Qt's own text drawing: what a caption shows when it is shown whole.
int inkOf(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    const QStringList paragraphs = QString(text).replace("\r\n", "\n").split('\n');
    int width = 1;
    for (const QString& paragraph : paragraphs)
        width = qMax(width, metrics.horizontalAdvance(paragraph) + 2 * metrics.height());
    QImage image(width, metrics.height() * 2, QImage::Format_RGB32);
    int ink = 0;
    for (const QString& paragraph : paragraphs) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(metrics.height(), metrics.ascent() + 1), paragraph);
        painter.end();
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                ink += line[x] != 0xffffffff;
        }
    }
    return ink;
}

// Whether `drawn` letter pixels are about as many as `ink`, no line or word left out: the
// letters' edges shade a few pixels more or less where they stand between pixels.
bool showsWhole(int drawn, int ink) {
    return qAbs(drawn - ink) <= ink / 50 + 25;
}

QRect pixelRect(const ControlDefinition& control) {
    return twipsToPixels(control.left, control.top, control.width, control.height);
}

// The bottom of a control in its window's client area, in pixels.
int bottomInWindow(const WindowDefinition& definition, const ControlDefinition& control) {
    int top = twipsToPixels(control.top + control.height);
    for (const ControlDefinition* box = definition.control(control.container); box;
         box = definition.control(box->container))
        top += twipsToPixels(box->top) + PictureBox::BorderPixels;
    return top;
}

// A row for each window whose definition holds a control of `kind`.
void addWindowRows(ControlKind kind) {
    QTest::addColumn<QString>("window");
    for (const QString& name : definedWindowNames()) {
        const auto definition = loadWindowDefinition(name, nullptr);
        QVERIFY2(definition, qPrintable(name));
        if (std::any_of(definition->controls.begin(), definition->controls.end(),
                        [kind](const ControlDefinition& c) { return c.kind == kind; }))
            QTest::newRow(qPrintable(name)) << name;
    }
}

Form* openWindow(const QString& name) {
    windows().show(name);
    return windows().form(name);
}

} // namespace

class LabelLayoutTest : public test::ProgramTest {
    Q_OBJECT
private slots:
    // Each label, drawn at its own size and three times as tall with its definition's text:
    // the taller one draws nothing below the label's bottom (the whole text fits), the label
    // at its own size draws the same letters (every line whole), and no letter lies under a
    // control above the label: a picture box, a button, the media control, or an opaque
    // label listed earlier in the same container.
    void labelsShowTheirWholeText_data() { addWindowRows(ControlKind::Label); }
    void labelsShowTheirWholeText() {
        QFETCH(QString, window);
        Form* form = openWindow(window);
        QVERIFY2(form, qPrintable(window));
        const WindowDefinition definition = form->definition();
        const int clientHeight = twipsToPixels(definition.height);
        QStringList faults;
        const QList<ControlDefinition>& controls = definition.controls;
        for (qsizetype i = 0; i < controls.size(); ++i) {
            const ControlDefinition& control = controls[i];
            if (control.kind != ControlKind::Label || control.caption.isEmpty())
                continue;
            const QString name = control.objectName();
            auto* label = form->findChild<TextLabel*>(name);
            QVERIFY2(label, qPrintable(name));
            const QRect rect = pixelRect(control);
            const QSize taller(rect.width(), rect.height() * 3 + 40);
            const QImage tall = letters(label, taller, control.caption);
            const QImage own = letters(label, rect.size(), control.caption);
            QVERIFY2(lettersIn(own, own.rect()) > 0, qPrintable(name + " draws no letter"));

            QPoint at;
            const bool cutByWindow = bottomInWindow(definition, control) > clientHeight;
            const QRect below(0, rect.height(), rect.width(), taller.height());
            if (!cutByWindow && !CutOnPurpose.contains(window + '/' + name) &&
                lettersIn(tall, below, &at) > 0)
                faults.append(QStringLiteral("%1 has letters below its bottom, at %2,%3")
                                  .arg(name)
                                  .arg(at.x())
                                  .arg(at.y()));
            const int ink = inkOf(control.caption, label->font());
            if (!cutByWindow && !CutOnPurpose.contains(window + '/' + name) &&
                !showsWhole(lettersIn(tall, tall.rect()), ink))
                faults.append(QStringLiteral("%1 draws %2 letter pixels of its text's %3")
                                  .arg(name)
                                  .arg(lettersIn(tall, tall.rect()))
                                  .arg(ink));
            if (tall.copy(own.rect()) != own)
                faults.append(name + " draws other letters at its own size than taller");

            for (qsizetype j = 0; j < controls.size(); ++j) {
                const ControlDefinition& other = controls[j];
                const bool coveringLabel =
                    other.kind == ControlKind::Label && j < i && !other.transparent;
                const bool covers = other.kind != ControlKind::Label &&
                                    other.kind != ControlKind::Timer && other.visible;
                if (other.container != control.container || !(covers || coveringLabel))
                    continue;
                const QRect under = pixelRect(other).translated(-rect.topLeft());
                if (const int count = lettersIn(own, under, &at))
                    faults.append(QStringLiteral("%1 has %2 letter pixels under %3, first at %4,%5")
                                      .arg(name)
                                      .arg(count)
                                      .arg(other.objectName())
                                      .arg(at.x())
                                      .arg(at.y()));
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    // Each button's caption, wrapped or not, lies inside the button's frame, whole: its
    // letters leave the frame free, and drawn in a taller button the caption shows no more
    // letters and is no taller than the inside of its own.
    void buttonCaptionsStayInside_data() { addWindowRows(ControlKind::CommandButton); }
    void buttonCaptionsStayInside() {
        QFETCH(QString, window);
        Form* form = openWindow(window);
        QVERIFY2(form, qPrintable(window));
        const WindowDefinition definition = form->definition();
        QStringList faults;
        for (const ControlDefinition& control : definition.controls) {
            if (control.kind != ControlKind::CommandButton || control.caption.isEmpty())
                continue;
            const QString name = control.objectName();
            auto* button = form->findChild<QPushButton*>(name);
            QVERIFY2(button, qPrintable(name));
            const QRect rect = pixelRect(control);
            constexpr int Frame = 2;
            const QRect inside =
                QRect(QPoint(), rect.size()).adjusted(Frame, Frame, -Frame, -Frame);
            const QImage own = letters(button, rect.size(), control.caption);
            const int all = lettersIn(own, own.rect());
            if (all == 0)
                faults.append(name + " draws no caption");
            else if (lettersIn(own, inside) != all)
                faults.append(name + "'s caption reaches its frame");

            const QImage tall =
                letters(button, QSize(rect.width(), rect.height() * 3), control.caption);
            int top = tall.height(), bottom = -1;
            for (int y = 0; y < tall.height(); ++y)
                if (lettersIn(tall, QRect(0, y, tall.width(), 1)) > 0) {
                    top = qMin(top, y);
                    bottom = y;
                }
            if (const int ink = inkOf(control.caption, button->font()); !showsWhole(all, ink))
                faults.append(QStringLiteral("%1 draws %2 letter pixels of its caption's %3")
                                  .arg(name)
                                  .arg(all)
                                  .arg(ink));
            if (lettersIn(tall, tall.rect()) != all)
                faults.append(name + " shows more of its caption in a taller button");
            if (bottom - top + 1 > inside.height())
                faults.append(QStringLiteral("%1's caption is %2 pixels tall, its inside %3")
                                  .arg(name)
                                  .arg(bottom - top + 1)
                                  .arg(inside.height()));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }
};

QTEST_MAIN(LabelLayoutTest)
#include "tst_labellayout.moc"
