// A module that says it belongs to another release of Wittlet: the loader must refuse it.
#include <QtGlobal>

extern "C" Q_DECL_EXPORT const char* wittlet_module_version()
{
    return "0.0";
}
