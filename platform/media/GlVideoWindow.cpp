#include "platform/media/GlVideoWindow.h"

#include "platform/media/FrameFit.h"

#include <QOpenGLContext>

namespace platform::media {

namespace {

constexpr const char* kVertexShader = R"(
attribute highp vec2 position;
attribute highp vec2 texel;
varying highp vec2 coordinate;
void main() {
    coordinate = texel;
    gl_Position = vec4(position, 0.0, 1.0);
})";

constexpr const char* kFragmentShader = R"(
varying highp vec2 coordinate;
uniform sampler2D frame;
uniform lowp float bgrx;
void main() {
    lowp vec3 texel = texture2D(frame, coordinate).rgb;
    gl_FragColor = vec4(mix(texel, texel.bgr, bgrx), 1.0);
})";

// The whole widget, the frame's first row at the top.
constexpr GLfloat kPositions[] = {-1, 1, -1, -1, 1, 1, 1, -1};
constexpr GLfloat kTexels[] = {0, 0, 0, 1, 1, 0, 1, 1};

} // namespace

GlVideoWindow::GlVideoWindow(std::shared_ptr<FrameMailbox> mailbox)
    : m_frame(std::move(mailbox), this, [this] { update(); }) {}

GlVideoWindow::~GlVideoWindow() {
    // QOpenGLWidget's own destructor ends the context, when this part is gone already.
    disconnect(m_contextGone);
    releaseGl();
}

void GlVideoWindow::releaseGl() {
    if (!context())
        return;
    makeCurrent();
    if (m_texture)
        glDeleteTextures(1, &m_texture);
    m_texture = 0;
    m_textureSize = {};
    m_program.reset();
    doneCurrent();
}

void GlVideoWindow::initializeGL() {
    initializeOpenGLFunctions();
    m_program = std::make_unique<QOpenGLShaderProgram>();
    m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
    m_program->bindAttributeLocation("position", 0);
    m_program->bindAttributeLocation("texel", 1);
    if (!m_program->link())
        m_program.reset();
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The context goes before the widget when the window is torn down first.
    disconnect(m_contextGone);
    m_contextGone =
        connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { releaseGl(); });
}

bool GlVideoWindow::upload(const ShownFrame::View& frame) {
    const QSize size = frame.size();
    const uint8_t* pixels = frame.pixels();
    int stride = frame.stride();
    // YUYV and JPEG go up in 32 bits, converted or decoded here.
    const bool rgb = frame.pixelsAre() == FramePixels::Rgb;
    QImage converted;
    if (frame.pixelsAre() == FramePixels::Yuy2 || frame.pixelsAre() == FramePixels::Jpeg) {
        converted = frame.rgb32(m_converted);
        if (converted.isNull())
            return false;
        pixels = converted.constBits();
        stride = static_cast<int>(converted.bytesPerLine());
    }
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A 32-bit frame goes up as it is, its blue and red swapped back by the shader.
    const GLenum format = rgb ? GL_RGB : GL_RGBA;
    const int bytes = rgb ? 3 : 4;
    if (size != m_textureSize || format != m_textureFormat) {
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), size.width(), size.height(), 0, format,
                     GL_UNSIGNED_BYTE, nullptr);
        m_textureSize = size;
        m_textureFormat = format;
    }
    if (stride == bytes * size.width()) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width(), size.height(), format,
                        GL_UNSIGNED_BYTE, pixels);
        return true;
    }
    // Padded rows, and no row-length setting on every GL: one row at a time.
    for (int y = 0; y < size.height(); ++y)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, size.width(), 1, format, GL_UNSIGNED_BYTE,
                        pixels + static_cast<qsizetype>(y) * stride);
    return true;
}

void GlVideoWindow::paintGL() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const ShownFrame::View frame(m_frame);
    if (!frame || !m_program || !m_texture || !upload(frame))
        return;
    // The frame's proportions kept, centred; the cleared rest stays black.
    const qreal ratio = devicePixelRatioF();
    const QSize window = (QSizeF(size()) * ratio).toSize();
    const QRect target = fitFrame(frame.size(), window);
    glViewport(target.x(), window.height() - target.y() - target.height(), target.width(),
               target.height());
    m_program->bind();
    m_program->setUniformValue("frame", 0);
    m_program->setUniformValue("bgrx", frame.pixelsAre() == FramePixels::Rgb ? 0.0f : 1.0f);
    glActiveTexture(GL_TEXTURE0);
    m_program->enableAttributeArray(0);
    m_program->enableAttributeArray(1);
    m_program->setAttributeArray(0, GL_FLOAT, kPositions, 2);
    m_program->setAttributeArray(1, GL_FLOAT, kTexels, 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    m_program->disableAttributeArray(0);
    m_program->disableAttributeArray(1);
    m_program->release();
}

} // namespace platform::media
