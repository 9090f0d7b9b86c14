#pragma once
// For the start-up benchmark only: with MERROWIN_BENCH_FRAME naming a file, the wall-clock
// time (ns since the epoch) at which a window's first frame has been painted is written
// there (the window is Form1, her own, unless MERROWIN_BENCH_WINDOW names another). Nothing
// happens without the variable.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <time.h>

namespace bench {

class FirstFrame : public QObject {
public:
    FirstFrame(QString window, QString path) : window_(std::move(window)), path_(std::move(path)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!done_ && e->type() == QEvent::Paint && o->isWidgetType() && 
            static_cast<QWidget*>(o)->window()->objectName() == window_) {
            done_ = true;
            // After this event loop pass the painted frame has been flushed to the screen.
            QTimer::singleShot(0, this, [this] {
                timespec ts{};
                clock_gettime(CLOCK_REALTIME, &ts);
                QFile f(path_);
                if (f.open(QIODevice::WriteOnly))
                    f.write(QByteArray::number(qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec) + '\n');
                QCoreApplication::instance()->removeEventFilter(this);
            });
        }
        return false;
    }

private:
    QString window_; // the painted window's object name
    QString path_;
    bool done_ = false;
};

// Call before the window can first be painted; the watcher lives as long as the program.
inline void reportFirstFrame(const QString& windowObjectName) {
    const QString path = qEnvironmentVariable("MERROWIN_BENCH_FRAME");
    if (!path.isEmpty()) new FirstFrame(windowObjectName, path);
}

} // namespace bench
