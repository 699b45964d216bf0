#include "app/ModelList.h"

#include "device/StripCommands.h"
#include "res/MagnifierModel.h"
#include "res/StripGeometry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject modelObject(const model::MagnifierModel& m) {
    QJsonArray zoom;
    for (const model::ZoomStep& step : m.zoom)
        zoom.append(QJsonObject{{QStringLiteral("factor"), step.factor},
                                {QStringLiteral("text"), QString::fromUtf8(step.text)},
                                {QStringLiteral("picture"), step.picture}});
    QJsonArray colours;
    for (const model::ColourMode& mode : m.colours)
        colours.append(QString::fromUtf8(mode.name));
    return {{QStringLiteral("name"), QString::fromUtf8(m.name)},
            {QStringLiteral("vendor"), QString::fromUtf8(m.vendorHex())},
            {QStringLiteral("product"), QString::fromUtf8(m.productHex())},
            {QStringLiteral("initial_step"), m.initialStep},
            {QStringLiteral("zoom"), zoom},
            {QStringLiteral("colour_modes"), colours}};
}

} // namespace

QByteArray ModelList::json(const QString& simulatedIdentity) {
    using namespace device;
    QJsonArray models;
    for (const model::MagnifierModel& m : model::kMagnifierModels)
        models.append(modelObject(m));
    QJsonArray buttons;
    for (const StripCommand& command : kStripCommands)
        buttons.append(command.id);
    QJsonObject list{
        {QStringLiteral("models"), models},
        {QStringLiteral("strip_height"), res::TOOLBAR_STRIP_HEIGHT},
        {QStringLiteral("buttons"), buttons},
        {QStringLiteral("pictures"),
         QJsonObject{{QStringLiteral("colour"), statePicture(ID_COLOR_IMAGE, 0)},
                     {QStringLiteral("hand_left"), statePicture(ID_ROTATE_IMAGE, 0)},
                     {QStringLiteral("hand_right"), statePicture(ID_ROTATE_IMAGE, 1)},
                     {QStringLiteral("help"), statePicture(ID_HELP_BUTTON, 0)}}},
    };
    if (!simulatedIdentity.isEmpty())
        list.insert(QStringLiteral("simulated"), simulatedIdentity);
    return QJsonDocument(list).toJson(QJsonDocument::Compact) + '\n';
}
