/*
 * Runs the postcard print run. A button starts the run, and each tick of the print timer lays one
 * extracted record out on the postcard window. In print mode it also prints that card. The run
 * ends when the extraction runs out or changes, when the user stops at an overflowing card, or
 * when printing fails. At the start the engine stores the card count and the source's change
 * count, and each tick compares against them to choose between the finished message and the count
 * of cards done. A file-level pointer names the live engine so the postcard window can reach its
 * source.
 */
#include "postcard/PrintEngine.h"

#include "core/AssistantState.h"
#include "postcard/CardLayout.h"
#include "postcard/PostcardWindow.h"
#include "platform/services.h"

#include <QCoreApplication>

namespace {
// The most recently constructed engine; the destructor clears it only while it still points at
// that engine.
PostcardPrintEngine* live = nullptr;

// Lets queued events, such as a window close, run in the middle of a tick, so every caller checks
// afterwards that the window is still loaded.
void letEventsRun() {
    QCoreApplication::processEvents();
}
} // namespace

PostcardPrintEngine::PostcardPrintEngine(PostcardSource& source) : source_(source) {
    // The lambda captures this, so the destructor must disable the timer before the engine goes.
    Timer1.onTimer = [this] { Timer1_Timer(); };
    live = this;
}

PostcardPrintEngine::~PostcardPrintEngine() {
    // The address book closes under a run: it says so once the book is gone, from the
    // postcard window, which stays with the last card. Nothing is said when the program ends.
    if (Timer1.Enabled() && cardsDone_ < runCards_ && rt::isLoaded<add_print1>() && !Module().Quitting)
        QMetaObject::invokeMethod(
            &rt::form<add_print1>(),
            [text = cutShortText()] { plat::services().messageBoxes->show(text, plat::mb::Exclamation); },
            Qt::QueuedConnection);
    Timer1.SetEnabled(false);
    // A newer engine that registered itself since keeps its place.
    if (live == this) live = nullptr;
}

QString PostcardPrintEngine::cutShortText() const {
    // %1 takes the run's card count and %2 the cards done: a 10-card run stopped after 4 cards
    // shows 10 and then 4.
    return PrintMode == 1 ? QStringLiteral("印刷を中断しました。\r\n%1枚のうち%2枚を印刷しました。").arg(runCards_).arg(cardsDone_)
                          : QStringLiteral("プレビューを中断しました。\r\n%1枚のうち%2枚を表示しました。")
                                .arg(runCards_)
                                .arg(cardsDone_);
}

PostcardPrintEngine* PostcardPrintEngine::current() {
    return live;
}

PostcardSource& currentPostcardSource() {
    // Read while no engine is live; it lives until the program ends.
    static ListPostcardSource standIn;
    return live ? live->source() : standIn;
}

void PostcardPrintEngine::Command8_Click() {
    // The window is unloaded first so it comes back fresh, with every button shown for layout
    // mode.
    rt::unload<add_print1>(rt::FormCode);
    add_print1& w = rt::form<add_print1>();
    for (rt::CommandButton* b : {w.Command1, w.Command2, w.Command3, w.Command4, w.Command6})
        b->SetVisible(true);
    for (rt::CommandButton* b : w.Command5)
        b->SetVisible(true);
    // The sample captions have to be set before the conversions below turn them into vertical
    // text.
    ShowSampleLayout();
    CardFace& f = w.face();
    for (FaceLabel& l : f.Label2)
        l.caption = ToVerticalText(l.caption);
    f.Label3.caption = ToVerticalText(f.Label3.caption);
    f.Label4.caption = ToVerticalText(f.Label4.caption);
    for (FaceLabel& l : f.Label5)
        l.caption = ToVerticalText(l.caption);
    w.Refresh();
}

namespace {
// Places and sizes shared by the sample layout and the start of a run.
void placeForRun(CardFace& f) {
    PlaceCardLabels(f);
    f.Label6[0].visible = true;
    f.Label6[1].visible = false;
}
} // namespace

void PostcardPrintEngine::ShowSampleLayout() {
    add_print1& w = rt::form<add_print1>();
    CardFace& f = w.face();
    placeForRun(f);
    f.Label2[0].caption = QStringLiteral("住所１　５６７８９０１２３４５６７８９０");
    f.Label2[1].caption = QStringLiteral("住所２　５６７８９０１２３４５６７８９");
    f.Label2[2].caption = QStringLiteral("住所３　５６７８９０１２３４５６７８９");
    f.Label3.caption = QStringLiteral("社名　４５６７８９０１２３４");
    f.Label4.caption = QStringLiteral("氏名３４５６７８９");
    f.Label7.caption = QStringLiteral("役職　４５６７８");
    for (FaceLabel& l : f.Label5)
        l.caption.clear();
    w.Command1->SetCaption(QStringLiteral("連名表示"));
    w.Refresh();
    w.Show();
}

void PostcardPrintEngine::Command9_Click() {
    const int answer = plat::services().messageBoxes->show(
        QStringLiteral("印刷をします。\r\n【キャンセル】をクリックすると、プレビューを表示します。。"),
        plat::mb::OkCancel, QStringLiteral("印刷確認"));
    // OK prints each card; Cancel gives the preview, mode 0.
    PrintMode = answer == plat::mb::Ok ? 1 : 0;
    rt::unload<add_print1>(rt::FormCode);
    PrintCardIndex = 0;
    StartPrintRun();
}

void PostcardPrintEngine::StartPrintRun() {
    add_print1& w = rt::form<add_print1>();
    for (rt::CommandButton* b : {w.Command1, w.Command2, w.Command3, w.Command4, w.Command6})
        b->SetVisible(false);
    for (rt::CommandButton* b : w.Command5)
        b->SetVisible(false);
    CardFace& f = w.face();
    placeForRun(f);
    for (FaceLabel& l : f.Label2)
        l.caption.clear();
    for (FaceLabel* l : {&f.Label3, &f.Label4, &f.Label7})
        l->caption.clear();
    for (FaceLabel& l : f.Label5)
        l.caption.clear();
    w.Refresh();
    w.Show();
    // The run's card count and change count are captured here and never updated, so later ticks
    // can tell a shrunken or changed extraction.
    runCards_ = source_.count();
    runChanges_ = source_.extractionChanges();
    cardsDone_ = 0;
    // The first card appears on the first tick, about 3 seconds after the run starts.
    Timer1.SetInterval(3000);
    Timer1.SetEnabled(true);
}

void PostcardPrintEngine::endRun() {
    PrintCardIndex = 0;
    Timer1.SetEnabled(false);
}

void PostcardPrintEngine::Timer1_Timer() {
    // The timer never ticks into a card that is still being handled (its question open).
    if (inTick_) return;
    if (!rt::isLoaded<add_print1>()) {
        Timer1.SetEnabled(false);
        return;
    }
    // Sets inTick_ for the rest of the tick and clears it on every return path, including the
    // early returns after the window closed.
    struct Guard {
        bool& b;
        explicit Guard(bool& flag) : b(flag) { b = true; }
        ~Guard() { b = false; }
    } guard(inTick_);
    auto& boxes = *plat::services().messageBoxes;

    const int index = PrintCardIndex;
    // An extraction that is empty ends the run without a blank card. One that changed under
    // the run (shown whole again, searched anew, cards taken out, the book closed with saving)
    // is no longer the one the user chose to print: the run ends and says how far it came.
    const bool changed = source_.extractionChanges() != runChanges_;
    // With an empty extraction, count 0 and index 0 meet here on the first tick, and runCards_ 0
    // with no change gives the no-addresses message.
    if (index >= source_.count() || changed) {
        endRun();
        rt::unload<add_print1>(rt::FormCode);
        if (runCards_ == 0 && !changed)
            boxes.show(QStringLiteral("印刷する宛名がありません。"));
        else
            boxes.show(cutShortText(), plat::mb::Exclamation);
        return;
    }

    add_print1* w = &rt::form<add_print1>();
    w->Command7->SetVisible(false);
    // The button and picture stay hidden while the card is laid out and are restored at the end of
    // a tick that continues the run.
    w->Picture1.Picture = QImage();
    w->Refresh();
    letEventsRun();
    if (!rt::isLoaded<add_print1>()) return; // closed meanwhile: the run was stopped
    ResetCardLayout(w->face());
    const PostcardRecord record = source_.record(index);
    letEventsRun();
    if (!rt::isLoaded<add_print1>()) return;
    // Fetched again because events have run since the last fetch.
    w = &rt::form<add_print1>();
    const bool overflow = LayOutPostcard(w->face(), record, source_.jointNames(), source_.smallerPrint());
    w->Refresh();

    if (overflow) {
        // Stops ticks while the question is open; the run resumes only on No with the window still
        // loaded.
        Timer1.SetEnabled(false);
        const int answer = boxes.show(
            QStringLiteral(
                "印刷範囲をこえる項目が存在します。印刷を中止します。\r\n"
                "印刷を中止する場合は、「はい」。そのまま続ける場合は、「いいえ」をクリックして下さい。"),
            plat::mb::YesNo, QStringLiteral("Error"));
        // Closing the window while the question was open also ends the run.
        if (answer == plat::mb::Yes || !rt::isLoaded<add_print1>()) {
            endRun();
            rt::unload<add_print1>(rt::FormCode);
            return;
        }
        w = &rt::form<add_print1>();
        Timer1.SetEnabled(true);
    }

    if (PrintMode == 1) {
        QString error;
        if (!w->printWindow(&error)) {
            // cardsDone_ does not yet count the card that failed, so the message reports only the
            // cards printed.
            endRun();
            boxes.show(QStringLiteral("はがきを印刷できませんでした。印刷を中止します。\r\n") + error +
                           QStringLiteral("\r\n%1枚のうち%2枚を印刷しました。").arg(runCards_).arg(cardsDone_),
                       plat::mb::Exclamation);
            rt::unload<add_print1>(rt::FormCode);
            return;
        }
    }
    // Both counters advance in preview too, once the card has been shown or printed.
    ++PrintCardIndex;
    ++cardsDone_;
    // With 3 cards, the third tick raises PrintCardIndex to 3, which ends the run here without an
    // empty fourth tick.
    if (PrintCardIndex >= source_.count()) {
        endRun();
        // "印刷終了。" only when every card of the run was done.
        if (cardsDone_ >= runCards_ && source_.extractionChanges() == runChanges_)
            boxes.show(QStringLiteral("印刷終了。"), plat::mb::OkOnly);
        else
            boxes.show(cutShortText(), plat::mb::Exclamation);
        rt::unload<add_print1>(rt::FormCode);
        return;
    }
    // Between cards the window shows Command7 and Picture2 again until the next tick.
    w->Command7->SetVisible(true);
    w->Picture1.Picture = w->Picture2;
    w->Refresh();
}
