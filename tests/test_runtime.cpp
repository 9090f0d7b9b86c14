// The runtime the windows are written in: default instances and unloading, change
// handlers, timers on virtual time, twips geometry, file lists, window shaping.

#include "platform/transform.h"
#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/timer.h"
#include "support/fakes.h"
#include "support/shown_text.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

namespace {

QStringList journal;

class ProbeForm : public rt::Form {
public:
    ProbeForm() {
        journal << "construct";
        check = new rt::CheckBox(this, "c");
        check->Click = [this] { journal << QString("click %1").arg(check->Value()); };
        text = new rt::TextBox(this);
        text->Change = [this] { journal << "change " + text->Text(); };
    }
    void Form_Load() override {
        journal << "load";
        // A touch during the load returns the instance being loaded.
        journal << (&rt::form<ProbeForm>() == this ? "same" : "other");
        check->SetValue(1);
    }
    void Form_QueryUnload(int& cancel, int mode) override {
        journal << QString("query %1").arg(mode);
        cancel = refuseQuery;
        if (cancel && hideOnRefuse) Hide();
    }
    void Form_Unload(int& cancel) override {
        journal << "unload";
        cancel = refuseUnload;
    }
    rt::CheckBox* check;
    rt::TextBox* text;
    int refuseQuery = 0;
    int refuseUnload = 0;
    bool hideOnRefuse = false; // a window whose close only hides it
    int counter = 0; // form-level state, back at design value after a reload
};

// A window whose timer touches its own default instance on every tick, as many windows do.
class TickingForm : public rt::Form {
public:
    TickingForm() { Timer1.onTimer = [] { ++ticks; rt::form<TickingForm>(); }; }
    rt::Timer Timer1{100};
    static inline int ticks = 0;
};

class OtherForm : public rt::Form {
public:
    void Form_Load() override { journal << "other load"; }
};

} // namespace

class TestRuntime : public QObject {
    Q_OBJECT
    std::unique_ptr<fake::Environment> env;

private slots:
    void init() {
        journal.clear();
        env = std::make_unique<fake::Environment>();
    }
    void cleanup() {
        rt::FormRegistry::destroyAll();
        env.reset();
    }

    // A window with its own mover: moves of the shown window that keep its size go through
    // it (every one, even back to where the toolkit last saw the window); hidden, resized,
    // or when the mover cannot, the toolkit moves the window.
    void shownMovesGoThroughTheWindowsOwnMover() {
        rt::Form f(rt::Form::Border::None);
        f.Move(1500, 1500, 900, 900);
        QList<QPoint> sent;
        bool canMove = true;
        f.MoveShown = [&](QPoint at) {
            sent << at;
            return canMove;
        };
        f.SetTop(3000); // hidden
        QVERIFY(sent.isEmpty());
        QCOMPARE(f.pos(), QPoint(100, 200));
        f.Show();
        f.SetTop(3750);
        f.SetTop(3000); // back where the toolkit still has it
        QCOMPARE(sent, (QList<QPoint>{{100, 250}, {100, 200}}));
        QCOMPARE(f.Top(), 3000);
        f.Move(1500, 4500, 1200, 900); // a new size: the toolkit's move
        QCOMPARE(sent.size(), 2);
        QCOMPARE(f.geometry(), QRect(100, 300, 80, 60));
        canMove = false;
        f.SetLeft(3000);
        QCOMPARE(sent.size(), 3);
        QCOMPARE(f.pos(), QPoint(200, 300));
    }

    void defaultInstanceLoadsOnceOnFirstTouch() {
        QVERIFY(!rt::isLoaded<ProbeForm>());
        QVERIFY(!rt::isLoaded<ProbeForm>()); // asking does not load
        ProbeForm& f = rt::form<ProbeForm>();
        QCOMPARE(journal, QStringList({"construct", "load", "same", "click 1"}));
        QCOMPARE(&rt::form<ProbeForm>(), &f);
        QVERIFY(rt::isLoaded<ProbeForm>());
        QVERIFY(!rt::isLoaded<OtherForm>());
    }

    void unloadAsksBothHandlersAndCanBeRefused_data() {
        QTest::addColumn<int>("refuseQuery");
        QTest::addColumn<int>("refuseUnload");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("accepted") << 0 << 0 << 1 << true << QStringList{"query 1", "unload"};
        QTest::newRow("query refuses") << 1 << 0 << 0 << false << QStringList{"query 0"};
        QTest::newRow("unload refuses") << 0 << 1 << 2 << false << QStringList{"query 2", "unload"};
        QTest::newRow("task manager") << 0 << 0 << 3 << true << QStringList{"query 3", "unload"};
    }
    void unloadAsksBothHandlersAndCanBeRefused() {
        QFETCH(int, refuseQuery);
        QFETCH(int, refuseUnload);
        QFETCH(int, reason);
        QFETCH(bool, closed);
        QFETCH(QStringList, calls);
        ProbeForm& f = rt::form<ProbeForm>();
        f.refuseQuery = refuseQuery;
        f.refuseUnload = refuseUnload;
        journal.clear();
        QCOMPARE(rt::unload<ProbeForm>(reason), closed);
        QCOMPARE(journal, calls);
        QCOMPARE(rt::isLoaded<ProbeForm>(), !closed);
    }

    void reloadBringsDesignValuesBack() {
        ProbeForm& f = rt::form<ProbeForm>();
        f.counter = 5;
        f.text->SetText("x");
        QVERIFY(rt::unload<ProbeForm>());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProbeForm& g = rt::form<ProbeForm>();
        QCOMPARE(g.counter, 0);
        QCOMPARE(g.text->Text(), QString());
        QVERIFY(rt::unload<OtherForm>()); // not loaded: nothing to refuse
        QVERIFY(!rt::isLoaded<OtherForm>());
    }

    void windowManagerCloseIsTheUsersRequest() {
        ProbeForm& f = rt::form<ProbeForm>();
        f.Move(0, 0, 3000, 3000);
        f.Show();
        f.refuseQuery = 1;
        journal.clear();
        QVERIFY(!f.close());
        QCOMPARE(journal, QStringList{"query 0"});
        QVERIFY(rt::isLoaded<ProbeForm>());
        f.refuseQuery = 0;
        QVERIFY(f.close());
        QVERIFY(!rt::isLoaded<ProbeForm>());
    }

    // A window whose native window someone else destroyed is closed as by the user: the next
    // opening makes it anew. One that refuses keeps its state, in a new native window, shown
    // again if it stayed shown, or shown by the next opening if its close hid it.
    void lostNativeWindowIsTheUsersClose_data() {
        QTest::addColumn<int>("refuseQuery");
        QTest::addColumn<bool>("hideOnRefuse");
        QTest::newRow("closes") << 0 << false;
        QTest::newRow("refuses and stays") << 1 << false;
        QTest::newRow("refuses and hides") << 1 << true;
    }
    void lostNativeWindowIsTheUsersClose() {
        QFETCH(int, refuseQuery);
        QFETCH(bool, hideOnRefuse);
        ProbeForm& f = rt::form<ProbeForm>();
        f.Move(0, 0, 3000, 3000);
        f.Show();
        f.counter = 7;
        f.refuseQuery = refuseQuery;
        f.hideOnRefuse = hideOnRefuse;
        const WId lost = f.winId();
        journal.clear();
        f.nativeWindowLost();
        QCOMPARE(journal, refuseQuery ? QStringList{"query 0"} : (QStringList{"query 0", "unload"}));
        QCOMPARE(rt::isLoaded<ProbeForm>(), bool(refuseQuery));
        if (refuseQuery) QCOMPARE(f.isVisible(), !hideOnRefuse);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProbeForm& again = rt::form<ProbeForm>();
        QCOMPARE(again.counter, refuseQuery ? 7 : 0);
        again.Move(0, 0, 3000, 3000);
        again.Show();
        QVERIFY(again.isVisible());
        QVERIFY(again.windowHandle());
        QVERIFY(again.winId() != lost);
    }

    void changeHandlersFireOnRealChangesOnly() {
        ProbeForm& f = rt::form<ProbeForm>();
        journal.clear();
        f.check->SetValue(1); // same value
        f.check->SetValue(0);
        f.check->SetValue(0);
        f.check->SetValue(2);
        f.text->SetText("abc");
        f.text->SetText("abc");
        f.check->click(); // the user: grey -> ticked is a change
        QCOMPARE(journal, QStringList({"click 0", "click 2", "change abc", "click 1"}));

        rt::ScrollBar bar(nullptr, Qt::Vertical);
        bar.SetMax(59);
        int changes = 0;
        bar.Change = [&] { ++changes; };
        bar.SetValue(5);
        bar.SetValue(5);
        bar.SetValue(100); // clamped to the maximum: still one change
        QCOMPARE(changes, 2);
        QCOMPARE(bar.Value(), 59);

        rt::Label label(nullptr);
        int labelChanges = 0;
        label.Change = [&] { ++labelChanges; };
        label.SetCaption("a");
        label.SetCaption("a");
        QCOMPARE(labelChanges, 1);
    }

    // Labels show page titles, file and folder names and record fields: what looks like
    // markup is shown as it is written, in the label and in the tooltip of a cut caption.
    void labelsShowTheirCaptionAsWritten_data() {
        QTest::addColumn<QString>("caption");
        QTest::newRow("bold tag") << QString("A<b>&\"q\"");
        QTest::newRow("whole page") << QString("<html><body><i>x</i></body></html>");
        QTest::newRow("entity") << QString("<p>&lt;</p>");
        QTest::newRow("line break tag") << QString("a<br>b");
    }
    void labelsShowTheirCaptionAsWritten() {
        QFETCH(QString, caption);
        rt::Label made(nullptr, caption);
        QCOMPARE(support::shownText(made), caption);
        rt::Label set(nullptr);
        set.SetCaption(caption);
        QCOMPARE(support::shownText(set), caption);
        rt::Label cut(nullptr);
        cut.resize(20, 20);
        cut.SetElided(true);
        cut.SetCaption(caption + caption + caption);
        QVERIFY(cut.text() != cut.Caption());
        QCOMPARE(support::shownToolTip(cut), caption + caption + caption);
    }

    void multiLineTextUsesCrLf() {
        rt::TextBox box(nullptr, true);
        box.SetText("one\r\ntwo");
        QCOMPARE(box.Text(), QString("one\r\ntwo"));
        QCOMPARE(box.textEdit()->toPlainText(), QString("one\ntwo"));
    }

    void listBoxesSortedAndUnsorted() {
        rt::ListBox plain(nullptr), sorted(nullptr, true);
        for (const char* s : {"b", "A", "c", "a"}) {
            plain.AddItem(s);
            sorted.AddItem(s);
        }
        plain.AddItem("first", 0);
        QCOMPARE(plain.List(0), QString("first"));
        QCOMPARE(plain.List(4), QString("a"));
        QCOMPARE(sorted.List(0).toLower(), QString("a"));
        QCOMPARE(sorted.List(2), QString("b"));
        QCOMPARE(sorted.List(3), QString("c"));
        plain.RemoveItem(0);
        QCOMPARE(plain.ListCount(), 4);
        QCOMPARE(plain.List(9), QString());
        int clicks = 0;
        plain.Click = [&] { ++clicks; };
        plain.SetListIndex(2);
        plain.SetListIndex(2);
        QCOMPARE(clicks, 1);
        QCOMPARE(plain.Text(), QString("c"));
    }

    void removingTheSelectedRowLeavesNoneSelected() {
        rt::ListBox list(nullptr);
        for (const char* s : {"a", "b", "c"}) list.AddItem(s);
        int clicks = 0;
        list.Click = [&] { ++clicks; };
        list.SetListIndex(1);
        list.RemoveItem(1);
        QCOMPARE(list.ListIndex(), -1);
        QCOMPARE(list.Text(), QString());
        list.SetListIndex(1); // "c" now
        list.RemoveItem(0);   // another row: the selection stays on its item
        QCOMPARE(list.Text(), QString("c"));
        QCOMPARE(clicks, 2);
    }

    void maxLengthHoldsForBothKindsOfBox_data() {
        QTest::addColumn<bool>("multiLine");
        QTest::newRow("single line") << false;
        QTest::newRow("multi-line") << true;
    }
    void maxLengthHoldsForBothKindsOfBox() {
        QFETCH(bool, multiLine);
        rt::TextBox box(nullptr, multiLine);
        box.SetMaxLength(5);
        QCOMPARE(box.MaxLength(), 5);
        box.SetText("123456789");
        QCOMPARE(box.Text(), QString("12345"));
        box.SetText("ab");
        box.SetSelStart(2);
        QTest::keyClicks(multiLine ? static_cast<QWidget*>(box.textEdit()) : static_cast<QWidget*>(box.lineEdit()),
                         "cdefgh");
        // What code reads back is what the box shows.
        QCOMPARE(box.Text(), QString("abcde"));
        const QString shown = multiLine ? box.textEdit()->toPlainText() : box.lineEdit()->text();
        QCOMPARE(shown, box.Text());
    }

    // Every way of pasting takes the clipboard's plain text, and nothing when it is empty (Qt's own
    // paste crashes there). A one-line box turns a pasted line break into a blank.
    void pasteTakesPlainTextOnly_data() {
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");
        for (const char* way : {"Ctrl+V", "Shift+Insert", "menu"}) {
            QTest::addRow("multi-line, %s, empty", way) << true << way << "" << "ab";
            QTest::addRow("multi-line, %s, text", way) << true << way << "x\r\nyz" << "abx\r\nyz";
        }
        for (const char* way : {"Ctrl+V", "Shift+Insert"}) {
            QTest::addRow("one line, %s, empty", way) << false << way << "" << "ab";
            QTest::addRow("one line, %s, CR LF", way) << false << way << "Line\r\nBreak" << "abLine Break";
            QTest::addRow("one line, %s, LF and CR", way) << false << way << "1\n2\r3" << "ab1 2 3";
        }
    }
    void pasteTakesPlainTextOnly() {
        QFETCH(bool, multiLine);
        QFETCH(QString, way);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        QClipboard* cb = QGuiApplication::clipboard();
        if (clipboard.isEmpty())
            cb->setMimeData(new QMimeData); // what an empty clipboard gives on X11: no format at all
        else
            cb->setText(clipboard);
        rt::TextBox box(nullptr, multiLine);
        box.SetText("ab");
        box.SetSelStart(2);
        QWidget* editor = multiLine ? static_cast<QWidget*>(box.textEdit()) : static_cast<QWidget*>(box.lineEdit());
        if (way == "Ctrl+V") {
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else if (way == "Shift+Insert") {
            QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(2, 2), editor->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(box.textEdit()->viewport(), &ev);
            auto* menu = editor->findChild<QMenu*>();
            QVERIFY(menu);
            QAction* paste = menu->findChild<QAction*>("edit-paste");
            QVERIFY(paste);
            QCOMPARE(paste->isEnabled(), !clipboard.isEmpty());
            paste->trigger();
            menu->close();
        }
        QCOMPARE(box.Text(), expected);
    }

    void oneLineBoxHoldsNoLineBreak() {
        rt::TextBox box(nullptr);
        box.SetText("氏名\r\nBreak\n");
        QCOMPARE(box.Text(), QString("氏名 Break "));
        QCOMPARE(box.lineEdit()->text(), box.Text());
    }

    void multiLineBoxReadsBackItsOwnLineEnds() {
        rt::TextBox box(nullptr, true);
        box.SetText("a\nb");
        QCOMPARE(box.Text(), QString("a\r\nb"));
    }

    void timersStopWhenTheirWindowIsUnloaded() {
        TickingForm::ticks = 0;
        rt::form<TickingForm>();
        env->advance(250);
        QCOMPARE(TickingForm::ticks, 2);
        QVERIFY(rt::unload<TickingForm>());
        // Before the event loop deletes the window its timer must neither tick nor load
        // the window again.
        env->advance(1000);
        QCOMPARE(TickingForm::ticks, 2);
        QVERIFY(!rt::isLoaded<TickingForm>());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::form<TickingForm>();
        env->advance(100);
        QCOMPARE(TickingForm::ticks, 3); // a new load has its own running timer
    }

    void optionButtonsAreExclusive() {
        QWidget parent;
        rt::OptionButton a(&parent, "a"), b(&parent, "b");
        QStringList clicked;
        a.Click = [&] { clicked << "a"; };
        b.Click = [&] { clicked << "b"; };
        a.SetValue(true);
        b.SetValue(true);
        b.SetValue(true);
        QVERIFY(!a.Value());
        QCOMPARE(clicked, QStringList({"a", "b"}));
    }

    void timersOnVirtualTime() {
        QStringList ticks;
        rt::Timer fast(0), slow(0);
        fast.onTimer = [&] { ticks << QString("fast@%1").arg(env->scheduler().nowMs()); };
        slow.onTimer = [&] { ticks << QString("slow@%1").arg(env->scheduler().nowMs()); };
        env->advance(1000);
        QVERIFY(ticks.isEmpty()); // interval 0 = stopped

        fast.SetInterval(70);
        slow.SetInterval(100);
        env->advance(210);
        QCOMPARE(ticks, QStringList({"fast@1070", "slow@1100", "fast@1140", "slow@1200", "fast@1210"}));

        ticks.clear();
        env->advance(40); // now 1250; fast would tick at 1280
        fast.SetInterval(70); // setting the interval restarts the period: next at 1320
        slow.SetEnabled(false);
        env->advance(100);
        QCOMPARE(ticks, QStringList({"fast@1320"}));

        ticks.clear();
        fast.SetInterval(1); // under 10 ms runs at 10 ms
        env->advance(30);
        QCOMPARE(ticks, QStringList({"fast@1360", "fast@1370", "fast@1380"}));

        ticks.clear();
        fast.SetInterval(0);
        slow.SetEnabled(true);
        env->advance(100);
        QCOMPARE(ticks, QStringList({"slow@1480"}));
    }

    void timerHandlerCanStopOrRestartItself() {
        rt::Timer t(50);
        int n = 0;
        t.onTimer = [&] {
            if (++n == 2) t.SetInterval(0);
        };
        env->advance(500);
        QCOMPARE(n, 2);
        rt::Timer once(5000);
        int fired = 0;
        once.onTimer = [&] {
            ++fired;
            once.SetEnabled(false);
        };
        env->advance(20000);
        QCOMPARE(fired, 1);
    }

    // A resting timer costs no ticks, and woken it keeps the beat it had: at 100 ms from
    // 1000, a wake at any moment puts the next tick on the next multiple of 100.
    void restingTimerWakesOnItsBeat_data() {
        QTest::addColumn<int>("wakeAfter"); // ms after the tick that found it idle
        QTest::addColumn<QStringList>("ticks");
        QTest::newRow("between beats") << 250 << QStringList({"1300", "1400"});
        QTest::newRow("on a beat") << 300 << QStringList({"1300", "1400"});
        QTest::newRow("just after a beat") << 301 << QStringList({"1400"});
        QTest::newRow("at once") << 0 << QStringList({"1100", "1200", "1300", "1400"});
    }
    void restingTimerWakesOnItsBeat() {
        QFETCH(int, wakeAfter);
        QFETCH(QStringList, ticks);
        env->scheduler().setTimersRest(true);
        rt::Timer t(0);
        bool work = false;
        QStringList seen;
        t.onTimer = [&] {
            if (work) seen << QString::number(env->scheduler().nowMs());
        };
        t.idle = [&] { return !work; };
        env->advance(900);
        t.SetInterval(100);
        env->advance(100); // the tick at 1000 finds nothing to do
        QVERIFY(t.resting());
        QVERIFY(!env->scheduler().isArmed(&t));
        QCOMPARE(t.Interval(), 100); // still running as far as its window knows
        env->advance(wakeAfter);
        work = true;
        t.wake();
        env->advance(1400 - env->scheduler().nowMs());
        QCOMPARE(seen, ticks);

        // Re-timing a resting timer wakes it with a new beat; a stopped one stays stopped.
        work = false;
        env->advance(100);
        QVERIFY(t.resting());
        t.SetInterval(30);
        QVERIFY(!t.resting() && env->scheduler().isArmed(&t));
        env->advance(30);
        t.SetEnabled(false);
        t.wake();
        QVERIFY(!env->scheduler().isArmed(&t));
    }

    // A quiet timer on a 100 ms beat, told after its tick at 1000 that nothing can happen for
    // `quiet` ms, ticks next on the first beat at or after that while; a wake ends it early.
    void quietTimerSkipsBeats_data() {
        QTest::addColumn<int>("quiet");
        QTest::addColumn<int>("wakeAt"); // 0: no wake
        QTest::addColumn<QStringList>("ticks");
        QTest::newRow("a whole number of beats") << 300 << 0 << QStringList({"1000", "1300", "1600"});
        QTest::newRow("between beats") << 250 << 0 << QStringList({"1000", "1300", "1600"});
        QTest::newRow("no longer than a beat") << 100 << 0 << QStringList({"1000", "1100", "1200", "1300", "1400", "1500", "1600", "1700"});
        QTest::newRow("woken between beats") << 500 << 1150 << QStringList({"1000", "1200", "1700"});
        QTest::newRow("woken on a beat") << 500 << 1200 << QStringList({"1000", "1200", "1700"});
    }
    void quietTimerSkipsBeats() {
        QFETCH(int, quiet);
        QFETCH(int, wakeAt);
        QFETCH(QStringList, ticks);
        env->scheduler().setTimersRest(true);
        rt::Timer t(0);
        QStringList seen;
        t.onTimer = [&] { seen << QString::number(env->scheduler().nowMs()); };
        t.quietFor = [&] { return qint64(quiet); };
        env->advance(900);
        t.SetInterval(100);
        while (env->scheduler().nowMs() < 1700) {
            env->advance(25);
            if (env->scheduler().nowMs() == wakeAt) t.wake();
        }
        QCOMPARE(seen, ticks);
        QCOMPARE(t.Interval(), 100);
    }

    // A text-only field reads back what a box with an editor reads back, and calls Change
    // alike; once shown it gets an editor holding that text, without a Change of its own.
    void fieldReadsAsABoxWithAnEditor_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::newRow("plain") << "1401" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("japanese and a bar") << "こんにちは|1234*" << 0;
        QTest::newRow("cut by its limit") << "abcdef" << 3;
        QTest::newRow("longer than an editor holds") << QString(40000, 'x') << 0;
    }
    void fieldReadsAsABoxWithAnEditor() {
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QWidget parent;
        rt::TextBox box(&parent);
        rt::TextBox* field = rt::TextBox::field(&parent);
        QVERIFY(field->findChildren<QLineEdit*>().isEmpty());
        int boxChanges = 0, fieldChanges = 0;
        box.Change = [&] { ++boxChanges; };
        field->Change = [&] { ++fieldChanges; };
        for (rt::TextBox* b : {&box, field}) {
            b->SetMaxLength(maxLength);
            b->SetText(text);
            b->SetText(text);
        }
        QCOMPARE(field->Text(), box.Text());
        QCOMPARE(fieldChanges, boxChanges);
        QVERIFY(field->findChildren<QLineEdit*>().isEmpty());
        field->SetVisible(true);
        QCOMPARE(field->lineEdit()->text(), box.Text());
        QCOMPARE(field->Text(), box.Text());
        QCOMPARE(fieldChanges, boxChanges);
    }

    void clockFollowsVirtualTime() {
        env->fakes.clock->set(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
        env->advance(1500);
        QCOMPARE(plat::services().clock->now(), QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0, 500)));
    }

    void geometryInTwipsAndZeroSize() {
        OtherForm& f = rt::form<OtherForm>();
        f.Move(1500, 3000, 4500, 6000);
        f.Show();
        QCOMPARE(f.pos(), QPoint(100, 200));
        QCOMPARE(f.size(), QSize(300, 400));
        f.SetWidth(0); // a closed balloon: hidden, but still Visible
        QVERIFY(f.Visible());
        QVERIFY(!f.isVisible());
        QCOMPARE(f.Width(), 0);
        f.SetWidth(4500);
        QVERIFY(f.isVisible());
        f.Hide();
        QVERIFY(!f.Visible());
        QVERIFY(!f.isVisible());
    }

    // A fixed border holds the window at its own size, least and greatest alike: only then
    // does a window manager leave out resizing and the maximise box. A size the window fixed
    // itself stays, and a sizable border stays free.
    void fixedBorderHoldsItsSize() {
        rt::Form fixed(rt::Form::Border::Fixed), dialog(rt::Form::Border::Dialog), sizable(rt::Form::Border::Sizable);
        for (rt::Form* f : {&fixed, &dialog, &sizable})
            f->Move(0, 0, 1500, 3000);
        for (rt::Form* f : {&fixed, &dialog}) {
            QCOMPARE(f->minimumSize(), QSize(100, 200));
            QCOMPARE(f->maximumSize(), QSize(100, 200));
            f->SetWidth(3000);
            QCOMPARE(f->size(), QSize(200, 200));
            QCOMPARE(f->minimumSize(), f->maximumSize());
        }
        QCOMPARE(sizable.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        dialog.setFixedSize(50, 60);
        dialog.Move(15, 15, 1500, 3000);
        QCOMPARE(dialog.size(), QSize(50, 60));
        QCOMPARE(dialog.maximumSize(), QSize(50, 60));
    }

    void fileListPatterns_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one") << "A*.chr" << QStringList{"a02.CHR", "A1.chr"};
        QTest::newRow("two, case-insensitive")
            << "A*.chr;sA*.chr" << QStringList{"a02.CHR", "A1.chr", "sA01.chr"};
        QTest::newRow("all") << "*.*" << QStringList{"a02.CHR", "A1.chr", "B1.chr", "note.txt", "sA01.chr"};
    }
    void fileListPatterns() {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        for (const char* n : {"A1.chr", "a02.CHR", "sA01.chr", "B1.chr", "note.txt", ".A3.chr", ".txt"}) {
            QFile f(dir.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QDir(dir.path()).mkdir("Afolder.chr");
        rt::FileListBox list(nullptr);
        list.SetPattern(pattern);
        int changes = 0;
        list.PathChange = [&] { ++changes; };
        list.SetPath(dir.path());
        list.SetPath(dir.path());
        QCOMPARE(changes, 1);
        QStringList got;
        for (int i = 0; i < list.ListCount(); ++i) got << list.List(i);
        QCOMPARE(got, expected);
    }

    // A row too long for its list is shortened in the middle to the list's width: its name
    // shows its beginning and its end, its step in keeps at most a third of the width (a deep
    // row keeps room for its name); a row that fits stays whole.
    void rowTextShortenedInTheMiddle_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        const QString name = QString::fromUtf8("監視の始まり") + QString(300, 'x') + QString::fromUtf8("監視の終わり");
        QTest::newRow("fits") << QString("    short name") << 400 << true;
        QTest::newRow("long, no step in") << name << 150 << false;
        QTest::newRow("long, ten steps in") << QString(20, ' ') + name << 150 << false;
        QTest::newRow("long, forty steps in") << QString(80, ' ') + name << 150 << false;
        QTest::newRow("long, in a wide list") << QString(4, ' ') + name << 600 << false;
    }
    void rowTextShortenedInTheMiddle() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, whole);
        const QFontMetrics metrics(QApplication::font());
        const QString shown = rt::ElideRowText(text, metrics, width);
        if (whole) {
            QCOMPARE(shown, text);
            return;
        }
        const auto blanks = [](const QString& t) {
            qsizetype n = 0;
            while (n < t.size() && t.at(n) == ' ') ++n;
            return n;
        };
        const QString name = text.mid(blanks(text));
        const qsizetype kept = blanks(shown);
        QVERIFY2(kept <= blanks(text) && metrics.horizontalAdvance(QString(kept, ' ')) <= width / 3,
                 qPrintable(QString("%1 blanks kept of %2 in %3 pixels").arg(kept).arg(blanks(text)).arg(width)));
        QVERIFY2(shown.mid(kept).startsWith(name.left(2)), qPrintable("the beginning is lost: " + shown));
        QVERIFY2(shown.endsWith(name.right(2)), qPrintable("the end is lost: " + shown));
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable("nothing marks the cut: " + shown));
        QVERIFY2(metrics.horizontalAdvance(shown) <= width,
                 qPrintable(QString("%1 pixels wide in %2: %3").arg(metrics.horizontalAdvance(shown)).arg(width).arg(shown)));
    }

    // A folder list shows where it is: the folders it lies in from the root down, then its own,
    // then its sub-folders a step further in; its indexes count up from the folder itself
    // (-1), and a double-click goes to the folder clicked, above it or inside it.
    void folderListShowsItsFolder() {
        QTemporaryDir tmp;
        const QString watched = QDir::cleanPath(QDir(tmp.path()).absoluteFilePath("watch"));
        for (const char* sub : {"watch/sub b", "watch/Sub a", "watch/Sub a/deeper"}) QVERIFY(QDir(tmp.path()).mkpath(sub));
        QFile file(watched + "/file.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        const auto indent = [](int steps) { return QString(2 * steps, QLatin1Char(' ')); };

        rt::DirListBox list(nullptr);
        list.SetPath(watched);
        const QStringList names = watched.split(u'/', Qt::SkipEmptyParts);
        QStringList rows{"/"};
        for (int i = 0; i < names.size(); ++i) rows << indent(i + 1) + names[i];
        rows << indent(int(names.size()) + 1) + "Sub a" << indent(int(names.size()) + 1) + "sub b";
        QCOMPARE(list.shownRows(), rows);
        QCOMPARE(list.ListCount(), 2);
        QCOMPARE(list.ListIndex(), -1);
        QCOMPARE(list.List(-1), watched);
        QCOMPARE(list.List(-2), QFileInfo(watched).absolutePath());
        QCOMPARE(list.List(-int(names.size()) - 1), QString("/"));
        QCOMPARE(list.List(-int(names.size()) - 2), QString());
        QCOMPARE(list.List(0), watched + "/Sub a");
        QCOMPARE(list.List(2), QString());

        // Up to the folder above, then into one inside.
        int changes = 0;
        list.Change = [&] { ++changes; };
        const auto doubleClick = [&list](int index) {
            const QString target = list.List(index);
            for (int row = 0; row < list.count(); ++row)
                if (list.item(row)->data(Qt::UserRole).toString() == target) emit list.itemDoubleClicked(list.item(row));
        };
        doubleClick(-2);
        QCOMPARE(list.Path(), QFileInfo(watched).absolutePath());
        QCOMPARE(list.shownRows().last(), indent(int(names.size())) + "watch");
        doubleClick(0);
        doubleClick(0);
        QCOMPARE(list.Path(), watched + "/Sub a");
        QCOMPARE(changes, 3);

        // The root is its own only row above its sub-folders.
        list.SetPath("/");
        QCOMPARE(list.shownRows().first(), QString("/"));
        QVERIFY(list.ListCount() > 0 && list.shownRows().at(1).startsWith(indent(1)));
        QCOMPARE(list.List(-1), QString("/"));
        QCOMPARE(list.List(-2), QString());
    }

    // A folder list lower than its rows keeps its own folder in sight, below the folders it
    // lies in: built while hidden, after growing to hold every row and shrinking back, when
    // its window is hidden and shown again, and after a change of folder.
    void folderListKeepsItsFolderInSight_data() {
        QTest::addColumn<QString>("step");
        for (const char* step : {"shown", "grown and shrunk", "window shown again",
                                 "folder changed while hidden", "folder changed while shown"})
            QTest::newRow(step) << QString(step);
    }
    void folderListKeepsItsFolderInSight() {
        QFETCH(QString, step);
        QTemporaryDir tmp;
        const QString deep = QDir::cleanPath(QDir(tmp.path()).absoluteFilePath("a/b/c/d/e/f/g/h"));
        QVERIFY(QDir().mkpath(deep + "/inside"));
        QWidget window;
        window.resize(200, 400);
        auto* list = new rt::DirListBox(&window);
        list->SetPath(deep);
        const int rowHeight = list->sizeHintForRow(0);
        list->setGeometry(0, 0, 180, rowHeight * 3 + 2 * list->frameWidth());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (step == "grown and shrunk") {
            list->resize(180, rowHeight * (list->count() + 2));
            list->resize(180, rowHeight * 3 + 2 * list->frameWidth());
        } else if (step == "window shown again") {
            window.hide();
            window.show();
        } else if (step == "folder changed while hidden") {
            window.hide();
            list->SetPath(QFileInfo(deep).absolutePath());
            window.show();
        } else if (step == "folder changed while shown") {
            list->SetPath(QFileInfo(deep).absolutePath());
        }
        const int own = list->count() - list->ListCount() - 1;
        QCOMPARE(list->item(own)->data(Qt::UserRole).toString(), list->Path());
        const QRect seen = list->viewport()->rect(), row = list->visualItemRect(list->item(own));
        QVERIFY2(
            row.top() >= seen.top() && row.bottom() <= seen.bottom(),
            qPrintable(
                QString("the folder's row %1 lies at %2,%3 outside the list's %4 pixels; the top row is %5")
                    .arg(own)
                    .arg(list->visualItemRect(list->item(own)).top())
                    .arg(list->visualItemRect(list->item(own)).bottom())
                    .arg(seen.height())
                    .arg(list->itemAt(1, 1) ? list->itemAt(1, 1)->text() : QString())));
    }

    // A folder list nobody sees (her own hidden one, made before her first frame) does none of
    // its drawing's work: no folder icons (looked up in the icon theme) and no row brought in
    // sight (which lays out every row and loads the font database). Shown, its rows have their
    // icons and its own folder is in sight in a list one row high, also after a change of
    // folder while it was hidden, and at once for a change while it is shown.
    void folderListDressedOnlyWhenShown() {
        QTemporaryDir tmp;
        const QString deep = QDir::cleanPath(QDir(tmp.path()).absoluteFilePath("a/b/c/d/e/f"));
        const QString other = QDir::cleanPath(QDir(tmp.path()).absoluteFilePath("g/h/i/j/k/l/m"));
        QVERIFY(QDir().mkpath(deep + "/sub") && QDir().mkpath(other + "/sub"));
        QWidget window;
        window.resize(200, 200);
        auto* list = new rt::DirListBox(&window);
        list->setGeometry(0, 0, 180, 26);
        const auto iconsMade = [list](bool made) {
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->icon().isNull() == made) return false;
            return true;
        };
        const auto ownInSight = [list] {
            const QListWidgetItem* own = list->item(list->count() - list->ListCount() - 1);
            return list->viewport()->rect().contains(list->visualItemRect(own).center());
        };
        struct Step {
            const char* what;
            QString path;
            bool shown;
        };
        const Step steps[] = {
            {"hidden, made and moved to a folder", deep, false},
            {"shown", deep, true},
            {"hidden, moved to another folder", other, false},
            {"shown again", other, true},
            {"moved back while shown", deep, true},
        };
        for (const Step& step : steps) {
            window.setVisible(step.shown);
            list->SetPath(step.path);
            QCOMPARE(list->Path(), step.path);
            QVERIFY2(iconsMade(step.shown), step.what);
            if (step.shown) QVERIFY2(ownInSight(), step.what);
            // Never shown yet: no row was brought in sight.
            if (&step == steps) QCOMPARE(list->verticalScrollBar()->value(), 0);
        }
    }

    void wildcardPatterns_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("patterns");
        QTest::addColumn<bool>("matches");
        QTest::newRow("star in the middle") << "sr2001年 3月15日.txt" << "sr2001年 3月*.txt" << true;
        QTest::newRow("other month") << "sr2001年 4月15日.txt" << "sr2001年 3月*.txt" << false;
        QTest::newRow("case") << "PHOTO.JPG" << "*.jpg" << true;
        QTest::newRow("full-width case") << "ＡＢ.txt" << "ａｂ.TXT" << true;
        QTest::newRow("question mark is one character") << "a1.chr" << "a?.chr" << true;
        QTest::newRow("question mark is not none") << "a.chr" << "a?.chr" << false;
        QTest::newRow("star may be empty") << "a.chr" << "a*.chr" << true;
        QTest::newRow("star retries") << "a.b.c.txt" << "*.c.*" << true;
        QTest::newRow("whole name") << "a.txt.bak" << "*.txt" << false;
        QTest::newRow("brackets are themselves") << "[1].txt" << "[1].*" << true;
        QTest::newRow("no class in brackets") << "1.txt" << "[1].*" << false;
        QTest::newRow("second of two") << "sA01.chr" << "A*.chr;sA*.chr" << true;
        QTest::newRow("all") << "README" << "*.*" << true;
        QTest::newRow("empty list") << "a.txt" << "" << false;
    }
    void wildcardPatterns() {
        QFETCH(QString, name);
        QFETCH(QString, patterns);
        QFETCH(bool, matches);
        QCOMPARE(rt::matchesPattern(name, patterns), matches);
    }

    void controlArraysShareHandlersByIndex() {
        QWidget parent;
        rt::ControlArray<rt::CheckBox> boxes;
        QList<int> hits;
        for (int i = 0; i < 3; ++i) {
            auto* c = new rt::CheckBox(&parent);
            c->Click = [&hits, i] { hits << i; };
            boxes.add(c);
        }
        boxes(2)->SetValue(1);
        boxes(0)->SetValue(1);
        QCOMPARE(hits, QList<int>({2, 0}));
    }

    // A picture given for later is decoded once, when first asked for; a picture set or a
    // clear in the meantime wins over it.
    void pictureDecodedOnFirstUse() {
        rt::Form host;
        rt::Image img(&host);
        int decoded = 0;
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        const auto later = [&] {
            ++decoded;
            return red;
        };
        img.SetPictureLater(later);
        QCOMPARE(decoded, 0);
        QCOMPARE(img.Picture().pixel(1, 1), QColor(Qt::red).rgb());
        QCOMPARE(img.Picture().size(), QSize(4, 4));
        QCOMPARE(decoded, 1);
        img.SetPictureLater(later);
        img.SetPicture(QImage());
        QVERIFY(img.Picture().isNull());
        img.SetPictureLater(later);
        img.Cls();
        QVERIFY(img.Picture().isNull());
        QCOMPARE(decoded, 1);
    }

    void pictureButtonShowsPressedPictureThenActs() {
        rt::PictureButton b(nullptr);
        QImage normal(10, 10, QImage::Format_RGB32), pressed(10, 10, QImage::Format_RGB32);
        normal.fill(Qt::white);
        pressed.fill(Qt::black);
        b.SetPictures(normal, pressed);
        b.Move(0, 0, 150, 150);
        QStringList seen;
        b.Action = [&] { seen << (b.Picture() == normal ? "normal" : "pressed"); };
        QTest::mousePress(&b, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(b.Picture(), pressed);
        QTest::mouseRelease(&b, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(seen, QStringList{"normal"});
    }

    void shapeFollowsThePictureAndKeptControls() {
        OtherForm& f = rt::form<OtherForm>();
        auto* shape = new plat::TransFormControl(&f);
        QImage pic(20, 10, QImage::Format_RGB32);
        pic.fill(qRgb(255, 0, 255));
        for (int y = 2; y < 8; ++y)
            for (int x = 3; x < 9; ++x) pic.setPixel(x, y, qRgb(10, 20, 30));
        shape->PaintPicture(pic);
        auto* button = new rt::CommandButton(&f, "b");
        button->Move(15 * 15, 0, 3 * 15, 3 * 15);
        shape->TransForm(false);
        QRegion r = env->fakes.shaper->shape(&f);
        QVERIFY(r.contains(QPoint(3, 2)) && r.contains(QPoint(8, 7)));
        QVERIFY(!r.contains(QPoint(0, 0)) && !r.contains(QPoint(9, 2)) && !r.contains(QPoint(16, 1)));
        QVERIFY(f.mask().contains(QPoint(5, 5)));
        shape->TransForm(true);
        QVERIFY(env->fakes.shaper->shape(&f).contains(QPoint(16, 1)));

        QList<QPointF> downs;
        shape->MouseDown = [&](int button, int, double x, double y) {
            QCOMPARE(button, 2);
            downs << QPointF(x, y);
        };
        shape->SetEnabled(false);
        QTest::mousePress(shape, Qt::RightButton, {}, QPoint(4, 3));
        QVERIFY(downs.isEmpty());
        shape->SetEnabled(true);
        QTest::mousePress(shape, Qt::RightButton, {}, QPoint(4, 3));
        QCOMPARE(downs, QList<QPointF>{QPointF(60, 45)});
    }

    // An animation going round its frames gets each frame's own outline every time, and a
    // picture drawn on in place gets its new outline.
    void outlineFollowsFramesAndChangedPictures() {
        const auto frame = [](int left) {
            QImage pic(12, 6, QImage::Format_RGB32);
            pic.fill(qRgb(255, 0, 255));
            for (int y = 1; y < 5; ++y)
                for (int x = left; x < left + 3; ++x) pic.setPixel(x, y, qRgb(10, 20, 30));
            return pic;
        };
        const QImage a = frame(1), b = frame(7);
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(plat::TransFormControl::outline(a), QRegion(1, 1, 3, 4));
            QCOMPARE(plat::TransFormControl::outline(b), QRegion(7, 1, 3, 4));
        }
        QImage drawnOn = a;
        QCOMPARE(plat::TransFormControl::outline(drawnOn), QRegion(1, 1, 3, 4));
        drawnOn.setPixel(10, 0, qRgb(10, 20, 30));
        QCOMPARE(plat::TransFormControl::outline(drawnOn), QRegion(1, 1, 3, 4) + QRegion(10, 0, 1, 1));
        QCOMPARE(plat::TransFormControl::outline(a), QRegion(1, 1, 3, 4));
    }
};

QTEST_MAIN(TestRuntime)
#include "test_runtime.moc"
