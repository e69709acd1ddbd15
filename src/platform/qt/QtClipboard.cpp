/*
 * Puts text on the application's clipboard through QGuiApplication, clearing the old contents
 * first.
 */
#include "QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace wittlet {

void QtClipboard::setText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

}  // namespace wittlet
