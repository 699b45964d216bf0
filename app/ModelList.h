#pragma once
// The facts of the magnifier models the viewer knows, as one line of JSON for tools and tests:
// each model's identity, zoom table and colour modes, the strip's height and the pictures of
// its state buttons, and, when given, the identity of the magnifier that is simulated.

#include <QByteArray>
#include <QString>

class ModelList {
public:
    // An empty simulated identity leaves the simulated magnifier out.
    static QByteArray json(const QString& simulatedIdentity = {});
};
