#pragma once
// The print run: one extracted address after another laid out on the postcard window,
// one card a tick of the print timer, printed or left on screen as the preview. The
// address book's main window owns one engine while it lives (its print timer and the
// run's variables) and forwards its "宛名印刷" and "ﾚｲｱｳﾄ設定" buttons here.

#include "postcard/PostcardSource.h"
#include "runtime/timer.h"

class PostcardPrintEngine {
  public:
    explicit PostcardPrintEngine(PostcardSource& source);
    ~PostcardPrintEngine(); // ends a run under way
    PostcardPrintEngine(const PostcardPrintEngine&) = delete;
    PostcardPrintEngine& operator=(const PostcardPrintEngine&) = delete;

    // The live engine, or null while the address book is closed.
    static PostcardPrintEngine* current();

    rt::Timer Timer1{0};    // the print timer: 3000 ms a card while a run goes on
    int PrintMode = 0;      // 1 prints each card, anything else previews
    int PrintCardIndex = 0; // the extraction position of the next card

    // "ﾚｲｱｳﾄ設定": the postcard window anew in layout mode, with the sample address.
    void Command8_Click();
    // "宛名印刷": asks whether to print or preview, then starts the run from the first card.
    void Command9_Click();
    void ShowSampleLayout();
    void StartPrintRun();
    void Timer1_Timer();

    PostcardSource& source() const { return source_; }

    // What a run that ends before its last card says: how many of how many were done.
    QString cutShortText() const;

  private:
    void endRun();
    PostcardSource& source_;
    bool inTick_ = false;
    // The run as it started: its cards, the extraction's change count, the cards done so far.
    int runCards_ = 0;
    quint64 runChanges_ = 0;
    int cardsDone_ = 0;
};

// What the postcard window reads of the address book: the live engine's source, or an
// empty stand-in while the address book is closed.
PostcardSource& currentPostcardSource();
