#include "results/profile_chart.h"

#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <functional>
#include <utility>
#include <vector>

#include "platform/cp1250.h"
#include "ui/text.h"

namespace fkt {
namespace {

QString q(const char* utf8) {
    return ui::toQt(hu(utf8));
}

enum class Shape { E, I, M, EI, Diamond };

// E1..E3 and EE show the E picture, I1..I3 and II the I picture, M1..M3 the M picture and EE+II both halves;
// the O-D, E-D and N-P totals a diamond.
Shape ShapeOf(std::string_view marker) {
    if (marker == "Pont5") return Shape::E;
    if (marker == "Pont6") return Shape::I;
    if (marker == "Pont7") return Shape::EI;
    if (marker.starts_with("Pont")) return Shape::Diamond;
    return marker[0] == 'E' ? Shape::E : marker[0] == 'I' ? Shape::I : Shape::M;
}

// The six totals are small buttons: E4, I4, M4 and the O-D, E-D, N-P totals.
bool IsTotal(std::string_view marker) {
    return marker.ends_with('4') || marker == "Pont8" || marker == "Pont9" || marker == "Pont10";
}

const QColor kE(192, 0, 0), kI(0, 64, 192), kM(0, 128, 0), kLine(64, 64, 64), kNormBand(232, 232, 232);

void DrawShape(QPainter& p, Shape shape, const QRectF& r) {
    p.setPen(QPen(Qt::black, 1));
    switch (shape) {
        case Shape::E:
            p.setBrush(kE);
            p.drawEllipse(r);
            break;
        case Shape::I:
            p.setBrush(kI);
            p.drawRect(r.adjusted(1, 1, -1, -1));
            break;
        case Shape::M: {
            p.setBrush(kM);
            const QPointF tri[] = {{r.center().x(), r.top()}, r.bottomRight(), r.bottomLeft()};
            p.drawPolygon(tri, 3);
            break;
        }
        case Shape::EI:
            p.setPen(Qt::NoPen);
            p.setBrush(kE);
            p.drawPie(r, 90 * 16, 180 * 16);
            p.setBrush(kI);
            p.drawPie(r, 270 * 16, 180 * 16);
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r);
            break;
        case Shape::Diamond: {
            p.setBrush(Qt::black);
            const QPointF c = r.center();
            const QPointF d[] = {
                {c.x(), r.top()}, {r.right(), c.y()}, {c.x(), r.bottom()}, {r.left(), c.y()}};
            p.drawPolygon(d, 4);
            break;
        }
    }
}

void DrawShapeOfSize(QPainter& p, Shape shape, int size) {
    p.setRenderHint(QPainter::Antialiasing);
    DrawShape(p, shape, QRectF(1.5, 1.5, size - 3, size - 3));
}

QPixmap ShapePixmap(Shape shape, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    DrawShapeOfSize(p, shape, size);
    return pm;
}

// A picture of the chart, drawn onto whatever paints it: the screen, or a printer at its own resolution.
using Drawing = std::function<void(QPainter&)>;

QFont PixelFont(int pixels, bool italic = false, bool bold = false) {
    QFont f;
    f.setPixelSize(pixels);
    f.setItalic(italic);
    f.setBold(bold);
    return f;
}

struct Caption {
    int centre;  // x in the picture
    QString text;
};

// A T axis: lines at 0, 40, 60 and 70 and 100 with their numbers, the norm band 40..60 shaded, and the
// captions of the parts under the zero line. zeroLine is the picture's y of T = 0.
void DrawAxis(QPainter& p, QSize size, int zeroLine, const std::vector<Caption>& captions,
              int separator = 0) {
    p.fillRect(QRect(QPoint(), size), Qt::white);
    const int left = 24, right = size.width() - 3;
    auto y = [zeroLine](int t) { return zeroLine - 2 * t; };
    p.fillRect(QRect(left, y(60), right - left, y(40) - y(60)), kNormBand);
    p.setFont(PixelFont(10));
    for (int t : {0, 40, 60, 70, 100}) {
        p.setPen(QPen(kLine, 1, t == 0 || t == 100 ? Qt::SolidLine : Qt::DashLine));
        p.drawLine(left, y(t), right, y(t));
        p.setPen(Qt::black);
        p.drawText(QRect(0, y(t) - 7, left - 3, 14), Qt::AlignRight | Qt::AlignVCenter, QString::number(t));
    }
    p.setPen(QPen(kLine, 1));
    p.drawLine(left, y(100), left, y(0));
    if (separator) p.drawLine(separator, y(100), separator, y(0));
    p.setFont(PixelFont(11, true));
    for (const Caption& c : captions)
        p.drawText(QRect(c.centre - 110, zeroLine + 18, 220, 15), Qt::AlignCenter, c.text);
}

// Labels centred under groups of markers, on a transparent picture so that the axis beneath shows.
void DrawLegend(QPainter& p, int top, const std::vector<Caption>& labels) {
    p.setFont(PixelFont(10));
    for (const Caption& c : labels) p.drawText(QRect(c.centre - 30, top, 60, 12), Qt::AlignCenter, c.text);
}

// A picture drawn whenever it is painted: lines and texts, so that a printer gets them at its resolution.
// On the screen it is drawn once and kept, as it never changes: every showing of the sheet paints it again.
class DrawnPicture : public QWidget {
public:
    DrawnPicture(QWidget* parent, Drawing draw) : QWidget(parent), draw_(std::move(draw)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (p.paintEngine()->type() != QPaintEngine::Raster) return draw_(p);  // a printer, a PDF
        const qreal ratio = p.device()->devicePixelRatioF();
        if (kept_.deviceIndependentSize() != QSizeF(size()) || kept_.devicePixelRatio() != ratio) {
            kept_ = QPixmap(size() * ratio);
            kept_.setDevicePixelRatio(ratio);
            kept_.fill(Qt::transparent);  // the pictures lie over one another in places
            QPainter onto(&kept_);
            draw_(onto);
        }
        p.drawPixmap(0, 0, kept_);
    }

private:
    Drawing draw_;
    QPixmap kept_;
};

QWidget* Picture(QWidget* sheet, const char* objectName, QRect at, Drawing draw) {
    auto* w = new DrawnPicture(sheet, std::move(draw));
    if (objectName) w->setObjectName(objectName);
    w->setGeometry(at);
    return w;
}

// A marker picture that can be clicked.
class MarkerPicture : public QAbstractButton {
public:
    MarkerPicture(QWidget* parent, Shape shape, int size)
        : QAbstractButton(parent), shape_(shape), size_(size) {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        DrawShapeOfSize(p, shape_, size_);
    }

private:
    Shape shape_;
    int size_;
};

}  // namespace

ProfileChart::ProfileChart(QWidget* sheet) {
    Image6 = Picture(sheet, "Image6", {12, 161, 381, 274}, [](QPainter& p) {
        DrawAxis(p, {381, 274}, 234, {{126, q("Profil I. Az agresszió iránya")}, {290, q("Kieg. profil")}},
                 222);
    });
    Image4 = Picture(sheet, "Image4", {395, 164, 210, 271}, [](QPainter& p) {
        DrawAxis(p, {210, 271}, 233, {{115, q("Prof.II. A reakció típusa")}});
    });
    // The sign of a sum lies outside code page 1250; it is only drawn, never kept as a text.
    Image2 = Picture(sheet, "Image2", {49, 382, 190, 28}, [](QPainter& p) {
        DrawLegend(p, 14, {{22, "O-D"}, {67, "E-D"}, {110, "N-P"}, {158, QString(QChar(0x03A3))}});
    });
    Image3 = Picture(sheet, "Image3", {238, 387, 130, 24}, [](QPainter& p) {
        DrawLegend(p, 9, {{21, "EE"}, {64, "II"}, {105, "E+I"}});
    });
    Image5 = Picture(sheet, "Image5", {444, 389, 150, 24}, [](QPainter& p) {
        DrawLegend(p, 10, {{19, "O-D"}, {79, "E-D"}, {132, "N-P"}});
    });

    // The key, above the line of T = 100.
    const std::pair<Shape, const char*> key[] = {{Shape::E, "E"}, {Shape::I, "I"}, {Shape::M, "M"}};
    for (int i = 0; i < 3; ++i) {
        const int x = 16 + 36 * i;
        const Shape shape = key[i].first;
        Picture(sheet, nullptr, {x, 172, 17, 17}, [shape](QPainter& p) { DrawShapeOfSize(p, shape, 17); });
        auto* label = new QLabel(key[i].second, sheet);
        label->setFont(PixelFont(12, false, i == 0));
        label->setGeometry(x + 19, 172, 14, 17);
    }

    for (std::size_t m = 0; m < kChartMarkers.size(); ++m) {
        const std::string_view name = kChartMarkers[m].name;
        QAbstractButton* marker;
        if (IsTotal(name)) {
            auto* b = new QToolButton(sheet);
            b->setIcon(QIcon(ShapePixmap(ShapeOf(name), 13)));
            b->setIconSize({13, 13});
            b->resize(21, 20);
            marker = b;
        } else {
            marker = new MarkerPicture(sheet, ShapeOf(name), 17);
            marker->resize(17, 17);
        }
        marker->setObjectName(QString::fromLatin1(name.data(), qsizetype(name.size())));
        marker->setAccessibleName(marker->objectName());
        marker->move(kChartMarkers[m].left, MarkerTop(0));
        markers_[m] = marker;
    }
}

void ProfileChart::placeMarkers(const std::array<int, kChartMarkers.size()>& tops) {
    for (std::size_t m = 0; m < markers_.size(); ++m) {
        const QPoint at(kChartMarkers[m].left, tops[m]);
        if (markers_[m]->pos() != at) markers_[m]->move(at);
    }
}

}  // namespace fkt
