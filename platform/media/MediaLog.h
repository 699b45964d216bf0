#pragma once
// Where the media layer says why a stream failed, for support ("tavelin.media", on at warning
// level); the user's boxes keep the design's short texts.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMedia)
