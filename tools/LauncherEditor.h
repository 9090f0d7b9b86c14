#pragma once
// The launcher editor: the launcher bar's six titles and targets.

#include "runtime/form.h"

class runtya : public rt::Form {
    Q_OBJECT
public:
    runtya() : rt::Form(Border::Fixed) { setObjectName(QStringLiteral("runtya")); }
};
