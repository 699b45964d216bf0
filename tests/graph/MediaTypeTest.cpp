// Ownership rules of media type records.

#include "graph/mtype.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/Unknown.h"

#include <gtest/gtest.h>

namespace {

// Counts its references so a test can see each release.
struct CountedUnknown : IUnknown {
    int refs = 1;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
};

AM_MEDIA_TYPE* allocatedRecord(ULONG formatBytes, IUnknown* unk) {
    auto* mt = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    *mt = AM_MEDIA_TYPE{};
    mt->cbFormat = formatBytes;
    mt->pbFormat = formatBytes ? static_cast<BYTE*>(CoTaskMemAlloc(formatBytes)) : nullptr;
    mt->pUnk = unk;
    return mt;
}

TEST(MediaType, DefaultRecordHasOneByteFixedSamplesAndNothingElse) {
    CMediaType mt;
    EXPECT_EQ(mt.lSampleSize, 1u);
    EXPECT_EQ(mt.bFixedSizeSamples, 1);
    EXPECT_EQ(mt.bTemporalCompression, 0);
    EXPECT_EQ(mt.majortype, GUID_NULL);
    EXPECT_EQ(mt.subtype, GUID_NULL);
    EXPECT_EQ(mt.formattype, GUID_NULL);
    EXPECT_EQ(mt.cbFormat, 0u);
    EXPECT_EQ(mt.pbFormat, nullptr);
    EXPECT_EQ(mt.pUnk, nullptr);
}

TEST(MediaType, SetTypeAndSubtypeCopyTheIdentifiers) {
    const GUID major{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const GUID sub{12, 13, 14, {15, 16, 17, 18, 19, 20, 21, 22}};
    CMediaType mt;
    mt.SetType(&major);
    mt.SetSubtype(&sub);
    EXPECT_EQ(mt.majortype, major);
    EXPECT_EQ(mt.subtype, sub);
}

TEST(MediaType, FreeingTwiceIsHarmlessAndLeavesTheRecordReusable) {
    CountedUnknown unk;
    CMediaType mt;
    FreeMediaType(mt); // default record: nothing to free
    mt.cbFormat = 16;
    mt.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(16));
    mt.pUnk = &unk;
    FreeMediaType(mt);
    EXPECT_EQ(mt.cbFormat, 0u);
    EXPECT_EQ(mt.pbFormat, nullptr);
    EXPECT_EQ(mt.pUnk, nullptr);
    EXPECT_EQ(unk.refs, 0);
    FreeMediaType(mt);
    EXPECT_EQ(unk.refs, 0) << "the second pass must not release again";
    mt.cbFormat = 4;
    mt.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(4)); // freed by the destructor
}

TEST(MediaType, ABlockWithZeroLengthIsLeftAlone) {
    BYTE notOwned[4] = {};
    CMediaType mt;
    mt.pbFormat = notOwned;
    FreeMediaType(mt);
    EXPECT_EQ(mt.pbFormat, notOwned);
    mt.pbFormat = nullptr;
}

TEST(MediaType, DeleteFreesContentsAndRecordAndIgnoresNull) {
    DeleteMediaType(nullptr);
    CountedUnknown unk;
    DeleteMediaType(allocatedRecord(88, &unk));
    EXPECT_EQ(unk.refs, 0);
    DeleteMediaType(allocatedRecord(0, nullptr));
}

TEST(MediaType, DestructionReleasesTheObjectReferenceOnce) {
    CountedUnknown unk;
    unk.refs = 2;
    {
        CMediaType mt;
        mt.pUnk = &unk;
    }
    EXPECT_EQ(unk.refs, 1);
}

} // namespace
