// The floor for the start-up benchmark: a minimal Qt program that shows one frameless
// window with her picture cut by its key colour, centred: what such a window costs to
// start on this machine. With MERROWIN_BENCH_FRAME set it writes the wall-clock time of
// its first painted frame there, as the assistant does.
//   merrowin-bench-floor <picture.png>

#include "app/benchframe.h"

#include <QApplication>
#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWidget>

namespace {

class Figure : public QWidget {
public:
    explicit Figure(const QImage& img) : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool), img_(img) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, img_); }

private:
    QImage img_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QImage img = argc > 1 ? QImage(QString::fromLocal8Bit(argv[1])) : QImage();
    if (img.isNull()) {
        img = QImage(200, 400, QImage::Format_RGB32);
        img.fill(0x3aa6a0);
    }
    img = img.convertToFormat(QImage::Format_RGB32);
    Figure w(img);
    w.setWindowTitle(QStringLiteral("floor"));
    w.setObjectName(QStringLiteral("floor"));
    w.resize(img.size());
    w.setMask(QRegion(QBitmap::fromImage(img.createMaskFromColor(img.pixel(0, 0), Qt::MaskInColor))));
    const QRect s = app.primaryScreen()->geometry();
    w.move((s.width() - w.width()) / 2, (s.height() - w.height()) / 2);
    bench::reportFirstFrame(QStringLiteral("floor"));
    w.show();
    return app.exec();
}
