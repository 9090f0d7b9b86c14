#pragma once
// The postcard window: the address side of a postcard at true size. It is the print
// canvas, the on-screen preview and the place to set up the print (offset, sender lines,
// printer, trial layouts). Every text of the card lies on Picture1, the card face.

#include "postcard/CardLayout.h"
#include "runtime/controls.h"
#include "runtime/form.h"

#include <QImage>

// The card face that carries every text: its place in the window is the print offset.
struct PostcardCanvas {
    double Left = -60, Top = -30; // twips, in the window's client area
    QImage Picture;               // the postcard picture; empty while a card is printed
    CardFace face = DesignCardFace();
};

class add_print1 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "370") // its place in the exit's close order (core/Exit.h)
  public:
    add_print1();
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

    PostcardCanvas Picture1;
    QImage Picture2;                              // keeps the picture while Picture1's is taken away
    rt::CommandButton* Command7;                  // "印刷中止" (print mode), under Command1 and Command2
    rt::CommandButton* Command1;                  // "連名表示"
    rt::CommandButton* Command2;                  // "テスト印刷"
    rt::CommandButton* Command3;                  // "印刷設定"
    rt::CommandButton* Command6;                  // "フォントサイズテスト"
    rt::CommandButton* Command4;                  // "閉じる"
    rt::ControlArray<rt::CommandButton> Command5; // ↑ ← → ↓ 戻
    rt::ControlArray<rt::TextBox> Text1;          // the sender lines being edited
    rt::CommandButton* Command8;                  // "OK"

    // The labels of the face, by the names the layout uses.
    CardFace& face() { return Picture1.face; }

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click(int index);
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Label8_Click(int index);

    // The address font chosen in the address book's settings, on every label but the
    // postcode digits; an empty name keeps the design font.
    void SetAddressFont(const QString& name);
    // Paints the client area as it stands (the card face, the visible buttons and boxes)
    // with the painter in twips; paper gets no window background.
    void paintClientArea(QPainter& p, bool onPaper);
    // Prints the client area at true size as one postcard page.
    bool printWindow(QString* error);
    // Shows the card as it now stands.
    void Refresh() { update(); }

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

    // What the sender lines hold beyond their place on the card, as a message; empty when
    // everything fits.
    QString senderOverflow();

  private:
    void writePrintFile();
    void warnOfSenderOverflow();
};

// The postcard page: a Japanese postcard.
inline const QSizeF PostcardPageMm(100, 148);

// Tells a shown postcard window the new address font; a hidden one is closed so that its
// next opening takes the font.
void AddressFontChanged(const QString& name);

// The postcard picture: the address side of a New Year postcard, 378 × 556 pixels.
QImage PostcardFacePicture();
