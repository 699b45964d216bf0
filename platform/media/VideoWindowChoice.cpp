#include "platform/media/VideoWindowChoice.h"

#include "platform/media/GlVideoWindow.h"
#include "platform/media/VideoWindowWidget.h"

#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <cstdlib>
#include <string_view>

namespace platform::media {

namespace {

Q_LOGGING_CATEGORY(lcVideoWindow, "tavelin.video", QtInfoMsg)

bool softwareRenderer(const QByteArray& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software", "SWR"})
        if (renderer.contains(name))
            return true;
    return renderer.isEmpty();
}

} // namespace

VideoWindowChoice::Kind VideoWindowChoice::probe() {
    if (const char* asked = std::getenv("TAVELIN_VIDEO_WINDOW")) {
        if (std::string_view(asked) == "gl")
            return Kind::Gl;
        if (std::string_view(asked) == "raster")
            return Kind::Raster;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return Kind::Raster;
    // Without a GPU's render node there is no hardware GL to find; no context is made then
    // (a software one costs time and leaves allocations behind in its driver).
    if (QDir(QStringLiteral("/dev/dri"))
            .entryList({QStringLiteral("renderD*")}, QDir::System)
            .isEmpty())
        return Kind::Raster;
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface))
        return Kind::Raster;
    const QByteArray renderer(
        reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER)));
    context.doneCurrent();
    qCDebug(lcVideoWindow) << "GL renderer" << renderer;
    return softwareRenderer(renderer) ? Kind::Raster : Kind::Gl;
}

VideoWindowChoice::Kind VideoWindowChoice::forThisDisplay() {
    static const Kind kind = probe();
    return kind;
}

QWidget* VideoWindowChoice::make(std::shared_ptr<FrameMailbox> mailbox) {
    if (forThisDisplay() == Kind::Gl)
        return new GlVideoWindow(std::move(mailbox));
    return new VideoWindowWidget(std::move(mailbox));
}

} // namespace platform::media
