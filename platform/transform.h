#pragma once
// The shape control: a picture drawn in the top-left corner of its window, which
// cuts the window to the pixels of the picture that differ from the picture's
// top-left pixel (plus the window's visible controls when asked to keep them), and
// reports the mouse in twips relative to the picture.

#include "runtime/controls.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>

namespace plat {

class TransFormControl : public QWidget {
public:
    explicit TransFormControl(QWidget* window);

    // Cuts the window to the picture's outline; with keepControls the window's other
    // visible controls stay in the outline too.
    void TransForm(bool keepControls);
    void ClsPicture();
    // Draws the picture at (0, 0); the control grows to hold it.
    void PaintPicture(const QImage& picture);
    // The same for a picture of the given size decoded only when it is drawn or asked for:
    // a window built at start and rarely shown. Shaping the window while it is hidden
    // decodes it for the outline only, without keeping it.
    void PaintPictureLater(std::function<QImage()> load, QSize size);
    bool pictureDecoded() const { return !load_; }
    void Refresh();
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    const QImage& picture() const;
    QSize pictureSize() const { return load_ ? laterSize_ : picture_.size(); }

    // The outline of a picture: every pixel whose colour differs from the top-left one.
    static QRegion outline(const QImage& picture);

    rt::MouseHandler MouseDown, MouseMove, MouseUp;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QWidget* window_;
    mutable QImage picture_;
    mutable std::function<QImage()> load_;
    // The picture given to PaintPictureLater, decoded as PaintPicture keeps pictures.
    QImage decodeLater() const;
    QSize laterSize_;
    bool enabled_ = true;
    bool visible_ = true;
    bool shaped_ = false;
    QRegion lastRegion_;
};

} // namespace plat

// The picture with its key-colour pixels fully transparent but still of the key colour:
// pictures that overlap never paint their cut-away corners over each other, and a window
// shape still finds the outline by the key.
QImage KeyColourSeeThrough(const QImage& picture);
