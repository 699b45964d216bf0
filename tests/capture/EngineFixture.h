#pragma once
// A capture engine on real widgets, the real media layer and the simulated devices, with its
// own profile file and the error texts collected instead of shown.

#include "capture/CAMCap.h"
#include "platform/devices/DeviceBus.h"
#include "platform/devices/SimulatedDeviceBus.h"
#include "platform/media/MediaClasses.h"

#include <QComboBox>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        platform::media::registerMediaClasses();
        platform::devices::setDeviceBus(&bus);
        window.resize(1280, 790);
        picture = new QWidget(&window);
        picture->setGeometry(0, 70, 1280, 720);
        videoList = new QComboBox(&window);
        audioList = new QComboBox(&window);
        engine = makeEngine();
    }
    ~EngineTest() override {
        engine.reset();
        platform::devices::setDeviceBus(nullptr);
    }

    std::unique_ptr<CAMCap> makeEngine() {
        auto e = std::make_unique<CAMCap>();
        e->setProfilePath(profilePath());
        e->setErrorSink([this](QWidget*, const QString& text) { errors << text; });
        return e;
    }

    void initialize() { engine->Initialize(&window, picture, videoList, audioList); }

    QString profilePath() const { return dir.filePath(QStringLiteral("tavelin/tavelin.ini")); }

    // Writes keys of section "velka" before the engine reads them.
    void presetProfile(std::initializer_list<std::pair<const char*, QString>> keys) {
        QSettings settings(profilePath(), QSettings::IniFormat);
        for (const auto& [key, value] : keys)
            settings.setValue(QStringLiteral("velka/") + QLatin1String(key), value);
    }

    QString savedValue(const char* key) const {
        QSettings settings(profilePath(), QSettings::IniFormat);
        return settings.value(QStringLiteral("velka/") + QLatin1String(key)).toString();
    }

    // The video identity of a plugged simulated device, told apart by the serial in it.
    std::string identityOf(const std::string& name) const {
        const std::map<std::string, std::string> serials{{"magnifier", "#SIM0001#"},
                                                         {"magnifier2", "#SIM0002#"},
                                                         {"webcam", "#SIM0003#"},
                                                         {"maker-other", "#SIM0004#"}};
        const auto serial = serials.find(name);
        for (const auto& d : bus.devices())
            if (serial != serials.end() && d.identity.find(serial->second) != std::string::npos &&
                d.kind == platform::devices::CaptureDevice::Kind::Video)
                return d.identity;
        return {};
    }

    static std::string displayName(IMoniker* moniker);

    QStringList listItems(QComboBox* list) const {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    }

    QTemporaryDir dir;
    platform::devices::SimulatedDeviceBus bus;
    QWidget window;
    QWidget* picture = nullptr;
    QComboBox* videoList = nullptr;
    QComboBox* audioList = nullptr;
    QStringList errors;
    std::unique_ptr<CAMCap> engine;
};
