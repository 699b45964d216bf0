#pragma once
// Makes the media layer's classes creatable by CoCreateInstance.

namespace platform::media {

// Idempotent: initialises GStreamer when needed, registers the simulated source and the
// filter graph, device enumerator, capture graph builder, sample grabber and null renderer.
void registerMediaClasses();

} // namespace platform::media
