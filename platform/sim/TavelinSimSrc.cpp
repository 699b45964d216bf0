#include "platform/sim/TavelinSimSrc.h"

#include "platform/base/GstHandles.h"
#include "platform/sim/SimSourceCore.h"

#include <gst/base/gstpushsrc.h>

using platform::sim::Property;
using platform::sim::SimDeviceState;
using platform::sim::SimSourceCore;

namespace {

struct TavelinSimSrc {
    GstPushSrc parent;
    SimSourceCore* core; // created in init, deleted in finalize: the GObject's lifetime
};

struct TavelinSimSrcClass {
    GstPushSrcClass parent_class;
};

enum { PROP_0, PROP_STATE, PROP_ZOOM, PROP_COLOR_MODE, PROP_HAND };

G_DEFINE_TYPE(TavelinSimSrc, tavelin_sim_src, GST_TYPE_PUSH_SRC)

SimSourceCore& core(gpointer object) {
    return *reinterpret_cast<TavelinSimSrc*>(object)->core;
}

Property propertyOf(guint id) {
    switch (id) {
    case PROP_ZOOM:
        return Property::Zoom;
    case PROP_COLOR_MODE:
        return Property::Brightness;
    default:
        return Property::Backlight;
    }
}

void setProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
    switch (id) {
    case PROP_STATE:
        core(object).setExternalState(static_cast<SimDeviceState*>(g_value_get_pointer(value)));
        break;
    case PROP_ZOOM:
    case PROP_COLOR_MODE:
    case PROP_HAND:
        core(object).ownState().setValue(propertyOf(id), g_value_get_int(value));
        break;
    default:
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    }
}

void getProperty(GObject* object, guint id, GValue* value, GParamSpec* spec) {
    switch (id) {
    case PROP_STATE:
        g_value_set_pointer(value, core(object).externalState());
        break;
    case PROP_ZOOM:
    case PROP_COLOR_MODE:
    case PROP_HAND:
        g_value_set_int(value, core(object).ownState().value(propertyOf(id)));
        break;
    default:
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    }
}

void finalize(GObject* object) {
    delete reinterpret_cast<TavelinSimSrc*>(object)->core;
    G_OBJECT_CLASS(tavelin_sim_src_parent_class)->finalize(object);
}

GstCaps* getCaps(GstBaseSrc* src, GstCaps* filter) {
    return core(src).caps(filter);
}

GstCaps* fixate(GstBaseSrc*, GstCaps* caps) {
    return SimSourceCore::fixate(caps);
}

gboolean setCaps(GstBaseSrc* src, GstCaps* caps) {
    return core(src).setCaps(caps);
}

gboolean decideAllocation(GstBaseSrc* src, GstQuery* query) {
    return core(src).decideAllocation(query);
}

gboolean start(GstBaseSrc* src) {
    return core(src).start(src);
}

gboolean stop(GstBaseSrc*) {
    return TRUE;
}

gboolean query(GstBaseSrc* src, GstQuery* query) {
    GstClockTime min = 0, max = 0;
    if (GST_QUERY_TYPE(query) == GST_QUERY_LATENCY && core(src).latency(&min, &max)) {
        gst_query_set_latency(query, TRUE, min, max);
        return TRUE;
    }
    return GST_BASE_SRC_CLASS(tavelin_sim_src_parent_class)->query(src, query);
}

gboolean unlock(GstBaseSrc* src) {
    core(src).unlock();
    return TRUE;
}

gboolean unlockStop(GstBaseSrc* src) {
    core(src).unlockStop();
    return TRUE;
}

GstFlowReturn create(GstPushSrc* src, GstBuffer** buffer) {
    return core(src).create(GST_BASE_SRC(src), buffer);
}

void installProperties(GObjectClass* object) {
    const auto flags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS);
    g_object_class_install_property(
        object, PROP_STATE,
        g_param_spec_pointer("state", "State",
                             "platform::sim::SimDeviceState* to follow (not owned); "
                             "NULL uses the element's own state",
                             flags));
    g_object_class_install_property(
        object, PROP_ZOOM,
        g_param_spec_int("zoom", "Zoom", "Own state: zoom value (low nibble 0..6 = step)", G_MININT,
                         G_MAXINT, 4, flags));
    g_object_class_install_property(
        object, PROP_COLOR_MODE,
        g_param_spec_int("color-mode", "Color mode",
                         "Own state: 0 natural, 1 black/white, 2 white/black, "
                         "3 yellow/black, 4 black/yellow",
                         G_MININT, G_MAXINT, 0, flags));
    g_object_class_install_property(
        object, PROP_HAND,
        g_param_spec_int("hand", "Hand", "Own state: 1 turns the picture by 180 degrees", G_MININT,
                         G_MAXINT, 0, flags));
}

void tavelin_sim_src_class_init(TavelinSimSrcClass* klass) {
    GObjectClass* object = G_OBJECT_CLASS(klass);
    object->set_property = setProperty;
    object->get_property = getProperty;
    object->finalize = finalize;
    installProperties(object);

    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(element, "Simulated magnifier source", "Source/Video",
                                          "Streams the simulated magnifier's picture", "Tavelin");
    const SimSourceCore templateCore;
    const platform::base::GstCapsPtr caps(templateCore.caps(nullptr));
    gst_element_class_add_pad_template(
        element, gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, caps.get()));

    GstBaseSrcClass* base = GST_BASE_SRC_CLASS(klass);
    base->get_caps = getCaps;
    base->fixate = fixate;
    base->set_caps = setCaps;
    base->decide_allocation = decideAllocation;
    base->start = start;
    base->stop = stop;
    base->query = query;
    base->unlock = unlock;
    base->unlock_stop = unlockStop;
    GST_PUSH_SRC_CLASS(klass)->create = create;
}

void tavelin_sim_src_init(TavelinSimSrc* self) {
    self->core = new SimSourceCore;
    GstBaseSrc* base = GST_BASE_SRC(self);
    gst_base_src_set_live(base, TRUE);
    gst_base_src_set_format(base, GST_FORMAT_TIME);
}

} // namespace

namespace platform::sim {

GType simSourceType() {
    return tavelin_sim_src_get_type();
}

} // namespace platform::sim
