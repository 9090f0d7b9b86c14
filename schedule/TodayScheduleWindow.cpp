#include "schedule/TodayScheduleWindow.h"

#include "core/Forms.h"
#include "core/Module1.h"

Form9::Form9() : rt::Form(Border::Tool) {
    setObjectName(QStringLiteral("Form9"));
    SetCaption(QStringLiteral("本日の予定"));
    List1 = new rt::ListBox(this);
    List1->Move(120, 240, 5655, 2220);
    List1->SetVisible(false);
}

// Today's list lives as long as today: on the same day the window only hides, and once the
// date has moved on it closes and its list goes with it.
void Form9::Form_Unload(int& cancel) {
    if (rt::isLoaded<Form1>() && rt::form<Form1>().Text7->Text() == DateText()) {
        Hide();
        cancel = 1;
    }
}
