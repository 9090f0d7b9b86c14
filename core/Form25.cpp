#include "core/Form25.h"

#include "core/Form1.h"

void Form25::Form_Load() {
    // Until the bar is there the assistant takes no clicks, so that nothing opens before
    // she has finished her greeting.
    rt::form<Form1>().ysTransForm1->SetEnabled(true);
}
