/*
 * Builds the button icons from painting functions instead of image files, so one drawing serves
 * each size asked for. A public function hands a lambda to drawn(), which wraps it in an engine
 * that the returned QIcon owns. When Qt paints the icon or asks for a pixmap, the engine maps the
 * lambda's 22 x 22 coordinates to the target and runs it. The lambdas run long after the function
 * has returned, so what they capture is held by value.
 */
#include "ui/icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace fkt::ui {
namespace {

const QColor kNavy(0, 0, 128);

// An icon whose picture is drawn on a 22 x 22 canvas, scaled to the size asked for, only when painted.
class DrawnIconEngine : public QIconEngine {
public:
    using Draw = std::function<void(QPainter&)>;
    explicit DrawnIconEngine(Draw draw) : draw_(std::move(draw)) {}

    // The rectangle's corner becomes the origin before scaling, so a 44 x 44 target doubles the
    // canvas and the point (11, 11) lands 22 pixels in from the corner. The save and restore pair
    // keeps the pens, brushes and transforms set by a drawing from leaking to the caller's
    // painter.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 22.0, rect.height() / 22.0);
        if (mode == QIcon::Disabled) painter->setOpacity(0.4);
        draw_(*painter);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        // A new pixmap holds undefined pixels, and the drawing covers only part of it.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine* clone() const override { return new DrawnIconEngine(draw_); }

private:
    Draw draw_;
};

QIcon drawn(DrawnIconEngine::Draw draw) {
    return QIcon(new DrawnIconEngine(std::move(draw)));
}

}  // namespace

QIcon ArrowIcon(bool left) {
    return drawn([left](QPainter& g) {
        QPainterPath arrow;
        arrow.moveTo(2, 11);
        arrow.lineTo(11, 2);
        arrow.lineTo(11, 7);
        arrow.lineTo(20, 7);
        arrow.lineTo(20, 15);
        arrow.lineTo(11, 15);
        arrow.lineTo(11, 20);
        arrow.closeSubpath();
        // Mirrors with x' = 22 - x, so the tip at 2 moves to 20. Passing true combines this with
        // the engine's scaling instead of replacing it.
        if (!left) g.setTransform(QTransform(-1, 0, 0, 1, 22, 0), true);
        g.fillPath(arrow, kNavy);
    });
}

QIcon DotIcon() {
    return drawn([](QPainter& g) {
        g.setPen(QPen(kNavy, 2));
        g.drawEllipse(QRectF(2, 2, 18, 18));
        g.setPen(Qt::NoPen);
        g.setBrush(kNavy);
        g.drawEllipse(QRectF(7, 7, 8, 8));
    });
}

QIcon OkIcon() {
    return drawn([](QPainter& g) {
        g.setPen(QPen(QColor(0, 128, 0), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.drawPolyline(QPolygonF({QPointF(4, 11), QPointF(9, 17), QPointF(18, 5)}));
    });
}

QIcon HelpIcon() {
    return drawn([](QPainter& g) {
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0, 0, 160));
        g.drawEllipse(QRectF(1, 1, 20, 20));
        // The question mark as strokes, so that no font is needed to draw it.
        g.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath hook;
        hook.moveTo(7.5, 8.5);
        hook.cubicTo(7.5, 4.5, 14.5, 4.5, 14.5, 8.5);
        hook.cubicTo(14.5, 11, 11, 11, 11, 14);
        g.drawPath(hook);
        g.setPen(Qt::NoPen);
        g.setBrush(Qt::white);
        g.drawEllipse(QRectF(9.6, 16, 2.8, 2.8));
    });
}

QIcon PictureIcon() {
    return drawn([](QPainter& g) {
        g.setPen(QPen(kNavy, 1.5));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(2, 4, 18, 14));
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0, 128, 0));
        g.drawPolygon(
            QPolygonF({QPointF(3, 17), QPointF(9, 9), QPointF(13, 14), QPointF(16, 11), QPointF(19, 17)}));
        g.setBrush(QColor(230, 180, 0));
        g.drawEllipse(QRectF(13.5, 6, 3.5, 3.5));
    });
}

}  // namespace fkt::ui
