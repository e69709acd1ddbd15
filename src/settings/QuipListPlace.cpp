/*
 * Reads and writes the quip list window's place through the settings; twips turns any stored
 * number that is no usable position into 0, and a negative size also reads as 0, which stored()
 * takes as none.
 */
#include "QuipListPlace.h"

#include <cmath>
#include <limits>

#include "platform/SettingsStore.h"

namespace wittlet {
namespace {

// A stored number that is no place on any screen (not a number, beyond 32 bits) counts as 0.
double twips(const QString& text)
{
    // Example: a number of 1234.6 becomes 1235, and under the default rounding 2.5 becomes 2; NaN
    // or infinity becomes 0.
    const double value = SettingsStore::number(text);
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<int32_t>::max()
               ? std::nearbyint(value)
               : 0.0;
}

}  // namespace

void QuipListPlace::load(const Registry& registry)
{
    left = twips(registry.read(Setting::QuipListLeft));
    top = twips(registry.read(Setting::QuipListTop));
    width = std::max(0.0, twips(registry.read(Setting::QuipListWidth)));
    height = std::max(0.0, twips(registry.read(Setting::QuipListHeight)));
    // Cleared, so a load alone never makes save write.
    changed = false;
}

void QuipListPlace::save(Registry& registry)
{
    if (!changed) return;
    registry.write(Setting::QuipListLeft, QString::number(qint64(left)));
    registry.write(Setting::QuipListTop, QString::number(qint64(top)));
    registry.write(Setting::QuipListWidth, QString::number(qint64(width)));
    registry.write(Setting::QuipListHeight, QString::number(qint64(height)));
    changed = false;
}

}  // namespace wittlet
