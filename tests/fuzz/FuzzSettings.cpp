// The settings reader on any file content: every key reads as a value or its default, and a
// file it keeps aside comes back byte for byte; a file the serialised-value check lets through
// gives the reader nothing to rebuild from serialised data. A save then keeps every key it did
// not write, or leaves the file as it was.

#include "capture/CaptureProfile.h"
#include "capture/ProfileValues.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// What QSettings reads from bytes, through a path it has never seen: it remembers files it
// has read, so that a rewrite within the same millisecond could otherwise read as the old.
QMap<QString, QVariant> parsed(const QTemporaryDir& dir, const QByteArray& bytes) {
    static int serial = 0;
    const QString path = dir.filePath(QStringLiteral("parse-%1.ini").arg(++serial));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    QMap<QString, QVariant> content;
    {
        const QSettings settings(path, QSettings::IniFormat);
        for (const QString& key : settings.allKeys())
            content.insert(key, settings.value(key));
    }
    QFile::remove(path);
    return content;
}

// Only serialised data gives the reader a value of another kind than these.
bool fromText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType: // "@Invalid()"
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QByteArray:
    case QMetaType::QRect:
    case QMetaType::QSize:
    case QMetaType::QPoint:
        return true;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::all_of(list.begin(), list.end(), [](const QVariant& element) {
            return element.typeId() != QMetaType::QVariantList && fromText(element);
        });
    }
    default:
        return false;
    }
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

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
    if (!profile_values::holdsSerialisedValue(content)) {
        const QMap<QString, QVariant> read = parsed(dir, content);
        if (!std::all_of(read.begin(), read.end(), fromText))
            std::abort(); // the check let through what the reader rebuilt from serialised data
    }
    const QByteArray before = contentOf(path);
    CaptureProfile profile(path);
    profile.writeInt("FrameRate", 166666);
    if (!profile.commit()) {
        if (contentOf(path) != before)
            std::abort();
        return 0;
    }
    QMap<QString, QVariant> wanted = parsed(dir, before); // empty when it was kept aside
    wanted.insert(QStringLiteral("velka/FrameRate"), QStringLiteral("166666"));
    if (parsed(dir, contentOf(path)) != wanted)
        std::abort();
    return 0;
}
