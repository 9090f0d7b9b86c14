#pragma once
// Dialling a record's number through a modem that shares the line with a telephone: the
// modem dials, the user picks up the handset, the modem hangs up and leaves the call to
// the telephone. One modem, so one dialler for the whole program; the record editor
// attaches its buttons to it.

#include "platform/serialline.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QEventLoop;

class PhoneDialer : public QObject {
    Q_OBJECT
public:
    // What the editor shows of a dial: its hang-up button, and whether its dial buttons
    // can be pressed (not while a dial waits for the modem).
    std::function<void(bool)> ShowHangUp;
    std::function<void(bool)> EnableDialButtons;

    // A dial button with the number of its box: shows the hang-up button and, for a
    // number, says so and dials it once the button's own click is over.
    void DialButton(const QString& number);
    // The hang-up button.
    void HangUpButton();
    // The editor closes: a waiting dial hangs up and closes the port, and nothing more is
    // shown in the editor.
    void Detach();
    // The address book closes: a waiting dial hangs up and closes the port, and the editor,
    // which may stay open, goes back to its idle state.
    void HangUp();

    bool Dialling() const { return dialling_; }
    // Dials and waits for the modem while the program's other events run.
    void DialNumber(const QString& number);

    plat::SerialLine MSComm1;

private:
    enum class Outcome { Answered, HungUp, ModemRefused };
    void showHangUp(bool on);
    void finish();
    bool HangUpRequested = false;
    bool dialling_ = false;
    QEventLoop* wait_ = nullptr;
};

PhoneDialer& Dialer();

// The number as a modem dials it: digits, "*", "#" and "," (a pause), with the hyphens, blanks
// and parentheses written between them, each in its half-width form (an input method gives
// "０３－１２３４"); the modem passes over the separators. When the number holds anything else
// the result is empty and *refused holds those characters, each once.
QString DialableNumber(const QString& typed, QString* refused);
