/*
 * Keeps each message, its title first when given, for standard error; a yes/no question gets No,
 * any other Ok.
 */
#include "HeadlessPlatform.h"

namespace wittlet {

MsgResult HeadlessDialogs::message(const QString& text, int style, const QString& title)
{
    messages << (title.isEmpty() ? text : title + QLatin1Char(' ') + text);
    switch (style & 0x0F) {
    case MsgStyle::YesNo: return MsgResult::No;
    default: return MsgResult::Ok;
    }
}

}  // namespace wittlet
