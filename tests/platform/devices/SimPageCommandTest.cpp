// The control channel's page command: a picture file under the simulated camera, refused
// with a reason when it is not one, the old page kept.

#include "platform/devices/SimControlProtocol.h"
#include "platform/devices/SimulatedDeviceBus.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::devices;

namespace {

struct PageCommand : ::testing::Test {
    QTemporaryDir dir;
    SimulatedDeviceBus bus;
    SimControlProtocol protocol{bus};

    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    std::string answer(const std::string& line) { return protocol.answer(line); }
    std::shared_ptr<const sim::SimPageImage> page(const char* device = "magnifier") {
        return bus.state(device)->page();
    }
    void write(const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// The CRC-32 a PNG chunk ends with.
quint32 pngCrc(const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

} // namespace

TEST_F(PageCommand, PutsAPngOrJpegUnderTheCameraAndGoesBack) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 10, 20));
    ASSERT_TRUE(picture.save(dir.filePath("red page.png")));
    ASSERT_TRUE(picture.save(dir.filePath("page.jpg"), "JPG"));

    // A path may hold spaces.
    EXPECT_EQ(answer("page " + path("red page.png")), "ok");
    ASSERT_TRUE(page());
    EXPECT_EQ(page()->width, 40);
    EXPECT_EQ(page()->height, 30);
    ASSERT_EQ(page()->rgb.size(), 40u * 30u * 3u);
    EXPECT_EQ(page()->rgb[0], 200);
    EXPECT_EQ(page()->rgb[1], 10);

    EXPECT_EQ(answer("page magnifier2 " + path("page.jpg")), "ok");
    ASSERT_TRUE(page("magnifier2"));
    EXPECT_EQ(page("magnifier2")->width, 40);

    EXPECT_EQ(answer("page"), "ok");
    EXPECT_FALSE(page());
    EXPECT_TRUE(page("magnifier2"));
}

TEST_F(PageCommand, RefusesWhatIsNotAPictureAndKeepsTheOldPage) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(dir.filePath("good.png")));
    ASSERT_EQ(answer("page " + path("good.png")), "ok");
    const auto before = page();

    write("text.png", "not a picture at all\n");
    write("empty.jpg", "");
    // Noise compresses badly, so half the file ends well inside its pixels.
    QImage noise(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            noise.setPixel(x, y, static_cast<QRgb>((x * 2654435761u) ^ (y * 40503u)));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(noise.save(&buffer, "PNG"));
    }
    write("cut.png", png.left(png.size() / 2));
    // A valid PNG header claiming 100000 x 100000 pixels, refused before anything is decoded.
    QByteArray huge = png;
    for (int offset : {16, 20}) {
        const quint32 side = 100000;
        for (int i = 0; i < 4; ++i)
            huge[offset + i] = static_cast<char>((side >> (24 - 8 * i)) & 0xff);
    }
    const quint32 crc = pngCrc(huge.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        huge[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
    write("huge.png", huge);
    QImage gif(4, 4, QImage::Format_RGB32);
    gif.fill(Qt::black);
    ASSERT_TRUE(gif.save(dir.filePath("other.bmp"), "BMP"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));

    struct Case {
        std::string line;
        std::string answerStart;
    };
    const Case cases[] = {
        {"page " + path("missing.png"), "error no such file"},
        {"page " + path("folder"), "error cannot read"},
        {"page " + path("text.png"), "error not a PNG or JPEG"},
        {"page " + path("empty.jpg"), "error not a PNG or JPEG"},
        {"page " + path("other.bmp"), "error not a PNG or JPEG"},
        {"page " + path("cut.png"), "error the picture cannot be decoded"},
        {"page " + path("huge.png"), "error the picture is too large"},
    };
    for (const Case& c : cases) {
        const std::string got = answer(c.line);
        EXPECT_EQ(got.rfind(c.answerStart, 0), 0u) << c.line << " -> " << got;
        EXPECT_EQ(page(), before) << c.line;
    }
}
