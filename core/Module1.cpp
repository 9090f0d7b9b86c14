#include "core/Module1.h"

#include "core/Form1.h"
#include "runtime/form.h"
#include "runtime/text/apppath.h"

#include <QDir>

void Main(const QString& appFolder) {
    QDir::setCurrent(appFolder);
    rt::setAppFolder(QDir::currentPath());
    StartAssistant();
}

void StartAssistant() {
    Form1& f = rt::form<Form1>();
    f.ysTransForm1->TransForm(true);
    f.Show();
}
