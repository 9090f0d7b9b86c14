#include "schedule/WeeklyNoticePopup.h"

#include "schedule/Reminders.h"
#include "core/OptionStore.h"
#include "core/SpeechBalloon.h"
#include "platform/services.h"
#include "platform/transform.h"

#include <QFontMetrics>

Form21::Form21() : rt::Form(Border::None) {
    setObjectName(QStringLiteral("Form21"));
    // It pops up by itself at its minute: the keyboard stays where the user types.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    Move(0, 0, 5250, 930);
    setStyleSheet(QStringLiteral("Form21 { background-color: #e0e0e0; }"));
    Picture1 = new rt::PictureBox(this);
    Picture1->Move(0, 0, 5250, 930);
    Picture1->SetBackColor(QColor(0xe0, 0xe0, 0xe0));
    Picture1->SetStretch(true);
    // The card has rounded corners: the window is cut to it, and its edge pixels are drawn
    // over nothing rather than over the key colour.
    const QImage card = BuiltinPicture(QStringLiteral("notice_popup.png"), QSize(350, 62));
    outline_ = plat::TransFormControl::outline(card);
    // Built at start but shown only when a notice falls due: the picture it draws is made
    // when it is first drawn.
    Picture1->SetPictureLater(
        [] { return KeyColourSeeThrough(BuiltinPicture(QStringLiteral("notice_popup.png"), QSize(350, 62))); });
    // The comment runs from the top of its label, each line centred.
    Label1 = new rt::Label(Picture1, QStringLiteral("・・・・・。"));
    Label1->Move(120, 120, 4995, 735);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setStyleSheet(QStringLiteral("color: #3a3030; background: transparent;"));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(9);
    Label1->setFont(f);
    Label1->Change = [this] { Label1_Change(); };
    Label1->Click = [this] { Label1_Click(); };
}

void Form21::Form_Load() {
    const QRect screen = plat::services().screen->screenTwips();
    Move(screen.width() / 2.0 - Width() / 2.0, screen.height() / 2.0 - Height() / 2.0);
    // Above other windows while hers are: with "always on top" off, a window the user turns
    // to comes in front of it.
    plat::services().topmost->setTopmost(this, OptionTicked(8));
    plat::services().shaper->setShape(this, outline_);
}

void Form21::Label1_Change() {
    // The card is named by the notice it shows, in window lists and for the window system.
    setWindowTitle(Label1->Caption().isEmpty() ? QStringLiteral("Merrowin") : Label1->Caption());
    QFont f = Label1->font();
    f.setPointSize(NoticeFontSize(Label1->Caption().size(), f.pointSize()));
    // A comment too wide for its size (ten full-width characters at 28 points are wider than
    // the card) is set a little smaller, until the card shows it whole.
    const QRect room = Label1->contentsRect();
    const auto fits = [&](const QFont& font) {
        const QRect need = QFontMetrics(font).boundingRect(
            room, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, Label1->Caption());
        return need.width() <= room.width() && need.height() <= room.height();
    };
    while (f.pointSize() > 1 && !fits(f))
        f.setPointSize(f.pointSize() - 1);
    Label1->setFont(f);
}

void Form21::Label1_Click() {
    Hide();
}
