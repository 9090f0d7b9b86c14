// A minimal Qt program that shows one 200 x 400 window cut to an ellipse, centred: what
// any shaped window costs to start on this machine.

#include <QApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w(nullptr, Qt::FramelessWindowHint | Qt::Tool);
    w.setWindowTitle(QStringLiteral("floor"));
    w.resize(200, 400);
    w.setMask(QRegion(0, 0, 200, 400, QRegion::Ellipse));
    const QRect s = app.primaryScreen()->geometry();
    w.move((s.width() - 200) / 2, (s.height() - 400) / 2);
    w.setStyleSheet(QStringLiteral("background: #3aa6a0;"));
    w.show();
    return app.exec();
}
