#include "QtProcessControl.h"

#include <QApplication>
#include <QWidget>

namespace wittlet {

void QtProcessControl::endProcess()
{
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    QCoreApplication::exit(0);
}

}  // namespace wittlet
