#include "graph/mtype.h"

#include "platform/com/TaskMemory.h"
#include "platform/com/Unknown.h"

void FreeMediaType(AM_MEDIA_TYPE& mt) {
    if (mt.cbFormat != 0) {
        CoTaskMemFree(mt.pbFormat);
        mt.cbFormat = 0;
        mt.pbFormat = nullptr;
    }
    if (mt.pUnk) {
        mt.pUnk->Release();
        mt.pUnk = nullptr;
    }
}

void DeleteMediaType(AM_MEDIA_TYPE* mt) {
    if (!mt)
        return;
    FreeMediaType(*mt);
    CoTaskMemFree(mt);
}

CMediaType::CMediaType() : AM_MEDIA_TYPE{} {
    lSampleSize = 1;
    bFixedSizeSamples = 1;
}

CMediaType::~CMediaType() {
    FreeMediaType(*this);
}
