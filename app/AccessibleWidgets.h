#pragma once
// What assistive technology is shown of the viewer's windows: only what a user can see and
// use. Hidden controls (the internal device lists) and the purely visual overlay are left out,
// the picture area is one picture, the strip is a toolbar, the reading view is a document.

// Once, before the first window; harmless when called again.
void InstallAccessibleWidgets();
