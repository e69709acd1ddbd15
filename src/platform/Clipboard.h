#pragma once

#include <QString>

namespace wittlet {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces every earlier format with the one plain text.
    virtual void setText(const QString& text) = 0;
};

}  // namespace wittlet
