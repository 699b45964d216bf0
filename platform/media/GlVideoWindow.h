#pragma once
// The video renderer's window where hardware GL is present: the newest frame goes up as a
// texture and the GPU scales and converts it; Qt composes the widget with its siblings, so
// widgets stacked above it show as they would over any other widget.

#include "platform/media/FrameMailbox.h"

#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <memory>

namespace platform::media {

class GlVideoWindow : public QOpenGLWidget, protected QOpenGLFunctions {
public:
    explicit GlVideoWindow(std::shared_ptr<FrameMailbox> mailbox);
    ~GlVideoWindow() override;

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    bool upload(const ShownFrame::View& frame);
    void releaseGl();

    ShownFrame m_frame;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    QMetaObject::Connection m_contextGone;
    GLuint m_texture = 0;
    QSize m_textureSize;
    GLenum m_textureFormat = 0;
    QImage m_converted; // a YUYV frame in 32 bits
};

} // namespace platform::media
