#pragma once
// The line settings window: the modem's COM port and the kind of line (tone or pulse),
// kept in com.ini and written back every time the window is unloaded.

#include "runtime/controls.h"
#include "runtime/form.h"

class Form18 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "350") // its place in the exit's close order (core/Exit.h)
public:
    Form18();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

    rt::ScrollBar* VScroll1;              // port 1 to 16
    rt::Label* Label1;                    // the port number as dialling and com.ini use it
    rt::ControlArray<rt::OptionButton> Option1; // (0) tone, (1) pulse
    rt::CommandButton* Command1;          // "閉じる"
    rt::Label *Label2, *Label3, *Label4, *Label5;

    void VScroll1_Change();
    void Command1_Click();

    // The port dialling uses: the whole number of Label1.
    int Port() const;
    bool ToneLine() const { return Option1(0)->Value(); }
};

// com.ini as three values; a missing, short or garbled file, or a port outside 1 to 16,
// reads as port 1 on a tone line.
struct LineSettings {
    int port = 1;
    bool tone = true;
    bool pulse = false;
};
LineSettings ReadLineSettings(const QString& path);
bool WriteLineSettings(const QString& path, const QString& portText, bool tone, bool pulse, QString* error = nullptr);
