// The floor for the start-up benchmark: a minimal Qt program that shows one frameless
// window with her picture cut by its key colour, centred: what such a window costs to
// start on this machine. With MERROWIN_BENCH_FRAME set it writes the wall-clock time of
// its first painted frame there, as the assistant does.
// With --walk it also does what she shows at rest: it types one Japanese greeting into a
// balloon in IPA Gothic, and walks a 64 x 64 clock window the way her clock walks (100 ms
// ticks, 50-twip steps, two frames of different outline, rests of 1.0 to 30.7 s).
//   merrowin-bench-floor <picture.png> [--walk]

#include "app/benchframe.h"

#include <QApplication>
#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegion>
#include <QScreen>
#include <QTimer>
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

// The balloon: a plain window beside her into which the greeting is typed a character at a
// time, as her typewriter does.
class Balloon : public QWidget {
public:
    Balloon() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool) {
        QFont f(QStringLiteral("IPAGothic"));
        f.setPixelSize(14);
        setFont(f);
        resize(260, 60);
        typer_.setInterval(51);
        QObject::connect(&typer_, &QTimer::timeout, [this] {
            if (++shown_ >= text_.size()) typer_.stop();
            update();
        });
    }
    void type() {
        show();
        typer_.start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.drawText(rect().adjusted(8, 8, -8, -8), Qt::TextWordWrap, text_.left(shown_));
    }

private:
    const QString text_ = QStringLiteral("おはようございます。今日も一日よろしくお願いしますわ。");
    int shown_ = 0;
    QTimer typer_;
};

// The clock: 64 x 64 pixels, two frames whose outlines differ, moved in 50-twip steps
// (15 twips a pixel) on 100 ms ticks: a fall of 27 steps, frames alternating over its lower
// part, a climb of 27 steps on every second tick, then a rest of 1.0 to 30.7 s.
class Clock : public QWidget {
public:
    Clock() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool) {
        for (int k = 0; k < 2; ++k) {
            QImage img(64, 64, QImage::Format_RGB32);
            img.fill(Qt::magenta);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setBrush(QColor(240, 220, 120));
            p.drawEllipse(QRect(6, 6, 52, 52));
            p.setBrush(QColor(180, 80, 60)); // the feet, one forward in each frame
            p.drawRect(k == 0 ? QRect(14, 56, 10, 7) : QRect(40, 56, 10, 7));
            p.end();
            frames_[k] = img;
            masks_[k] = QRegion(QBitmap::fromImage(img.createMaskFromColor(0xffff00ff, Qt::MaskInColor)));
        }
        resize(64, 64);
        setMask(masks_[0]);
        rest_ = top_ = 1000;
        move(40, int(top_ / 15));
        tick_.setInterval(100);
        QObject::connect(&tick_, &QTimer::timeout, [this] { step(); });
    }
    void start() {
        show();
        tick_.start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, frames_[frame_]);
        // The hands.
        p.setPen(QPen(QColor(0xc0, 0xc0, 0), 2));
        p.drawLine(32, 35, 32, 25);
        p.drawLine(32, 35, 38, 35);
    }

private:
    void step() {
        if (tick_.interval() >= 1000) tick_.setInterval(100);
        if (top_ > rest_ + 1300) climbing_ = true;
        if (climbing_) {
            if (frame_ == 0) top_ -= 50;
            animating_ = true;
            if (top_ <= rest_) {
                climbing_ = animating_ = false;
                tick_.setInterval(int(QRandomGenerator::global()->bounded(100)) * 300 + 1000);
            }
        } else {
            if (top_ > rest_ + 800) animating_ = true;
            top_ += 50;
        }
        const int was = frame_;
        frame_ = animating_ ? 1 - frame_ : 0;
        move(x(), int(top_ / 15));
        if (frame_ != was) setMask(masks_[frame_]);
        update();
    }
    QImage frames_[2];
    QRegion masks_[2];
    double top_, rest_;
    bool climbing_ = false, animating_ = false;
    int frame_ = 0;
    QTimer tick_;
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
    const bool walk = app.arguments().contains(QStringLiteral("--walk"));
    Balloon balloon;
    Clock clock;
    if (walk) {
        balloon.move(w.x() - 270, w.y());
        QTimer::singleShot(5000, [&balloon] { balloon.type(); });
        QTimer::singleShot(5000, [&clock] { clock.start(); });
    }
    return app.exec();
}
