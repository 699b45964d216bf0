// The settings reader on any file content: every key reads as a value or its default, and a
// file it keeps aside comes back byte for byte.

#include "capture/CaptureProfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tavelin.ini"));
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        QFile::remove(dir.filePath(name));
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(content);
    }
    {
        const CaptureProfile profile(path);
        for (const char* key : {"VideoDevice2", "AudioDevice2"}) {
            if (profile.readString(key, L"", 1023).size() > 1023)
                std::abort();
        }
        for (const char* key :
             {"CaptureAudio", "CaptureCC", "WantPreview", "UseFrameRate", "FrameRate"})
            (void)profile.readInt(key, 7);
    }
    // Nothing the user had is lost: either the file is still there or its broken copy is.
    QFile kept(QFile::exists(path + QStringLiteral(".broken")) ? path + QStringLiteral(".broken")
                                                               : path);
    if (!kept.open(QIODevice::ReadOnly) || kept.readAll() != content)
        std::abort();
    return 0;
}
