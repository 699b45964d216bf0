#pragma once
// Media type records: a by-value owner of one record, and the routines that free records
// handed out by the capture framework.

#include "platform/media/MediaInterfaces.h"

// Frees what the record points to (format block, object reference); the record stays.
void FreeMediaType(AM_MEDIA_TYPE& mt);

// Frees a record that the framework allocated whole; null does nothing.
void DeleteMediaType(AM_MEDIA_TYPE* mt);

class CMediaType : public AM_MEDIA_TYPE {
public:
    CMediaType();
    ~CMediaType();
    CMediaType(const CMediaType&) = delete;
    CMediaType& operator=(const CMediaType&) = delete;

    void SetType(const GUID* majortype) { this->majortype = *majortype; }
    void SetSubtype(const GUID* subtype) { this->subtype = *subtype; }
};
