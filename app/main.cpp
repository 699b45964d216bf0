// Entry point of the viewer.

#include "app/CpreviewApp.h"

int main(int argc, char** argv) {
    CpreviewApp app(argc, argv);
    app.InitInstance();
    return app.ExitStatus();
}
