#include "platform/media/TavelinRgbConvert.h"

#include "platform/base/GstHandles.h"
#include "platform/media/RgbConvertCore.h"

#include <atomic>
#include <mutex>

using platform::media::RgbConvertCore;

namespace {

struct TavelinRgbConvert {
    GstBaseTransform parent;
    RgbConvertCore* core; // created in init, deleted in finalize: the GObject's lifetime
    std::atomic<bool> keepYuy2;
    std::atomic<bool> keepJpeg;
};

enum Property { kPropertyNone, kPropertyKeepYuy2, kPropertyKeepJpeg };

TavelinRgbConvert* state(gpointer object) {
    return reinterpret_cast<TavelinRgbConvert*>(object);
}

struct TavelinRgbConvertClass {
    GstBaseTransformClass parent_class;
};

G_DEFINE_TYPE(TavelinRgbConvert, tavelin_rgb_convert, GST_TYPE_BASE_TRANSFORM)

RgbConvertCore& core(gpointer object) {
    return *state(object)->core;
}

void finalize(GObject* object) {
    delete reinterpret_cast<TavelinRgbConvert*>(object)->core;
    G_OBJECT_CLASS(tavelin_rgb_convert_parent_class)->finalize(object);
}

std::atomic<bool>* keptFlag(gpointer object, guint id) {
    if (id == kPropertyKeepYuy2)
        return &state(object)->keepYuy2;
    if (id == kPropertyKeepJpeg)
        return &state(object)->keepJpeg;
    return nullptr;
}

void setProperty(GObject* object, guint id, const GValue* value, GParamSpec* param) {
    if (std::atomic<bool>* flag = keptFlag(object, id))
        *flag = g_value_get_boolean(value);
    else
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, param);
}

void getProperty(GObject* object, guint id, GValue* value, GParamSpec* param) {
    if (std::atomic<bool>* flag = keptFlag(object, id))
        g_value_set_boolean(value, flag->load());
    else
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, param);
}

GstCaps* transformCaps(GstBaseTransform* element, GstPadDirection direction, GstCaps* caps,
                       GstCaps* filter) {
    return RgbConvertCore::transformCaps(
        direction, caps, filter,
        {state(element)->keepYuy2.load(), state(element)->keepJpeg.load()});
}

gboolean setCaps(GstBaseTransform* element, GstCaps* in, GstCaps* out) {
    bool passthrough = false;
    if (!core(element).setCaps(in, out, passthrough))
        return FALSE;
    gst_base_transform_set_passthrough(element, passthrough);
    return TRUE;
}

gboolean transformSize(GstBaseTransform* element, GstPadDirection direction, GstCaps*, gsize,
                       GstCaps*, gsize* otherSize) {
    if (direction != GST_PAD_SINK)
        return FALSE;
    *otherSize = core(element).outputSize();
    return TRUE;
}

gboolean decideAllocation(GstBaseTransform* element, GstQuery* query) {
    // A pool of our own when downstream offers none: a frame then costs no fresh pages.
    if (gst_query_get_n_allocation_pools(query) == 0 && core(element).outputSize() > 0) {
        const platform::base::GstCapsPtr caps(core(element).outputCaps());
        const auto size = static_cast<guint>(core(element).outputSize());
        const platform::base::GstBufferPoolPtr pool(gst_video_buffer_pool_new());
        GstStructure* config = gst_buffer_pool_get_config(pool.get());
        gst_buffer_pool_config_set_params(config, caps.get(), size, 2, 0);
        if (gst_buffer_pool_set_config(pool.get(), config))
            gst_query_add_allocation_pool(query, pool.get(), size, 2, 0);
    }
    return GST_BASE_TRANSFORM_CLASS(tavelin_rgb_convert_parent_class)
        ->decide_allocation(element, query);
}

GstFlowReturn transform(GstBaseTransform* element, GstBuffer* in, GstBuffer* out) {
    return core(element).transform(element, in, out);
}

// Called on each frame that passes through unchanged.
GstFlowReturn inspect(GstBaseTransform* element, GstBuffer* frame) {
    return core(element).inspect(element, frame);
}

void tavelin_rgb_convert_class_init(TavelinRgbConvertClass* klass) {
    GObjectClass* object = G_OBJECT_CLASS(klass);
    object->finalize = finalize;
    object->set_property = setProperty;
    object->get_property = getProperty;
    g_object_class_install_property(
        object, kPropertyKeepYuy2,
        g_param_spec_boolean(platform::media::kRgbConvertKeepYuy2, "Keep YUYV",
                             "YUYV comes out as it came where downstream takes it", FALSE,
                             GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    g_object_class_install_property(
        object, kPropertyKeepJpeg,
        g_param_spec_boolean(platform::media::kRgbConvertKeepJpeg, "Keep JPEG",
                             "JPEG comes out as it came where downstream takes it", FALSE,
                             GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(element, "RGB converter", "Codec/Decoder/Video",
                                          "MJPEG or YUYV to packed 24-bit RGB", "Tavelin");
    const platform::base::GstCapsPtr sink(RgbConvertCore::sinkTemplate());
    const platform::base::GstCapsPtr src(RgbConvertCore::srcTemplate());
    gst_element_class_add_pad_template(
        element, gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, sink.get()));
    gst_element_class_add_pad_template(
        element, gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, src.get()));

    GstBaseTransformClass* base = GST_BASE_TRANSFORM_CLASS(klass);
    base->passthrough_on_same_caps = TRUE;
    base->transform_caps = transformCaps;
    base->set_caps = setCaps;
    base->transform_size = transformSize;
    base->decide_allocation = decideAllocation;
    base->transform = transform;
    base->transform_ip = inspect;
    base->transform_ip_on_passthrough = TRUE;
}

void tavelin_rgb_convert_init(TavelinRgbConvert* self) {
    self->core = new RgbConvertCore;
    self->keepYuy2 = false;
    self->keepJpeg = false;
}

} // namespace

namespace platform::media {

GType rgbConvertType() {
    return tavelin_rgb_convert_get_type();
}

bool registerRgbConvert() {
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] {
        registered = gst_element_register(nullptr, kRgbConvertFactoryName, GST_RANK_NONE,
                                          rgbConvertType()) == TRUE;
    });
    return registered;
}

} // namespace platform::media
