#pragma once

#include "application/Application.h"
#include "platform/SettingsStore.h"
#include "widgets/QuipListWindow.h"

namespace wittlet {

// The models of the application that the quip list window mirrors, and what it tells it.
inline QuipListWindowModels quipListWindowModels(Application& app)
{
    return {app.quipList,
            app.signature,
            app.sig,
            app.signatureList,
            app.fields,
            app.fieldRows,
            app.quipBox,
            app.platform.dialogs,
            app.quipListPlace,
            [&app] {
                app.quipListPlace.save(app.registry);
                app.platform.settings.save(app.platform.dialogs);
            },
            [&app] { app.commands.trigger(Command::mnuWriteSig); },
            [&app] { return app.ended(); }};
}

}  // namespace wittlet
