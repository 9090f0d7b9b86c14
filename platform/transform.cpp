#include "platform/transform.h"

#include "platform/services.h"
#include "runtime/twips.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

#include <deque>

namespace plat {

namespace {

// A picture drawn on the key colour: its top-left pixel is pure magenta.
bool isKeyed(const QImage& img) { return (img.pixel(0, 0) & 0xffffff) == 0xff00ff; }

} // namespace

TransFormControl::TransFormControl(QWidget* window) : QWidget(window), window_(window) {
    setGeometry(0, 0, 1, 1);
    setMouseTracking(false);
}

QRegion TransFormControl::outline(const QImage& picture) {
    if (picture.isNull()) return QRegion();
    // Animated windows (her clock, the meters) go round a few pictures and re-shape on every
    // frame: the last outlines are kept by the picture's identity, which a picture changed
    // in place does not keep.
    struct Kept {
        qint64 picture;
        QRegion region;
    };
    static std::deque<Kept> kept; // the latest first
    const qint64 id = picture.cacheKey();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->picture != id) continue;
        const Kept found = *it;
        kept.erase(it);
        kept.push_front(found);
        return found.region;
    }
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb key = img.pixel(0, 0);
    // The bitmap's set pixels become the region; "in colour" marks the non-key pixels
    // set once the mono image is read back as a bitmap.
    const QBitmap mask = QBitmap::fromImage(img.createMaskFromColor(key, Qt::MaskInColor));
    const QRegion region(mask);
    kept.push_front({id, region});
    if (kept.size() > 16) kept.pop_back();
    return region;
}

void TransFormControl::TransForm(bool keepControls) {
    QRegion region = load_ && !window_->isVisible() ? outline(decodeLater()) : outline(picture());
    if (keepControls) {
        for (QObject* o : window_->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w == this || !w->isVisibleTo(window_) || w->isWindow()) continue;
            // A picture box whose picture is keyed like this one adds its outline, so that
            // a rounded picture keeps its rounded corners.
            auto* box = dynamic_cast<rt::PictureBox*>(w);
            if (box && !box->Picture().isNull() && isKeyed(box->Picture()))
                region += outline(box->Picture()).translated(w->pos()) & QRegion(w->geometry());
            else
                region += w->geometry();
        }
    }
    if (!visible_ && !keepControls) region = QRegion();
    // Animated windows re-shape on every frame; the same outline again costs nothing.
    if (shaped_ && region == lastRegion_) return;
    shaped_ = true;
    lastRegion_ = region;
    services().shaper->setShape(window_, region);
}

void TransFormControl::ClsPicture() {
    load_ = nullptr;
    picture_ = QImage();
    update();
}

QImage TransFormControl::decodeLater() const { return load_().convertToFormat(QImage::Format_RGB32); }

const QImage& TransFormControl::picture() const {
    if (load_) {
        picture_ = decodeLater();
        load_ = nullptr;
    }
    return picture_;
}

void TransFormControl::PaintPictureLater(std::function<QImage()> load, QSize size) {
    picture_ = QImage();
    load_ = std::move(load);
    laterSize_ = size;
    setGeometry(0, 0, std::max(1, size.width()), std::max(1, size.height()));
    update();
}

void TransFormControl::PaintPicture(const QImage& picture) {
    load_ = nullptr;
    picture_ = picture.convertToFormat(QImage::Format_RGB32);
    setGeometry(0, 0, std::max(1, picture_.width()), std::max(1, picture_.height()));
    update();
}

void TransFormControl::Refresh() {
    update();
    repaint();
}

void TransFormControl::SetVisible(bool on) {
    visible_ = on;
    setVisible(on);
}

void TransFormControl::paintEvent(QPaintEvent*) {
    if (picture().isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

void TransFormControl::mousePressEvent(QMouseEvent* e) {
    if (enabled_) rt::callMouse(MouseDown, e);
}

void TransFormControl::mouseMoveEvent(QMouseEvent* e) {
    if (enabled_) rt::callMouse(MouseMove, e);
}

void TransFormControl::mouseReleaseEvent(QMouseEvent* e) {
    if (enabled_) rt::callMouse(MouseUp, e);
}

} // namespace plat

QImage KeyColourSeeThrough(const QImage& picture) {
    if (picture.isNull()) return picture;
    const QRgb key = picture.pixel(0, 0) | 0xff000000;
    if ((key & 0xffffff) != 0xff00ff) return picture;
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] | 0xff000000) == key) line[x] = key & 0xffffff;
    }
    return out;
}
