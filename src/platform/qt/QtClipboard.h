/*
 * Clipboard implementation on Qt: text goes to the application's system clipboard.
 */
#pragma once

#include "platform/Clipboard.h"

namespace wittlet {

class QtClipboard final : public Clipboard {
public:
    void setText(const QString& text) override;
};

}  // namespace wittlet
