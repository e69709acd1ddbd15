#pragma once

#include "application/Application.h"
#include "widgets/MainWindow.h"

namespace wittlet {

// The models of the application that the main window mirrors, and what the window tells it.
inline MainWindowModels mainWindowModels(Application& app)
{
    return {app.window,
            app.commands,
            app.quipBox,
            app.fieldRows,
            app.platform.dialogs,
            [&app] { return app.ended(); },
            [&app] { app.ShutDown(); },
            [&app](int characterCode) { app.keyPreview(characterCode); }};
}

}  // namespace wittlet
