#include "platform/devices/SimControlProtocol.h"

#include "platform/devices/SimPageFile.h"
#include "platform/devices/SimulatedDeviceBus.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

namespace platform::devices {

namespace {

using Words = std::vector<std::string_view>;
using sim::Fault;
using sim::Property;

constexpr const char* kDefaultDevice = "magnifier";

Words split(std::string_view line) {
    Words words;
    size_t at = 0;
    while (at < line.size()) {
        const size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        const size_t end = std::min(line.find_first_of(" \t", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

std::optional<Property> propertyNamed(std::string_view name) {
    constexpr std::pair<std::string_view, Property> kNames[] = {
        {"zoom", Property::Zoom},
        {"brightness", Property::Brightness},
        {"backlight", Property::Backlight},
        {"gamma", Property::Gamma},
        {"hue", Property::Hue},
        {"saturation", Property::Saturation}};
    for (auto& [text, property] : kNames) {
        if (text == name)
            return property;
    }
    return std::nullopt;
}

std::optional<Fault> faultNamed(std::string_view name) {
    constexpr std::pair<std::string_view, Fault> kNames[] = {{"refuse-720p", Fault::Refuse720p},
                                                             {"busy", Fault::Busy},
                                                             {"vanish", Fault::Vanish},
                                                             {"read-error", Fault::ReadError},
                                                             {"write-error", Fault::WriteError}};
    for (auto& [text, fault] : kNames) {
        if (text == name)
            return fault;
    }
    return std::nullopt;
}

// Decimal int32 (optionally negative) or 0x hex up to 0xffffffff taken as the bit pattern.
std::optional<int32_t> parseValue(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        uint32_t value = 0;
        auto [end, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
        if (ec != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return static_cast<int32_t>(value);
    }
    if (text.empty() || text[0] == '+')
        return std::nullopt;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<bool> onOff(std::string_view word) {
    if (word == "on" || word == "off")
        return word == "on";
    return std::nullopt;
}

std::string error(const std::string& text) {
    return "error " + text;
}

} // namespace

std::string SimControlProtocol::answer(std::string_view line) {
    Words words = split(line);
    if (words.empty())
        return error("empty request");
    const std::string_view command = words.front();
    const Words args(words.begin() + 1, words.end());
    if (command == "plug" || command == "unplug")
        return plug(args, command == "plug");
    if (command == "set")
        return set(args);
    if (command == "range")
        return range(args);
    if (command == "get")
        return get(args);
    if (command == "writes")
        return writes(args);
    if (command == "fault")
        return fault(args);
    if (command == "frames")
        return frames(args);
    if (command == "streams")
        return streams(args);
    if (command == "reads")
        return reads(args);
    if (command == "events")
        return events(args);
    if (command == "damage")
        return damage(args);
    if (command == "damaged")
        return damaged(args);
    if (command == "page")
        return page(line, args);
    return error("unknown command");
}

namespace {

// Splits off the optional leading device name: `fixed` words follow it.
std::optional<std::string> deviceOf(const Words& args, size_t fixed) {
    if (args.size() == fixed)
        return std::string(kDefaultDevice);
    if (args.size() == fixed + 1)
        return std::string(args.front());
    return std::nullopt;
}

} // namespace

std::string SimControlProtocol::plug(const Words& args, bool on) {
    auto name = deviceOf(args, 0);
    if (!name)
        return error("usage: plug|unplug [DEVICE]");
    const bool known = on ? m_bus.plug(*name) : m_bus.unplug(*name);
    return known ? "ok" : error("unknown device");
}

SimControlProtocol::Target SimControlProtocol::target(const Words& args, size_t fixed,
                                                      const char* usage) {
    auto name = deviceOf(args, fixed);
    if (!name)
        return {nullptr, error(usage)};
    sim::SimDeviceState* state = m_bus.state(*name);
    if (!state)
        return {nullptr, error("unknown device")};
    return {state, {}};
}

std::string SimControlProtocol::set(const Words& args) {
    const Target t = target(args, 2, "usage: set [DEVICE] PROPERTY VALUE");
    if (!t.state)
        return t.error;
    auto property = propertyNamed(args[args.size() - 2]);
    if (!property)
        return error("unknown property");
    auto value = parseValue(args.back());
    if (!value)
        return error("bad value");
    t.state->setValue(*property, *value);
    return "ok";
}

std::string SimControlProtocol::range(const Words& args) {
    const Target t = target(args, 3, "usage: range [DEVICE] PROPERTY MIN MAX");
    if (!t.state)
        return t.error;
    auto property = propertyNamed(args[args.size() - 3]);
    if (!property)
        return error("unknown property");
    auto min = parseValue(args[args.size() - 2]);
    auto max = parseValue(args.back());
    if (!min || !max || *min > *max)
        return error("bad range");
    const sim::ValueRange old = t.state->range(*property);
    t.state->setRange(*property, {*min, *max, std::clamp(old.defaultValue, *min, *max)});
    return "ok";
}

std::string SimControlProtocol::get(const Words& args) {
    const Target t = target(args, 1, "usage: get [DEVICE] PROPERTY");
    if (!t.state)
        return t.error;
    auto property = propertyNamed(args.back());
    return property ? "ok " + std::to_string(t.state->value(*property)) : error("unknown property");
}

std::string SimControlProtocol::writes(const Words& args) {
    const Target t = target(args, 1, "usage: writes [DEVICE] PROPERTY");
    if (!t.state)
        return t.error;
    auto property = propertyNamed(args.back());
    return property ? "ok " + std::to_string(t.state->writes(*property))
                    : error("unknown property");
}

std::string SimControlProtocol::streams(const Words& args) {
    const Target t = target(args, 0, "usage: streams [DEVICE]");
    return t.state ? "ok " + std::to_string(t.state->streamStarts()) : t.error;
}

std::string SimControlProtocol::reads(const Words& args) {
    const Target t = target(args, 1, "usage: reads [DEVICE] PROPERTY");
    if (!t.state)
        return t.error;
    auto property = propertyNamed(args.back());
    return property ? "ok " + std::to_string(t.state->reads(*property)) : error("unknown property");
}

std::string SimControlProtocol::events(const Words& args) {
    const Target t = target(args, 1, "usage: events [DEVICE] on|off");
    if (!t.state)
        return t.error;
    const auto on = onOff(args.back());
    if (!on)
        return error("expected on or off");
    t.state->setReportsChanges(*on);
    return "ok";
}

std::string SimControlProtocol::fault(const Words& args) {
    const Target t = target(args, 2, "usage: fault [DEVICE] NAME on|off");
    if (!t.state)
        return t.error;
    auto fault = faultNamed(args[args.size() - 2]);
    if (!fault)
        return error("unknown fault");
    const auto on = onOff(args.back());
    if (!on)
        return error("expected on or off");
    t.state->setFault(*fault, *on);
    return "ok";
}

std::string SimControlProtocol::damage(const Words& args) {
    const Target t = target(args, 1, "usage: damage [DEVICE] N");
    if (!t.state)
        return t.error;
    const auto every = parseValue(args.back());
    if (!every || *every < 0)
        return error("expected a frame count, 0 for none");
    t.state->setDamageEvery(static_cast<uint32_t>(*every));
    return "ok";
}

std::string SimControlProtocol::damaged(const Words& args) {
    const Target t = target(args, 0, "usage: damaged [DEVICE]");
    return t.state ? "ok " + std::to_string(t.state->damagedFrames()) : t.error;
}

std::string SimControlProtocol::frames(const Words& args) {
    const Target t = target(args, 0, "usage: frames [DEVICE]");
    return t.state ? "ok " + std::to_string(t.state->frames()) : t.error;
}

} // namespace platform::devices

namespace platform::devices {

std::string SimControlProtocol::page(std::string_view line, const Words& args) {
    if (args.empty()) {
        if (sim::SimDeviceState* state = m_bus.state(kDefaultDevice))
            state->setPage(nullptr);
        return "ok";
    }
    // A path may hold spaces: it is the rest of the line after the optional device name.
    sim::SimDeviceState* state = args.size() > 1 ? m_bus.state(std::string(args.front())) : nullptr;
    const std::string_view first = state != nullptr ? args[1] : args.front();
    if (state == nullptr)
        state = m_bus.state(kDefaultDevice);
    if (state == nullptr)
        return error("unknown device");
    std::string_view path = line.substr(static_cast<size_t>(first.data() - line.data()));
    path = path.substr(0, path.find_last_not_of(" \t") + 1);
    const SimPageFile file = SimPageFile::load(std::string(path));
    if (!file.page)
        return error(file.error);
    state->setPage(file.page);
    return "ok";
}

} // namespace platform::devices
